#include "platform/WriteRecovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/FileLock.h"

namespace platform {

namespace {

std::string recoveryFolderPath;
std::atomic<std::uint64_t> nameCounter{0};

std::mutex cleanedMutex;
std::set<std::pair<dev_t, ino_t>> cleanedFolders;

constexpr std::string_view kTempPrefix = ".ventrix-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kRecordSuffix = ".ventrix-recovery";
constexpr std::array<char, 16> kRecordMagic = {'V', 'E', 'N', 'T', 'R', 'I', 'X', ' ',
                                               'R', 'E', 'C', 'O', 'V', 'E', 'R', '1'};
// magic, device, inode, old length, path length
constexpr std::size_t kRecordHeadSize = 16 + 8 + 8 + 8 + 4;
constexpr std::uint32_t kMaxRecordPath = 4096;
constexpr std::size_t kCopyChunk = std::size_t{1} << 20;
// A file being put back may be locked by a run that just loaded it: wait a little, then
// leave it for the next start.
constexpr std::chrono::milliseconds kRestoreLockWait{1000};

// Digits only, no sign, no leading zero, within a pid's range.
std::int64_t parsePid(std::string_view digits) {
    if (digits.empty() || digits.size() > 10 || digits[0] == '0') return -1;
    std::int64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v <= 0x7fffffff ? v : -1;
}

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void putU64(std::uint8_t* p, std::uint64_t v) { std::memcpy(p, &v, 8); }
std::uint64_t getU64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

bool syncFd(int fd) {
    int r;
    do {
        r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool preadExactly(int fd, void* buf, std::size_t n, std::int64_t offset) {
    auto* p = static_cast<std::uint8_t*>(buf);
    while (n > 0) {
        const ssize_t r = ::pread(fd, p, n, static_cast<off_t>(offset));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            if (r == 0) errno = EIO;
            return false;
        }
        p += r;
        n -= static_cast<std::size_t>(r);
        offset += r;
    }
    return true;
}

bool pwriteExactly(int fd, const void* buf, std::size_t n, std::int64_t offset) {
    const auto* p = static_cast<const std::uint8_t*>(buf);
    while (n > 0) {
        const ssize_t r = ::pwrite(fd, p, n, static_cast<off_t>(offset));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            if (r == 0) errno = ENOSPC;
            return false;
        }
        p += r;
        n -= static_cast<std::size_t>(r);
        offset += r;
    }
    return true;
}

}  // namespace

namespace recovery_names {

std::string nextTempName() {
    return std::string(kTempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(nameCounter.fetch_add(1)) +
           std::string(kTempSuffix);
}

std::int64_t pidOfTempName(const std::string& name) {
    const std::string_view n = name;
    if (!n.starts_with(kTempPrefix) || !n.ends_with(kTempSuffix)) return -1;
    const std::string_view middle = n.substr(kTempPrefix.size(), n.size() - kTempPrefix.size() - kTempSuffix.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || !allDigits(middle.substr(dash + 1))) return -1;
    return parsePid(middle.substr(0, dash));
}

std::string nextRecordName() {
    return std::to_string(::getpid()) + "-" + std::to_string(nameCounter.fetch_add(1)) + std::string(kRecordSuffix);
}

std::int64_t pidOfRecordName(const std::string& name) {
    const std::string_view n = name;
    if (!n.ends_with(kRecordSuffix)) return -1;
    const std::string_view stem = n.substr(0, n.size() - kRecordSuffix.size());
    const std::size_t dash = stem.find('-');
    if (dash == std::string_view::npos || !allDigits(stem.substr(dash + 1))) return -1;
    return parsePid(stem.substr(0, dash));
}

}  // namespace recovery_names

void setRecoveryFolder(const std::string& folder) { recoveryFolderPath = folder; }
const std::string& recoveryFolder() { return recoveryFolderPath; }

bool processAlive(std::int64_t pid) {
    if (pid <= 0) return false;
    if (pid == ::getpid()) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

namespace {

// The byte the mark locks: far beyond any file's content, so that where the file system makes
// byte-range locks binding (a Windows share) no read or write of the file meets it.
constexpr off_t kMarkOffset = off_t{1} << 62;

bool setMark(int fd, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = kMarkOffset;
    range.l_len = 1;
    int r;
    do {
        r = ::fcntl(fd, F_OFD_SETLK, &range);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool markHeldByAnother(int error) { return error == EAGAIN || error == EACCES; }

// Whether the open file `fd` is still what `name` in the folder names.
bool nameLeadsTo(int dirFd, const std::string& name, int fd) {
    struct stat named {
    }, open{};
    return ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

enum class Writer { Gone, Writing };

// The writer of the open file `fd`, a file of ours named after process `pid`. `fd` takes the
// mark itself when it is free (`type`: F_RDLCK, or F_WRLCK to keep other clean-ups out too),
// and keeps it until it is closed: a late writer that created the file but had not marked it
// yet finds it taken and makes another.
Writer writerOf(int fd, std::int64_t pid, short type) {
    if (setMark(fd, type)) return Writer::Gone;
    if (markHeldByAnother(errno)) return Writer::Writing;
    // No such locks here: only the number in the name is left to judge by.
    return processAlive(pid) ? Writer::Writing : Writer::Gone;
}

}  // namespace

WriterMark markWriting(int fd) {
    if (setMark(fd, F_WRLCK)) return WriterMark::Taken;
    return markHeldByAnother(errno) ? WriterMark::Busy : WriterMark::Unsupported;
}

void unmarkWriting(int fd) { setMark(fd, F_UNLCK); }

int createMarkedTemp(int dirFd, mode_t mode, std::string& name) {
    constexpr int kNameAttempts = 100;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = recovery_names::nextTempName();
        int fd;
        do {
            fd = ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            const int e = errno;
            name.clear();
            errno = e;
            return -1;
        }
        // Between the creation and the mark a clean-up may have taken the file for a dead
        // writer's: it is removing it then, or has removed it.
        if (markWriting(fd) != WriterMark::Busy && nameLeadsTo(dirFd, name, fd)) return fd;
        if (nameLeadsTo(dirFd, name, fd)) ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
    name.clear();
    errno = EEXIST;
    return -1;
}

namespace {

// The entries of an open folder (the descriptor itself stays open and positioned as it was).
std::vector<std::string> folderNames(int dirFd) {
    std::vector<std::string> names;
    const int copy = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) return names;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return names;
    }
    while (const dirent* e = ::readdir(dir))
        names.emplace_back(e->d_name);
    ::closedir(dir);
    return names;
}

void removeDeadTemps(int dirFd, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::int64_t pid = recovery_names::pidOfTempName(name);
        if (pid <= 0) continue;
        int fd;
        do {
            fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            // One we may not read (another user's) can only be judged by its number.
            if (errno != ENOENT && !processAlive(pid)) ::unlinkat(dirFd, name.c_str(), 0);
            continue;
        }
        // Removed while the mark is ours, and only the file judged.
        if (writerOf(fd, pid, F_RDLCK) == Writer::Gone && nameLeadsTo(dirFd, name, fd))
            ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
}

}  // namespace

void removeDeadLeftovers(int dirFd) {
    struct stat st {};
    if (::fstat(dirFd, &st) != 0) return;
    {
        const std::lock_guard<std::mutex> guard(cleanedMutex);
        if (!cleanedFolders.insert({st.st_dev, st.st_ino}).second) return;
    }
    removeDeadTemps(dirFd, folderNames(dirFd));
}

namespace recovery_test_hooks {
void forgetCleanedFolders() {
    const std::lock_guard<std::mutex> guard(cleanedMutex);
    cleanedFolders.clear();
}
}  // namespace recovery_test_hooks

// ---- writing in place ------------------------------------------------------------------

bool InPlaceWrite::fail(const std::string& what, int error) {
    error_ = what + ": " + std::strerror(error);
    return false;
}

bool InPlaceWrite::run(int targetFd, const std::string& targetPath, int contentFd, std::int64_t contentSize,
                       const std::function<void()>& stepDone) {
    struct stat st {};
    if (::fstat(targetFd, &st) != 0) return fail("Не удается прочитать свойства файла", errno);
    const auto oldLength = static_cast<std::int64_t>(st.st_size);
    if (targetPath.size() > kMaxRecordPath) return fail("Слишком длинный путь файла", ENAMETOOLONG);

    const std::string& folder = recoveryFolderPath;
    if (folder.empty()) return fail("Нет папки восстановления", ENOENT);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail("Не удается создать папку восстановления", errno);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return fail("Не удается открыть папку восстановления", errno);
    removeDeadLeftovers(dir);

    // 1. The old content, whole and flushed, under a name a restart finds.
    // Marked as this writer's from before it bears a name until its record is gone: a start
    // meanwhile leaves it alone, and puts it back once this process is gone.
    std::string temp;
    const std::string record = recovery_names::nextRecordName();
    const int rec = createMarkedTemp(dir, 0600, temp);
    if (rec < 0) {
        const int e = errno;
        ::close(dir);
        return fail("Не удается создать копию файла", e);
    }
    auto cleanup = [&](bool removeRecord) {
        ::unlinkat(dir, temp.c_str(), 0);
        if (removeRecord) ::unlinkat(dir, record.c_str(), 0);
        ::close(rec);
        ::close(dir);
    };

    std::vector<std::uint8_t> head(kRecordHeadSize + targetPath.size());
    std::memcpy(head.data(), kRecordMagic.data(), kRecordMagic.size());
    putU64(head.data() + 16, static_cast<std::uint64_t>(st.st_dev));
    putU64(head.data() + 24, static_cast<std::uint64_t>(st.st_ino));
    putU64(head.data() + 32, static_cast<std::uint64_t>(oldLength));
    const auto pathLength = static_cast<std::uint32_t>(targetPath.size());
    std::memcpy(head.data() + 40, &pathLength, 4);
    std::memcpy(head.data() + kRecordHeadSize, targetPath.data(), targetPath.size());

    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(
        std::min<std::int64_t>(std::max(oldLength, contentSize), static_cast<std::int64_t>(kCopyChunk))));
    const auto copy = [&](int from, int to, std::int64_t fromAt, std::int64_t toAt, std::int64_t length) {
        while (length > 0) {
            const auto take = static_cast<std::size_t>(std::min<std::int64_t>(length, kCopyChunk));
            if (!preadExactly(from, chunk.data(), take, fromAt)) return false;
            if (!pwriteExactly(to, chunk.data(), take, toAt)) return false;
            stepDone();
            fromAt += static_cast<std::int64_t>(take);
            toAt += static_cast<std::int64_t>(take);
            length -= static_cast<std::int64_t>(take);
        }
        return true;
    };

    if (!pwriteExactly(rec, head.data(), head.size(), 0) ||
        !copy(targetFd, rec, 0, static_cast<std::int64_t>(head.size()), oldLength)) {
        const int e = errno;
        cleanup(false);
        return fail("Ошибка записи копии файла", e);
    }
    if (!syncFd(rec)) {
        const int e = errno;
        cleanup(false);
        return fail("Ошибка записи копии файла на диск", e);
    }
    stepDone();
    if (::renameat(dir, temp.c_str(), dir, record.c_str()) != 0) {
        const int e = errno;
        cleanup(false);
        return fail("Не удается сохранить копию файла", e);
    }
    stepDone();
    if (!syncFd(dir)) {
        const int e = errno;
        cleanup(true);
        return fail("Ошибка записи папки восстановления на диск", e);
    }
    stepDone();

    // 2. The new content into the file, flushed. A failure from here on puts the old
    // content back at once; should that fail too, the record stays for the next start.
    bool written = copy(contentFd, targetFd, 0, 0, contentSize);
    int e = written ? 0 : errno;
    if (written && ::ftruncate(targetFd, static_cast<off_t>(contentSize)) != 0) {
        written = false;
        e = errno;
    }
    if (written && !syncFd(targetFd)) {
        written = false;
        e = errno;
    }
    if (written) stepDone();
    if (!written) {
        // The old content back at once from the copy; should that fail too, the record
        // stays and the next start puts it back.
        const auto base = static_cast<std::int64_t>(head.size());
        const bool back = copy(rec, targetFd, base, 0, oldLength) &&
                          ::ftruncate(targetFd, static_cast<off_t>(oldLength)) == 0 && syncFd(targetFd);
        if (back) ::unlinkat(dir, record.c_str(), 0);
        ::close(rec);
        ::close(dir);
        return fail("Ошибка записи в файл", e ? e : EIO);
    }

    // 3. Done: the copy goes, then its mark.
    ::unlinkat(dir, record.c_str(), 0);
    ::close(rec);
    stepDone();
    const bool flushed = syncFd(dir);
    e = errno;
    ::close(dir);
    if (!flushed) return fail("Ошибка записи папки восстановления на диск", e);
    stepDone();
    return true;
}

// ---- putting back ------------------------------------------------------------------------

namespace {

enum class Restore { Restored, Dropped, Failed };

Restore restoreRecord(int dir, const std::string& name) {
    const std::int64_t pid = recovery_names::pidOfRecordName(name);
    if (pid <= 0) return Restore::Failed;
    const int rec = ::openat(dir, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (rec < 0) return Restore::Failed;
    // A writer that still writes holds its mark: its record is not ours to judge. Marked here
    // until it is gone, so no other start puts it back once more over a newer write.
    if (writerOf(rec, pid, F_WRLCK) != Writer::Gone) {
        ::close(rec);
        return Restore::Failed;
    }
    if (!nameLeadsTo(dir, name, rec)) {
        // Put back by another start meanwhile.
        ::close(rec);
        return Restore::Dropped;
    }
    struct stat rs {};
    std::array<std::uint8_t, kRecordHeadSize> head{};
    Restore outcome = Restore::Failed;
    if (::fstat(rec, &rs) == 0 && S_ISREG(rs.st_mode) && preadExactly(rec, head.data(), head.size(), 0) &&
        std::memcmp(head.data(), kRecordMagic.data(), kRecordMagic.size()) == 0) {
        const std::uint64_t dev = getU64(head.data() + 16);
        const std::uint64_t ino = getU64(head.data() + 24);
        const std::uint64_t oldLength = getU64(head.data() + 32);
        std::uint32_t pathLength;
        std::memcpy(&pathLength, head.data() + 40, 4);
        const auto recordSize = static_cast<std::uint64_t>(rs.st_size);
        // The record must hold exactly what its head says: nothing is put back from a torn one.
        if (pathLength > 0 && pathLength <= kMaxRecordPath && oldLength <= recordSize &&
            recordSize - oldLength == kRecordHeadSize + pathLength) {
            std::string path(pathLength, '\0');
            if (preadExactly(rec, path.data(), pathLength, kRecordHeadSize)) {
                const int target = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
                struct stat ts {};
                if (target < 0 || ::fstat(target, &ts) != 0 || static_cast<std::uint64_t>(ts.st_dev) != dev ||
                    static_cast<std::uint64_t>(ts.st_ino) != ino) {
                    // Gone, or another file bears the name now: nothing to put back into.
                    outcome = (target < 0 && errno != ENOENT) ? Restore::Failed : Restore::Dropped;
                } else if (lockExclusive(target, kRestoreLockWait) == LockWait::Taken) {
                    std::vector<std::uint8_t> chunk(
                        static_cast<std::size_t>(std::min<std::uint64_t>(oldLength, kCopyChunk)));
                    bool ok = true;
                    const auto base = static_cast<std::int64_t>(kRecordHeadSize + pathLength);
                    for (std::uint64_t at = 0; ok && at < oldLength; at += chunk.size()) {
                        const auto take =
                            static_cast<std::size_t>(std::min<std::uint64_t>(oldLength - at, chunk.size()));
                        ok = preadExactly(rec, chunk.data(), take, base + static_cast<std::int64_t>(at)) &&
                             pwriteExactly(target, chunk.data(), take, static_cast<std::int64_t>(at));
                    }
                    ok = ok && ::ftruncate(target, static_cast<off_t>(oldLength)) == 0 && syncFd(target);
                    outcome = ok ? Restore::Restored : Restore::Failed;
                }
                if (target >= 0) ::close(target);
            }
        }
    }
    if (outcome != Restore::Failed) {
        ::unlinkat(dir, name.c_str(), 0);
        syncFd(dir);
    }
    ::close(rec);
    return outcome;
}

}  // namespace

RecoveryOutcome restoreUnfinishedWrites(const std::string& folder) {
    RecoveryOutcome outcome;
    if (folder.empty()) return outcome;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return outcome;
    const std::vector<std::string> names = folderNames(dir);
    removeDeadTemps(dir, names);
    for (const std::string& name : names) {
        if (recovery_names::pidOfRecordName(name) <= 0) continue;
        switch (restoreRecord(dir, name)) {
            case Restore::Restored: ++outcome.restored; break;
            case Restore::Dropped: ++outcome.dropped; break;
            case Restore::Failed: ++outcome.failed; break;
        }
    }
    ::close(dir);
    return outcome;
}

}  // namespace platform
