#include "platform/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

bool appendToFile(const std::string& path, std::string_view bytes) {
    int fd;
    do {
        // No O_EXCL: two writers creating the same file at once both get it.
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // A regular file takes the record in one write; the loop only carries on after a
    // short write (disk full), so what was written is at least completed if it can be.
    while (ok && left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok = false;
            break;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}

}  // namespace platform
