/*
 * Implements the layout's helpers: reaching the ViewBase shared by every object variant, the
 * printed sheet's size in layout units, and finding named styles and copying them onto memos.
 */
#include "printing/engine/Layout.h"

#include <algorithm>
#include <stdexcept>

namespace printing::engine {

// std::visit hands back a reference to the ViewBase inside whichever alternative is held, so no
// copy is made.
const ViewBase& viewOf(const ReportObject& object) {
    return std::visit([](const auto& view) -> const ViewBase& { return view; }, object);
}

// Writes made through this reference change the object in the layout itself.
ViewBase& viewOf(ReportObject& object) {
    return std::visit([](auto& view) -> ViewBase& { return view; }, object);
}

double PageFormat::widthUnits() const {
    return mmToUnits(orientation == Orientation::Portrait ? paperWidth : paperHeight);
}

double PageFormat::heightUnits() const {
    return mmToUnits(orientation == Orientation::Portrait ? paperHeight : paperWidth);
}

double PageFormat::bandWidthUnits() const { return widthUnits() - mmToUnits(leftMargin + rightMargin); }

// A linear search by exact name: among duplicate names the first wins, and an absent name gives
// null.
const Style* ReportLayout::findStyle(std::string_view styleName) const {
    const auto it = std::find_if(styles.begin(), styles.end(), [&](const Style& s) { return s.name == styleName; });
    return it == styles.end() ? nullptr : &*it;
}

void ReportLayout::applyStyle(MemoView& memo, std::string_view styleName) const {
    const Style* style = findStyle(styleName);
    if (!style) throw std::invalid_argument("no style " + std::string(styleName) + " in layout " + name);
    memo.font = style->font;
    memo.frame = style->frame;
    memo.fill = style->fill;
    memo.style = style->name;
}

}  // namespace printing::engine
