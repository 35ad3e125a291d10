/*
 * Carries out the replacement described in SafeFileReplace.h. begin opens the target's folder,
 * removes dead writers' leftovers, records the old file and opens the new one, either nameless,
 * under a temporary name or in the recovery folder. write and copyFrom append to it, and commit
 * either runs an in-place write or flushes, names, renames and flushes the folder. These calls
 * share the folder descriptor, the new file and its temporary name, all released by abandon, which
 * the destructor also runs. The free functions chain begin, write or copyFrom, and commit,
 * stopping at the first failure.
 */
#include "platform/SafeFileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/WriteRecovery.h"

namespace platform {

namespace {

// stepCount runs across all replacements since setStepHook, so a test can stop at the k-th step
// wherever it falls.
replace_test_hooks::StepHook stepHook = nullptr;
int stepCount = 0;
bool namelessAllowed = true;

void stepDone() {
    if (stepHook) stepHook(++stepCount);
}

// The file a path names: a symbolic link's target, or the path itself while nothing is there.
std::string resolved(const std::string& path) {
    // realpath fails while the file does not exist yet; the path is then kept as given and begin
    // splits it.
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf)) return buf;
    return path;
}

std::string nextTempName() { return recovery_names::nextTempName(); }

bool folderRefusesNewFiles(int error) { return error == EACCES || error == EPERM; }

constexpr int kNameAttempts = 100;
constexpr std::size_t kCopyChunk = std::size_t{1} << 20;

}  // namespace

namespace replace_test_hooks {
void setStepHook(StepHook hook) {
    stepHook = hook;
    stepCount = 0;
}
void setNamelessFiles(bool allowed) { namelessAllowed = allowed; }
}  // namespace replace_test_hooks

bool SafeFileReplace::fail(const std::string& what, int error) {
    error_ = what + " (" + folder_ + name_ + "): " + std::strerror(error);
    return false;
}

bool SafeFileReplace::begin(const std::string& path) {
    abandon();
    error_.clear();
    size_ = 0;
    const std::string target = resolved(path);
    const std::size_t slash = target.rfind('/');
    // folder_ keeps its trailing '/', so folder_ + name_ is the full path in messages; a bare name
    // leaves it empty, and '.' is opened instead.
    folder_ = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    name_ = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name_.empty() || name_ == "." || name_ == "..") return fail("Нет имени файла", EINVAL);

    int fd;
    do {
        fd = ::open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail("Не удается открыть папку файла", errno);
    dir_ = fd;
    // Copies that killed writers left here go before this one is made.
    removeDeadLeftovers(dir_);

    struct stat st {};
    // Flag 0 follows links. The identity saved here is what commitInPlace checks, and the rights
    // and owners saved here are what commit copies onto the new file.
    if (::fstatat(dir_, name_.c_str(), &st, 0) == 0) {
        if (!S_ISREG(st.st_mode)) return fail("Не обычный файл", EINVAL);
        hasOld_ = true;
        oldDevice_ = st.st_dev;
        oldInode_ = st.st_ino;
        oldMode_ = st.st_mode & 07777;
        oldOwner_ = st.st_uid;
        oldGroup_ = st.st_gid;
    } else if (errno != ENOENT) {
        return fail("Не удается прочитать свойства файла", errno);
    }

    if (namelessAllowed) {
        do {
            fd = ::openat(dir_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            file_.adopt(fd);
            nameless_ = true;
            return true;
        }
        // No nameless files here: a temporary name will do.
    }
    if (createNamed()) return true;
    // Writing in place happens only after EACCES or EPERM from creation, with an old file, a named
    // recovery folder and write access for the effective user; otherwise createNamed's error
    // stands.
    if (!folderRefusesNewFiles(createError_) || !hasOld_ || recoveryFolder().empty() ||
        ::faccessat(dir_, name_.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    // The file is ours to write, its folder is not: written in place instead.
    return beginInPlace();
}

bool SafeFileReplace::beginInPlace() {
    const std::string& folder = recoveryFolder();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail("Не удается создать папку восстановления", errno);
    int fd;
    do {
        fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A name for a moment only: it goes as soon as the file is open.
        const std::string name = folder + "/" + nextTempName();
        do {
            fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return fail("Не удается создать временный файл", errno);
        ::unlink(name.c_str());
    }
    file_.adopt(fd);
    inPlace_ = true;
    // createNamed's failure left its message in error_, and this path has succeeded.
    error_.clear();
    return true;
}

bool SafeFileReplace::createNamed() {
    // errno is saved in createError_ because begin judges the cause after fail() has built the
    // message.
    const int fd = createMarkedTemp(dir_, 0644, tempName_);
    if (fd < 0) {
        createError_ = errno;
        return fail("Не удается создать временный файл", createError_);
    }
    file_.adopt(fd);
    return true;
}

bool SafeFileReplace::writeAll(const std::uint8_t* p, std::size_t n) {
    if (!file_.isOpen()) return fail("Замена файла не начата", EBADF);
    while (n > 0) {
        // pwrite at size_ puts each piece right after the last, whatever the descriptor's offset.
        // A zero-byte write sets no errno and is reported as ENOSPC, and each partial write counts
        // as one step.
        const ssize_t w = ::pwrite(file_.fd(), p, n, static_cast<off_t>(size_));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return fail("Ошибка записи", w < 0 ? errno : ENOSPC);
        p += w;
        n -= static_cast<std::size_t>(w);
        size_ += w;
        stepDone();
    }
    return true;
}

bool SafeFileReplace::write(const void* data, std::size_t n) {
    return writeAll(static_cast<const std::uint8_t*>(data), n);
}

bool SafeFileReplace::copyFrom(const FileHandle& source, std::int64_t offset, std::int64_t n) {
    if (offset < 0 || n < 0) return fail("Неверный участок файла", EINVAL);
    // Allocated once at min(n, 1 MiB): copying 2.5 MiB goes through it as 1 MiB, 1 MiB, then 0.5
    // MiB.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::int64_t>(n, kCopyChunk)));
    while (n > 0) {
        const auto take = static_cast<std::size_t>(std::min<std::int64_t>(n, kCopyChunk));
        // Cleared so that a read failing without setting errno is reported as EIO.
        errno = 0;
        if (!source.readAt(offset, chunk.data(), take))
            return fail("Ошибка чтения прежнего файла", errno ? errno : EIO);
        if (!writeAll(chunk.data(), take)) return false;
        offset += static_cast<std::int64_t>(take);
        n -= static_cast<std::int64_t>(take);
    }
    return true;
}

bool SafeFileReplace::nameTheNameless() {
    // Marked as this writer's before it has a name a clean-up could judge.
    markWriting(file_.fd());
    const std::string self = "/proc/self/fd/" + std::to_string(file_.fd());
    // Without /proc the descriptor itself can be linked, given the privilege.
    auto link = [&] {
        // EEXIST from the /proc link means the name is taken, so the descriptor link is skipped
        // and the loop tries another name; any other error ends the search.
        return ::linkat(AT_FDCWD, self.c_str(), dir_, tempName_.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
               (errno != EEXIST && ::linkat(file_.fd(), "", dir_, tempName_.c_str(), AT_EMPTY_PATH) == 0);
    };
    int e = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && e == EEXIST; ++attempt) {
        tempName_ = nextTempName();
        if (link()) {
            nameless_ = false;
            stepDone();
            return true;
        }
        e = errno;
        tempName_.clear();
    }
    return fail("Не удается дать имя новому файлу", e);
}

bool SafeFileReplace::commitInPlace() {
    int target;
    do {
        // O_NOFOLLOW and the device and inode check refuse a file put under the name since begin.
        target = ::openat(dir_, name_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    } while (target < 0 && errno == EINTR);
    if (target < 0) return fail("Не удается открыть файл для записи", errno);
    struct stat st {};
    if (::fstat(target, &st) != 0 || st.st_dev != oldDevice_ || st.st_ino != oldInode_) {
        ::close(target);
        return fail("Файл заменен другой программой", EBUSY);
    }
    InPlaceWrite w;
    // InPlaceWrite reports its steps through the same hook; abandon follows either way and keeps
    // error_.
    const bool ok = w.run(target, folder_ + name_, file_.fd(), size_, [] { stepDone(); });
    ::close(target);
    if (!ok) {
        error_ = w.errorString() + " (" + folder_ + name_ + ")";
        abandon();
        return false;
    }
    abandon();
    return true;
}

bool SafeFileReplace::commit(FileHandle* kept) {
    if (!file_.isOpen()) return fail("Замена файла не начата", EBADF);
    // In place the file keeps its identity: the caller's own handle (and its lock) stays
    // the file's, so nothing is handed back in `kept`.
    if (inPlace_) return commitInPlace();
    const int fd = file_.fd();
    if (hasOld_) {
        // The owner only where allowed (a file of another user becomes ours); the group
        // alone may still be kept.
        if (::fchown(fd, oldOwner_, oldGroup_) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), oldGroup_);
        if (::fchmod(fd, oldMode_) != 0) return fail("Не удается задать права нового файла", errno);
    }
    int r;
    do {
        // The content is flushed before the file gets a name or takes the target's place.
        r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    if (r != 0) return fail("Ошибка записи на диск", errno);
    stepDone();

    if (nameless_ && !nameTheNameless()) return false;
    if (::renameat(dir_, tempName_.c_str(), dir_, name_.c_str()) != 0) return fail("Не удается заменить файл", errno);
    tempName_.clear();  // the name is the file's now
    unmarkWriting(fd);
    stepDone();

    do {
        // Flushing the folder makes the rename durable. Its error is held until the file, which
        // now bears the name, has been handed to kept or closed.
        r = ::fsync(dir_);
    } while (r != 0 && errno == EINTR);
    const int flushError = r != 0 ? errno : 0;
    stepDone();
    if (kept)
        *kept = std::move(file_);
    else
        file_.close();
    if (flushError) {
        fail("Ошибка записи папки на диск", flushError);
        abandon();
        return false;
    }
    abandon();
    return true;
}

void SafeFileReplace::abandon() {
    // The name goes before the file and its mark.
    if (dir_ >= 0) {
        if (!tempName_.empty()) ::unlinkat(dir_, tempName_.c_str(), 0);
        ::close(dir_);
    }
    // error_ and size_ are left alone, so errorString still explains a failure after abandon.
    file_.close();
    dir_ = -1;
    tempName_.clear();
    nameless_ = false;
    inPlace_ = false;
    hasOld_ = false;
}

bool replaceWholeFile(const std::string& path, const void* data, std::size_t n, std::string* error) {
    SafeFileReplace r;
    const bool ok = r.begin(path) && r.write(data, n) && r.commit();
    if (!ok && error) *error = r.errorString();
    return ok;
}

bool replaceOrCreateDocument(const std::string& path, const void* data, std::size_t n, std::string* error) {
    SafeFileReplace r;
    bool ok = r.begin(path);
    if (ok) {
        struct stat st {};
        // A missing target means a new document. umask is read by setting and restoring it, and
        // the rights become 0666 minus the mask, e.g. 0644 under umask 022.
        if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(r.newFile().fd(), 0666 & ~mask);
        }
        ok = r.write(data, n) && r.commit();
    }
    if (!ok && error) *error = r.errorString();
    return ok;
}

bool replaceFileStart(const std::string& path, const FileHandle& old, const void* data, std::size_t n, FileHandle* kept,
                      std::string* error) {
    SafeFileReplace r;
    const std::int64_t oldLength = old.length();
    const auto head = static_cast<std::int64_t>(n);
    bool ok = oldLength >= 0 && r.begin(path) && r.write(data, n);
    // The old bytes past the new head follow it: for a 10-byte old file and n = 4, bytes 4 to 9
    // come after the data. When n reaches the old length, nothing is copied.
    if (ok && oldLength > head) ok = r.copyFrom(old, head, oldLength - head);
    ok = ok && r.commit(kept);
    // A negative old length fails before begin runs, so errorString would be empty and a message
    // is built here.
    if (!ok && error) *error = oldLength < 0 ? "Ошибка чтения прежнего файла " + path : r.errorString();
    return ok;
}

}  // namespace platform
