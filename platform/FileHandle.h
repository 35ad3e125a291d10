#pragma once
// A file opened without sharing restrictions, with exact reads and writes:
// every transfer moves the whole size asked for, or it is a failure.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class FileHandle {
public:
    enum class Mode { Read, ReadWrite, CreateTruncate };

    FileHandle() = default;
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;

    // Opens an existing file (Read, ReadWrite) or creates/empties one (CreateTruncate).
    bool open(const std::string& path, Mode mode);
    // Opens a folder, for reading the files inside it by their names (readFileHeadIn).
    bool openFolder(const std::string& path);
    void close();
    // Takes over an open descriptor (closing what was open before).
    void adopt(int fd);
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Length of the file in bytes, or -1.
    std::int64_t length() const;
    // The read-only attribute of the stations' files: nobody may write the file. Tested on
    // the mode bits, so it holds for the superuser too, who may write through them.
    bool readOnlyAttribute() const;
    // The same attribute as it stood when the file was opened, without asking again: for
    // scans that open thousands of files and decide at once.
    bool readOnlyWhenOpened() const { return fd_ >= 0 && readOnlyWhenOpened_; }
    // Exact transfers at an absolute offset.
    bool readAt(std::int64_t offset, void* buf, std::size_t n) const;
    bool writeAt(std::int64_t offset, const void* buf, std::size_t n) const;
    // Reads at most n bytes at offset, stopping early only at the end of the file: the
    // number of bytes read, or -1 on an error.
    std::int64_t readUpTo(std::int64_t offset, void* buf, std::size_t n) const;
    bool truncate(std::int64_t length) const;
    bool sync() const;
    // Whether the file now found under `path` is this open file (it may have been replaced).
    bool isFileAt(const std::string& path) const;

private:
    int fd_ = -1;
    bool readOnlyWhenOpened_ = false;
};

bool fileExists(const std::string& path);
bool folderExists(const std::string& path);
// Creates one folder (its parent must exist); true when it exists afterwards.
bool createFolder(const std::string& path);
bool isReadOnlyFile(const std::string& path);
// Clears the read-only attribute (no write bit in the mode) by giving the owner write
// permission; a file that has a write bit is left alone. False when the file does not
// exist or its mode cannot be changed.
bool clearReadOnlyAttribute(const std::string& path);
// Reads a whole file of at most maxBytes; false when missing, unreadable or larger.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes);
// Writes a whole file: created or emptied, then written exactly.
bool writeWholeFile(const std::string& path, const void* data, std::size_t n);

// How a folder scan opens the files whose headers it reads.
enum class HeadAccess {
    // For reading and writing, as the calculation will open the file: a file this process
    // may not write is refused by the open itself.
    ReadWrite,
    // The same, and a file without any write bit (the stations' read-only attribute) is
    // refused too, also for the superuser, whom the open would let through.
    ReadWriteNotReadOnly,
};
// The first bytes of a file for a scan of thousands: one open, one read into the caller's
// buffer, one close; nothing else is asked of the file where the open alone decides. The
// number of bytes read (fewer only at the end of the file), or -1 when the file cannot be
// opened as `access` asks or read.
std::int64_t readFileHead(const std::string& path, void* buf, std::size_t n, HeadAccess access);
// The same for a scan that keeps the files it chooses: on success the file stays open in
// `file` (for reading and writing, as opened), for the caller to keep or close; on failure
// `file` is closed.
std::int64_t readFileHead(const std::string& path, void* buf, std::size_t n, HeadAccess access, FileHandle& file);
// The same for the file `name` inside `folder` (FileHandle::openFolder): a scan walks the
// folder's path once, not again for each of its files.
std::int64_t readFileHeadIn(const FileHandle& folder, const std::string& name, void* buf, std::size_t n,
                            HeadAccess access, FileHandle& file);

}  // namespace platform
