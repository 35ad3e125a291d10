#include "measurement/core/files/ChromList.h"

#include "base/TextUtil.h"

namespace measurement {

std::size_t ChromList::selectedCount() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < lineCount(); ++i)
        n += isSelected(i) ? 1 : 0;
    return n;
}

ChromListLine ChromListModel::line(std::size_t index) const {
    return index < lines_.size() ? lines_[index] : ChromListLine{};
}

void ChromListModel::setSelected(std::size_t index, bool selected) {
    if (index < lines_.size()) lines_[index].selected = selected;
}

std::string ChromListCaption(std::string_view fileName) {
    std::string caption(1, ' ');
    caption.append(fileName);
    return caption;
}

std::string_view ChromCaptionFileName(std::string_view caption) {
    return caption.empty() ? caption : caption.substr(1);
}

std::string ChromLinePath(std::string_view folder, std::string_view caption) {
    return base::withTrailingSlash(folder) + std::string(ChromCaptionFileName(caption));
}

std::string ChromListSampleText(std::string_view sampleText) {
    std::string s(sampleText);
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

}  // namespace measurement
