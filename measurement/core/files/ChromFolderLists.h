#pragma once
// The five chromatogram lists of the main window and their folder scans.
//
// A scan refills one list from one folder: every "*.chr*" file whose header shows a
// finished chromatogram of the current layout gets a line, and the lines at the positions
// the state remembers for that list are selected again. The count of lines of the last
// scan bounds every later walk over the list (calculation, saving the selections).
//
// File names are UTF-8 on disk, and must be names the stations' Windows-1251 records can
// carry: a name that is not valid UTF-8 or holds a character the code page lacks is left
// out of the list, since neither the journal nor a report could name that chromatogram.
//
// The folder is read by its full path; the process's current folder is never changed.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "measurement/core/common/ControlKinds.h"
#include "measurement/core/common/WaitCursor.h"
#include "measurement/core/files/ChromHeader.h"
#include "measurement/core/files/ChromList.h"
#include "measurement/core/files/StateImage.h"
#include "platform/FileHandle.h"
#include "platform/FolderStamp.h"

namespace measurement {

// What AddChromListItem made of a file.
enum ChromListResult { kChromNotListable = 0, kChromOlderLayout = 1, kChromListed = 2 };

// ".chr" and ".chr3", and any extension (from the last point on) that begins with ".chr";
// case-sensitive, so "d.CHR" is not a chromatogram.
bool isChromFileName(std::string_view fileName);

// The selection list of the state behind a list kind and mixture; throws std::out_of_range
// for a mixture outside 0..2 of the calibration kind.
SelectionList chromSelectionList(CalculationKind kind, int mixture);

// The five lists, indexed by SelectionList.
class ChromLists {
public:
    ChromList& operator[](SelectionList which) { return lists_.at(static_cast<std::size_t>(which)); }
    const ChromList& operator[](SelectionList which) const { return lists_.at(static_cast<std::size_t>(which)); }

private:
    std::array<ChromList, 5> lists_;
};

class ChromFolderLists {
public:
    static constexpr std::int32_t kMinListedVersion = 14;
    static constexpr std::size_t kFirstReadSize = 1000;

    // The remembered selections are read from (and cleared in) this state image; the scans
    // fill `lists`, which outlive this object (the main window keeps showing them), or lists
    // of its own.
    ChromFolderLists(StateImage& state, ChromLists& lists);
    explicit ChromFolderLists(StateImage& state);
    ChromFolderLists(const ChromFolderLists&) = delete;
    ChromFolderLists& operator=(const ChromFolderLists&) = delete;

    ChromList& list(SelectionList which) { return lists_[which]; }
    ChromList& list(CalculationKind kind, int mixture) { return list(chromSelectionList(kind, mixture)); }

    WaitCursor& cursor() { return cursor_; }

    // Lines listed by the last scan of each list.
    int listedCount(SelectionList which) const;
    int CalcListedCount() const { return listedCount(SelectionList::Calc); }
    int Grad1ListedCount() const { return listedCount(SelectionList::Grad1); }
    int Grad2ListedCount() const { return listedCount(SelectionList::Grad2); }
    int Grad3ListedCount() const { return listedCount(SelectionList::Grad3); }
    int AccuracyListedCount() const { return listedCount(SelectionList::Accuracy); }

    // Refills one list from the folder and returns the number of lines listed. A folder
    // that does not exist (or cannot be read) leaves the list empty, its count 0 and the
    // cursor untouched, at start-up and later alike: no other folder is ever listed.
    int ScanChromFolder(const std::string& folder, CalculationKind kind, int mixture);

    // Reads the header of folder/fileName and appends its line to the list when it is a
    // listable chromatogram: kChromListed, kChromOlderLayout (version below 14, not listed)
    // or kChromNotListable (cannot be opened for reading and writing, read-only, shorter
    // than 1000 bytes or than its header, foreign, unfinished, or a name the records cannot
    // carry). The new line is selected when the state remembers its position.
    ChromListResult AddChromListItem(const std::string& folder, const std::string& fileName, CalculationKind kind,
                                     int mixture);

    // The folder the state stores for a list (CalcFolder, GradFolder1..3, AccuracyFolder).
    std::string storedFolder(SelectionList which) const;

    // The start-up scans: the five stored folders, measurement list first, then the three
    // mixtures, then accuracy.
    void scanStoredFolders();
    // One of them: the stored folder of one list.
    void scanStoredFolder(SelectionList which);
    // The start-up scans with lines listed elsewhere: `scanned` (indexed by SelectionList)
    // holds, for a list, the lists another object filled by its scanStoredFolder, or null.
    // List by list in the order of scanStoredFolders, a list takes those lines (with their
    // count and selection) where that object's state names the same folder and remembers the
    // same selection for it, and the folder's stamp shows no file created, removed or renamed
    // in it since that scan began (platform::folderUnchanged), so they are the lines its own
    // scan would list; every other list, and one whose folder was missing then, is scanned
    // here. The lists' observers and the cursor see what the scans show.
    void takeStoredScans(const std::array<ChromFolderLists*, 5>& scanned);
    // The refresh command: the same scans, each list's remembered selection cleared first,
    // so the lists come back with nothing selected.
    void refreshLists();

private:
    static std::size_t slot(SelectionList which) { return static_cast<std::size_t>(which); }

    // What a scan reuses from file to file: the folder (open where it could be opened, its
    // files then opened by name inside it), the path being built and the header read.
    struct ScanBuffer {
        platform::FileHandle folder;
        std::string path;
        ChromHeader header;
    };
    ChromListResult addChromListItem(ScanBuffer& buffer, std::size_t folderLength, const std::string& fileName,
                                     SelectionList which);
    // What the last scan of a list found: nothing yet (or a scan that did not end), no
    // folder to list, or a folder listed (the wait cursor shown over it).
    enum class ScanEnd : std::uint8_t { None, NoFolder, Listed };

    StateImage& state_;
    std::unique_ptr<ChromLists> ownLists_;
    ChromLists& lists_;
    std::array<int, 5> listed_{};
    std::array<ScanEnd, 5> scanEnds_{};
    // The folder as each list's last scan found it, stamped before the listing.
    std::array<platform::FolderStamp, 5> stamps_{};
    WaitCursor cursor_;
};

}  // namespace measurement
