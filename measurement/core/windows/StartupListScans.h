#pragma once
// The main window's start-up scans, begun before the window is built: the five stored folders
// of the state file as it lies on disk, each scanned on a thread of its own while the window
// makes its widgets and loads its fonts. The creation handler then hands the lines over
// (ChromFolderLists::takeStoredScans) where the state it has read names the same folder and
// selection and the folder shows no change since its scan began; a list whose folder or
// selection differs, whose folder changed (a chromatogram the station wrote meanwhile) or was
// missing, or whose scan failed, is scanned there as before. The scans only read: the files are opened as a scan opens
// them, nothing is shown and nothing is reported from the threads.

#include <array>
#include <memory>
#include <string>
#include <thread>

#include "measurement/core/files/ChromFolderLists.h"
#include "measurement/core/files/StateImage.h"

namespace measurement {

class StartupListScans {
public:
    // Reads the state file at `stateFilePath` without changing it and starts the scans; none
    // when it holds no state the program would read (no file, an older layout).
    explicit StartupListScans(const std::string& stateFilePath);
    // Waits for the scans still running.
    ~StartupListScans();
    StartupListScans(const StartupListScans&) = delete;
    StartupListScans& operator=(const StartupListScans&) = delete;

    // Waits for the scans and returns, indexed by SelectionList, the lists of each finished
    // scan (for ChromFolderLists::takeStoredScans), null where there was none.
    std::array<ChromFolderLists*, 5> finished();

private:
    void wait();

    StateImage state_;
    std::array<std::unique_ptr<ChromFolderLists>, 5> lists_;
    // Joined when they go, before the lists they fill (a failed construction included).
    std::array<std::jthread, 5> threads_;
    std::array<bool, 5> done_{};
};

}  // namespace measurement
