#pragma once
// The chromatograms of one calculation, each loaded once and held until the set is
// released: the calculation, the report's head and the write-back all work on the same
// images, so each file is opened once (and replaced once when a report is written into it).
// Every image keeps its file locked from its load to the set's release.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "measurement/core/files/ChromImage.h"

namespace measurement {

class CalcChromatograms {
public:
    CalcChromatograms() = default;
    ~CalcChromatograms() { release(); }
    CalcChromatograms(const CalcChromatograms&) = delete;
    CalcChromatograms& operator=(const CalcChromatograms&) = delete;

    // Loads the chromatogram at `path` as the next entry; false when it does not load (the
    // entry keeps its place, without an image). A path named a second time shares the image
    // of the first: a second load would wait for the lock the first holds.
    // `opened`: the file at `path` opened already for reading and writing (ChromImage::load);
    // closed unused when the path is shared.
    bool add(const std::string& path, platform::FileHandle opened = {});
    // add() for each path, in order.
    void addAll(const std::vector<std::string>& paths);

    std::size_t size() const { return entries_.size(); }
    const std::string& path(std::size_t i) const { return entries_.at(i).path; }
    std::vector<std::string> paths() const;
    // The loaded image of entry i; null when it did not load.
    ChromImage* image(std::size_t i) const { return entries_.at(i).image; }
    // The loaded image of the first entry with `path`; null when there is none.
    ChromImage* find(const std::string& path) const;

    // Releases every image (and its lock) and forgets the entries.
    void release();

private:
    struct Entry {
        std::string path;
        ChromImage* image = nullptr;
    };
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<ChromImage>> images_;
};

}  // namespace measurement
