/*
 * Keeps one calculation's entries in the order they were added, each pointing into a set of loaded
 * images that this object owns. A path that repeats reuses the first entry's image, and release()
 * empties both lists.
 */
#include "measurement/core/files/CalcChromatograms.h"

namespace measurement {

bool CalcChromatograms::add(const std::string& path, platform::FileHandle opened) {
    for (const Entry& e : entries_) {
        if (e.path == path) {
            // Copied before push_back, because growing entries_ may move the element that e refers
            // to.
            const Entry shared = e;
            entries_.push_back(shared);
            return shared.image != nullptr;
        }
    }
    auto image = std::make_unique<ChromImage>();
    Entry entry{path, nullptr};
    // An empty path names no file.
    if (!path.empty() && image->load(path, std::move(opened))) {
        entry.image = image.get();
        images_.push_back(std::move(image));
    }
    entries_.push_back(std::move(entry));
    return entries_.back().image != nullptr;
}

void CalcChromatograms::addAll(const std::vector<std::string>& paths) {
    for (const std::string& p : paths)
        add(p);
}

std::vector<std::string> CalcChromatograms::paths() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_)
        out.push_back(e.path);
    return out;
}

ChromImage* CalcChromatograms::find(const std::string& path) const {
    // Duplicate entries share one image, so the first match answers for all of them.
    for (const Entry& e : entries_)
        if (e.path == path) return e.image;
    return nullptr;
}

void CalcChromatograms::release() {
    // Entries are cleared first, so no entry points at an image after that image is destroyed.
    entries_.clear();
    for (const auto& image : images_)
        image->release();
    images_.clear();
}

}  // namespace measurement
