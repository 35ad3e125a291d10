/*
 * Wraps one POSIX descriptor: open, openFolder and adopt each close the old one first, so a handle
 * owns at most one, and a moved-from handle holds -1. Reads and writes use pread and pwrite at
 * absolute offsets, so no shared file position moves. transferExactly loops until the whole count
 * is moved, and readUpToFd loops until the count or the end of the file. readHeadAt serves both
 * head readers, opening relative to a folder descriptor or the current directory.
 */
#include "platform/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

FileHandle::~FileHandle() { close(); }

// The moved-from handle gets -1, so its destructor closes nothing and the descriptor keeps a
// single owner.
FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(other.fd_), readOnlyWhenOpened_(other.readOnlyWhenOpened_) {
    other.fd_ = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // A self-move is skipped because close() would shut the very descriptor about to be taken
    // over.
    if (this != &other) {
        close();
        fd_ = other.fd_;
        readOnlyWhenOpened_ = other.readOnlyWhenOpened_;
        other.fd_ = -1;
    }
    return *this;
}

bool FileHandle::openFolder(const std::string& path) {
    close();
    // Retried while a signal interrupts the open (EINTR); any other failure leaves fd_ at -1.
    do {
        fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    readOnlyWhenOpened_ = false;
    return fd_ >= 0;
}

bool FileHandle::open(const std::string& path, Mode mode) {
    close();
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::Read: flags |= O_RDONLY; break;
        case Mode::ReadWrite: flags |= O_RDWR; break;
        case Mode::CreateTruncate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    do {
        // Mode 0644 applies only when CreateTruncate creates the file, and the process umask may
        // clear bits from it.
        fd_ = ::open(path.c_str(), flags, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ >= 0) {
        struct stat st {};
        // fstat on the descriptor tests the file actually opened, not whatever the path names
        // later; a folder, device or pipe is closed and refused.
        if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            close();
            return false;
        }
        // Any one write bit counts as writable: mode 0444 gives true, 0644 gives false.
        readOnlyWhenOpened_ = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }
    return fd_ >= 0;
}

void FileHandle::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void FileHandle::adopt(int fd) {
    close();
    fd_ = fd;
}

std::int64_t FileHandle::length() const {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool FileHandle::readOnlyAttribute() const {
    struct stat st {};
    return fd_ >= 0 && fstat(fd_, &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

namespace {

// Moves exactly n bytes at offset with pread or pwrite, resuming after short transfers.
template <typename Byte, typename Transfer>
bool transferExactly(int fd, std::int64_t offset, Byte* p, std::size_t n, Transfer transfer) {
    if (fd < 0 || offset < 0) return false;
    while (n > 0) {
        // r is what this call moved; a short transfer advances p, n and offset and asks for the
        // rest. For example, if 10000 bytes are asked and 4096 are moved, the next call asks for
        // 5904 at offset+4096.
        const ssize_t r = transfer(fd, p, n, static_cast<off_t>(offset));
        if (r < 0 && errno == EINTR) continue;
        // Zero bytes moved before n reaches 0 means the end of the file on a read, which breaks
        // the exact-size promise, so it fails like an error.
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
        offset += r;
    }
    return true;
}

std::int64_t readUpToFd(int fd, std::int64_t offset, void* buf, std::size_t n) {
    if (fd < 0 || offset < 0) return -1;
    char* p = static_cast<char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, p + done, n - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        // At the end of the file the bytes read so far are the result: a 100-byte file asked for
        // 512 gives 100.
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    return static_cast<std::int64_t>(done);
}

}  // namespace

bool FileHandle::readAt(std::int64_t offset, void* buf, std::size_t n) const {
    return transferExactly(fd_, offset, static_cast<char*>(buf), n, ::pread);
}

std::int64_t FileHandle::readUpTo(std::int64_t offset, void* buf, std::size_t n) const {
    return readUpToFd(fd_, offset, buf, n);
}

bool FileHandle::writeAt(std::int64_t offset, const void* buf, std::size_t n) const {
    return transferExactly(fd_, offset, static_cast<const char*>(buf), n, ::pwrite);
}

bool FileHandle::truncate(std::int64_t length) const {
    return fd_ >= 0 && length >= 0 && ::ftruncate(fd_, length) == 0;
}

bool FileHandle::sync() const { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool FileHandle::isFileAt(const std::string& path) const {
    struct stat mine {
    }, there{};
    // The same device and inode identify the same file; a file renamed over the path has another
    // inode, so the test fails.
    return fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::stat(path.c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
           mine.st_ino == there.st_ino;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createFolder(const std::string& path) {
    // mkdir fails with EEXIST when the folder is already there; the check turns that into success,
    // and a plain file of that name into failure.
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    return folderExists(path);
}

bool isReadOnlyFile(const std::string& path) { return fileExists(path) && ::access(path.c_str(), W_OK) != 0; }

bool clearReadOnlyAttribute(const std::string& path) {
    constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if ((st.st_mode & kWriteBits) != 0) return true;
    // 07777 keeps the permission and special bits while dropping the type bits of st_mode, so 0444
    // becomes 0644.
    return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
    FileHandle f;
    if (!f.open(path, FileHandle::Mode::Read)) return false;
    const std::int64_t len = f.length();
    // A length above maxBytes is refused before anything is allocated; the unsigned comparison is
    // reached only after -1 has been ruled out.
    if (len < 0 || static_cast<std::uint64_t>(len) > maxBytes) return false;
    out.resize(static_cast<std::size_t>(len));
    return f.readAt(0, out.data(), out.size());
}

bool writeWholeFile(const std::string& path, const void* data, std::size_t n) {
    FileHandle f;
    if (!f.open(path, FileHandle::Mode::CreateTruncate)) return false;
    return f.writeAt(0, data, n);
}

std::int64_t readFileHead(const std::string& path, void* buf, std::size_t n, HeadAccess access) {
    FileHandle file;
    // The local handle closes the file when it leaves scope, so only the count comes back.
    return readFileHead(path, buf, n, access, file);
}

namespace {

std::int64_t readHeadAt(int folder, const char* name, void* buf, std::size_t n, HeadAccess access, FileHandle& file) {
    file.close();
    int fd;
    // Non-blocking: a pipe that happens to match the mask must not stop the scan.
    do {
        // The file is opened for writing too, so the kernel's permission check does the refusing
        // that HeadAccess describes. O_NOCTTY keeps a matching terminal from becoming the
        // controlling one.
        fd = ::openat(folder, name, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    file.adopt(fd);
    // Only a process that may write through the mode bits needs to look at them itself.
    static const bool mayOverride = ::geteuid() == 0;
    bool refused = false;
    if (access == HeadAccess::ReadWriteNotReadOnly && mayOverride) {
        struct stat st {};
        refused = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }
    const std::int64_t got = refused ? -1 : readUpToFd(fd, 0, buf, n);
    // On a refusal or a read error the handle is closed, so a caller sees an open file only
    // together with a count of 0 or more.
    if (got < 0) file.close();
    return got;
}

}  // namespace

std::int64_t readFileHead(const std::string& path, void* buf, std::size_t n, HeadAccess access, FileHandle& file) {
    return readHeadAt(AT_FDCWD, path.c_str(), buf, n, access, file);
}

std::int64_t readFileHeadIn(const FileHandle& folder, const std::string& name, void* buf, std::size_t n,
                            HeadAccess access, FileHandle& file) {
    // Returning early keeps `file` closed on failure, as readHeadAt does.
    if (!folder.isOpen()) {
        file.close();
        return -1;
    }
    return readHeadAt(folder.fd(), name.c_str(), buf, n, access, file);
}

}  // namespace platform
