#include "platform/FolderStamp.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace platform {
namespace {

// Local file systems: their times are this kernel's clock, in units of at most two seconds.
// Any other (network, FUSE, unknown) is listed again rather than believed.
constexpr std::array<unsigned long, 8> kLocalFileSystems = {
    EXT4_SUPER_MAGIC,  // ext2, ext3, ext4
    XFS_SUPER_MAGIC,       BTRFS_SUPER_MAGIC, F2FS_SUPER_MAGIC, TMPFS_MAGIC,
    OVERLAYFS_SUPER_MAGIC,  // containers: the changes go to the local upper folder
    MSDOS_SUPER_MAGIC,      // FAT: two-second modification times
    EXFAT_SUPER_MAGIC,
};

// The coarsest time unit of those file systems (FAT's).
constexpr std::int64_t kCoarsestUnitSeconds = 2;

FileTime fileTime(const timespec& t) { return {static_cast<std::int64_t>(t.tv_sec), t.tv_nsec}; }

}  // namespace

FolderStamp folderStamp(const std::string& path) {
    FolderStamp stamp;
    // Without the clock the moment stays 0, before any folder's time: the stamp is never believed.
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0) stamp.takenAt = fileTime(now);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.modified = fileTime(st.st_mtim);
    stamp.changed = fileTime(st.st_ctim);
    struct statfs fs {};
    int r;
    do {
        r = ::statfs(path.c_str(), &fs);
    } while (r != 0 && errno == EINTR);
    stamp.localTimes = r == 0 && std::find(kLocalFileSystems.begin(), kLocalFileSystems.end(),
                                           static_cast<unsigned long>(fs.f_type)) != kLocalFileSystems.end();
    return stamp;
}

bool folderUnchanged(const FolderStamp& before, const FolderStamp& now) {
    if (!before.exists || !now.exists || !before.localTimes) return false;
    if (before.device != now.device || before.inode != now.inode || before.modified != now.modified ||
        before.changed != now.changed)
        return false;
    // A change after `before` got a time no earlier than takenAt less one unit: it shows only
    // when the folder's time lay at least that far before.
    const FileTime settled{before.takenAt.seconds - kCoarsestUnitSeconds, before.takenAt.nanoseconds};
    return before.modified <= settled;
}

}  // namespace platform
