#include "printing/export/ExportFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/SafeFileReplace.h"

namespace printing {

base::Result WriteExportFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (path.empty()) return base::Result::failure("не задано имя файла");
    platform::SafeFileReplace file;
    bool ok = file.begin(path);
    if (ok) {
        // A new export gets the rights of any new file; one written over keeps the old file's.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(file.newFile().fd(), 0666 & ~mask);
        }
        ok = file.write(bytes.data(), bytes.size()) && file.commit();
    }
    if (!ok) return base::Result::failure("не удалось записать файл \"" + path + "\": " + file.errorString());
    return {};
}

base::Result WriteExportFile(const std::string& path, std::string_view bytes) {
    return WriteExportFile(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace printing
