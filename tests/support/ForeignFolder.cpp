/*
 * Creates the shared and program folders under parent. As the superuser it hands the program
 * folder and chosen files to uid and gid 65534, and a forked child switches to them. Otherwise it
 * only drops the shared folder's write bits.
 */
#include "tests/support/ForeignFolder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>

namespace testsupport {

namespace {

constexpr uid_t kWriterUser = 65534;  // "nobody"
constexpr gid_t kWriterGroup = 65534;

bool superuser() { return ::geteuid() == 0; }

}  // namespace

// Folder names are appended directly, so parent must end with a slash. mkdir results are ignored,
// so existing folders are reused.
ForeignFolder::ForeignFolder(const std::string& parent) : folder_(parent + "shared/"), program_(parent + "program/") {
    ::mkdir(folder_.c_str(), 0755);
    ::mkdir(program_.c_str(), 0755);
    if (superuser()) {
        // The writer must reach both folders and own its program folder.
        ::chmod(parent.c_str(), 0755);
        // A failed chown aborts the test process rather than going on with the wrong owner.
        if (::chown(program_.c_str(), kWriterUser, kWriterGroup) != 0) std::abort();
    }
}

// Write bits are restored so the test can clean out the folder after seal set 0555.
ForeignFolder::~ForeignFolder() { ::chmod(folder_.c_str(), 0755); }

void ForeignFolder::giveToWriter(const std::string& path) {
    ::chmod(path.c_str(), 0644);
    if (superuser() && ::chown(path.c_str(), kWriterUser, kWriterGroup) != 0) std::abort();
}

void ForeignFolder::giveTreeToWriter(const std::string& folder) {
    if (!superuser()) return;
    namespace fs = std::filesystem;
    if (::chown(folder.c_str(), kWriterUser, kWriterGroup) != 0) std::abort();
    ::chmod(folder.c_str(), 0755);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        // lchown changes symbolic links themselves, not their targets.
        if (::lchown(e.path().c_str(), kWriterUser, kWriterGroup) != 0) std::abort();
    }
}

bool ForeignFolder::writerIsAnotherUser() { return superuser(); }

void ForeignFolder::seal() {
    // As the superuser the folder stays root's own (0755): the writer is another user.
    if (!superuser()) ::chmod(folder_.c_str(), 0555);
}

void ForeignFolder::becomeWriter() {
    if (!superuser()) return;
    // The group goes first: after setuid drops root, setgid would fail. A failing child ends at
    // once instead of working on as root.
    if (::setgid(kWriterGroup) != 0 || ::setuid(kWriterUser) != 0) ::_exit(97);
}

}  // namespace testsupport
