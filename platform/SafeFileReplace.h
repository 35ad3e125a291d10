#pragma once
// Replacing a file so that it is never left half-written: the new content goes into a new
// file in the same folder, which is flushed to disk, given the old file's permissions (and
// its owner, where the system allows) and renamed over the old name; the folder is flushed
// last. Up to the rename the old file is untouched, after it the new one is complete, so a
// failure at any step (a full disk, a file-size limit, a killed process) leaves either the
// old bytes or the whole new file, and no new file behind.
//
// While it is written the new file has no name (O_TMPFILE) where the file system allows it,
// so even a process killed half-way leaves nothing; elsewhere it has a hidden temporary name
// (".ventrix-<process>-<n>.tmp", no ".chr" in it, so no folder scan takes it) until the
// rename. A reader holding the old file open keeps reading the old content; the next open
// of the name sees the new. Hidden files of killed writers are removed before the next
// replacement in their folder.
//
// Where the folder refuses new files but the file may be written, and the program has named
// a recovery folder, the file is written in place behind a copy of its old content
// (WriteRecovery.h): nothing torn, and a copy left by a killed write is put back at the
// next start.

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/FileHandle.h"

namespace platform {

class SafeFileReplace {
public:
    SafeFileReplace() = default;
    ~SafeFileReplace() { abandon(); }
    SafeFileReplace(const SafeFileReplace&) = delete;
    SafeFileReplace& operator=(const SafeFileReplace&) = delete;

    // Starts the replacement of `path`. A symbolic link is followed: its target is replaced
    // and the link stays. The file need not exist yet; its folder must.
    bool begin(const std::string& path);
    // Appends to the new content.
    bool write(const void* data, std::size_t n);
    // Appends n bytes of `source`, read from `offset` on.
    bool copyFrom(const FileHandle& source, std::int64_t offset, std::int64_t n);
    // Puts the new file in place of the old one. With `kept`, the new file stays open there
    // (read-write, with any lock taken on newFile()) as soon as it bears the name, even when
    // the last step, flushing the folder, fails.
    bool commit(FileHandle* kept = nullptr);
    // Drops the new content; the old file stays as it was. Safe at any time.
    void abandon();

    // The new file while it is written, for instance to lock it before it bears the name.
    const FileHandle& newFile() const { return file_; }
    std::int64_t size() const { return size_; }
    // What failed, with the system's reason.
    const std::string& errorString() const { return error_; }

private:
    bool fail(const std::string& what, int error);
    bool writeAll(const std::uint8_t* p, std::size_t n);
    bool createNamed();
    bool nameTheNameless();
    bool beginInPlace();
    bool commitInPlace();

    int dir_ = -1;
    FileHandle file_;
    std::string folder_;    // for messages
    std::string name_;      // the target's name in its folder
    std::string tempName_;  // the new file's temporary name, while it has one
    bool nameless_ = false;
    bool inPlace_ = false;  // the folder refuses new files: written in place (WriteRecovery.h)
    int createError_ = 0;
    bool hasOld_ = false;
    dev_t oldDevice_ = 0;
    ino_t oldInode_ = 0;
    mode_t oldMode_ = 0;
    uid_t oldOwner_ = 0;
    gid_t oldGroup_ = 0;
    std::int64_t size_ = 0;
    std::string error_;
};

// The whole content of `path` replaced by n bytes of `data`; a missing file is created.
bool replaceWholeFile(const std::string& path, const void* data, std::size_t n, std::string* error = nullptr);

// replaceWholeFile for a document the user asked for (an export, a workbook): a new one gets
// the rights of any new file, as the user's umask gives them; one written over keeps the old
// file's.
bool replaceOrCreateDocument(const std::string& path, const void* data, std::size_t n, std::string* error = nullptr);

// What writing n bytes of `data` at offset 0 of the open file `old` (found under `path`)
// leaves without truncating it: `data`, then the old file's bytes beyond n. Reached by a
// replacement, so a failure leaves the old bytes. With `kept`, as SafeFileReplace::commit.
bool replaceFileStart(const std::string& path, const FileHandle& old, const void* data, std::size_t n,
                      FileHandle* kept = nullptr, std::string* error = nullptr);

// Points where tests stop a replacement half-way.
namespace replace_test_hooks {
// Called after every step of every replacement that reaches the disk (each write, the
// file's flush, the naming of a nameless file, the rename, the folder's flush), numbered
// from 1 since the hook was set. Null: no hook.
using StepHook = void (*)(int step);
void setStepHook(StepHook hook);
// False: always the named temporary file, as on a file system without nameless files.
void setNamelessFiles(bool allowed);
}  // namespace replace_test_hooks

}  // namespace platform
