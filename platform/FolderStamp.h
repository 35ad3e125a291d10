#pragma once
// What tells whether the files of a folder changed between two moments, without listing it
// again. A file created, removed or renamed in a folder sets the folder's modification time
// to the file system's current time; a file rewritten in place changes nothing of the folder.
//
// A later stamp equal to an earlier one proves no change only where a change could not get
// the same time: the file system stamps with this kernel's clock (so a change after the
// earlier stamp gets a time not before the moment it was taken) and its time units are no
// coarser than two seconds (FAT's). So the earlier stamp is believed only when the folder's
// time lies at least two seconds before the moment it was taken; a folder changed just
// before (or dated in the future) is listed again. On a network file system the times come
// from the server's clock and stat may answer from a cache: such a folder is never believed.

#include <compare>
#include <cstdint>
#include <string>

namespace platform {

struct FileTime {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;  // 0..999999999
    auto operator<=>(const FileTime&) const = default;
};

struct FolderStamp {
    bool exists = false;      // the path named a folder
    bool localTimes = false;  // its file system is one whose times are this kernel's own
    std::uint64_t device = 0, inode = 0;
    FileTime modified;  // st_mtim
    FileTime changed;   // st_ctim: cannot be set back, unlike the modification time
    // The file system's clock (CLOCK_REALTIME_COARSE, what the kernel stamps files with),
    // read before the folder was asked.
    FileTime takenAt;
};

// The stamp of the folder at `path` as it is now (following links, as an open would).
FolderStamp folderStamp(const std::string& path);

// Whether no file was created, removed or renamed in the folder between the stamps
// `before` and `now`: false whenever that cannot be told (see above), and where no folder
// was found at either stamp.
bool folderUnchanged(const FolderStamp& before, const FolderStamp& now);

}  // namespace platform
