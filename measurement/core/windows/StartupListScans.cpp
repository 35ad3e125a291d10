#include "measurement/core/windows/StartupListScans.h"

#include <optional>
#include <system_error>

#include "measurement/core/program/StateFile.h"

namespace measurement {

StartupListScans::StartupListScans(const std::string& stateFilePath) {
    const std::optional<StateImage> stored = readStoredStateImage(stateFilePath);
    if (!stored) return;
    state_ = *stored;
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        // Each scan has lists of its own; the threads share only the state, which they read.
        lists_[i] = std::make_unique<ChromFolderLists>(state_);
        ChromFolderLists& lists = *lists_[i];
        bool& done = done_[i];
        const auto which = static_cast<SelectionList>(i);
        try {
            threads_[i] = std::jthread([&lists, &done, which] {
                try {
                    lists.scanStoredFolder(which);
                    done = true;
                } catch (...) {
                    // Not handed over: the list is scanned again by the window.
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: the window scans this list itself.
        }
    }
}

StartupListScans::~StartupListScans() { wait(); }

void StartupListScans::wait() {
    for (std::jthread& t : threads_)
        if (t.joinable()) t.join();
}

std::array<ChromFolderLists*, 5> StartupListScans::finished() {
    wait();
    std::array<ChromFolderLists*, 5> scanned{};
    for (std::size_t i = 0; i < lists_.size(); ++i)
        if (done_[i]) scanned[i] = lists_[i].get();
    return scanned;
}

}  // namespace measurement
