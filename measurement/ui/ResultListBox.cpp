/*
 * Shows result lines in a tree view laid out as a flat table. ResultListItems stores the raw lines
 * and splits each one into the header's columns whenever a cell is asked for. ResultListHeader
 * paints each section's caption lines into bands the core computes, and ResultCellDelegate paints
 * each field in the look the core derives from the shared failure flags. ResultListBox joins them,
 * fills each row's background itself in drawRow, and stops sections from being dragged below the
 * core's minimum width. The model and the delegate hold references to the flags, so the flags must
 * outlive the box.
 */
#include "measurement/ui/ResultListBox.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <vector>

#include "measurement/core/windows/ResultListLayout.h"
#include "measurement/ui/RowListLook.h"
#include "qtsupport/QtText.h"

namespace measurement {

using qtsupport::qs;

namespace {

// The size is fixed at 11 pixels rather than in points, so the lists' text does not change size
// with the screen's resolution setting.
QFont listFont(std::string_view family) {
    QFont font(qs(family));
    font.setPixelSize(11);
    return font;
}

// Window maps to the palette's base colour, so such text is drawn in the background colour.
// WindowText, and any value that falls out of the switch, uses the palette's text colour.
QColor textColour(ResultTextColour colour, const QPalette& palette) {
    switch (colour) {
        case ResultTextColour::Red: return QColor(255, 0, 0);
        case ResultTextColour::Window: return palette.color(QPalette::Base);
        case ResultTextColour::WindowText: break;
    }
    return palette.color(QPalette::Text);
}

// Header sections drawn with two-line captions on the button face.
class ResultListHeader : public QHeaderView {
public:
    ResultListHeader(CalculationKind kind, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), kind_(kind) {
        setFont(listFont(resultHeaderFontFamily(kind)));
        setSectionsMovable(false);
        setSectionsClickable(false);
        setStretchLastSection(false);
        setSectionResizeMode(QHeaderView::Interactive);
        setMinimumSectionSize(resultSectionMinWidth(1));
        setFixedHeight(ResultListBox::kHeaderHeight);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        const auto sections = resultHeaderSections(kind_);
        // A section index outside the core's section list paints nothing, and the area keeps
        // whatever was there.
        if (logicalIndex < 0 || static_cast<std::size_t>(logicalIndex) >= sections.size()) return;
        const ResultHeaderSection& section = sections[static_cast<std::size_t>(logicalIndex)];
        painter->save();
        painter->fillRect(rect, palette().color(QPalette::Button));
        painter->setPen(palette().color(QPalette::WindowText));
        painter->setFont(font());
        // The n-th band returned below gets the n-th caption line.
        const std::string_view lines[2] = {section.line1, section.line2};
        std::size_t n = 0;
        // rect.bottom() is the last pixel row inside rect, so bottom()+1 is the exclusive end. For
        // a 32-pixel header at top 0 the bands are computed between 0 and 32.
        for (const ResultCaptionBand& band : resultCaptionBands(section, rect.top(), rect.bottom() + 1)) {
            const QRect box(rect.left(), band.top, rect.width(), band.bottom - band.top);
            // The clip keeps one caption line from spilling into the other line's band.
            painter->setClipRect(box);
            painter->drawText(box, Qt::AlignHCenter | Qt::AlignTop, qs(lines[n++]));
        }
        painter->restore();
    }

private:
    CalculationKind kind_;
};

// One field of a row, in the colour and style the core gives it; the row's background is
// filled by the list.
class ResultCellDelegate : public QStyledItemDelegate {
public:
    ResultCellDelegate(CalculationKind kind, const ResultLists& flags, QObject* parent)
        : QStyledItemDelegate(parent), kind_(kind), flags_(flags) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        // An empty field draws nothing: the row background has already been filled by
        // ResultListBox::drawRow.
        if (text.isEmpty()) return;
        const bool selected = option.state & QStyle::State_Selected;
        // The look depends on the row, the column and the selection, so a failed value can take a
        // different colour when its row is highlighted.
        const ResultCellLook look = resultCellLookOf(flags_, kind_, static_cast<std::size_t>(index.row()),
                                                     static_cast<std::size_t>(index.column()), selected);
        painter->save();
        QFont font = option.font;
        font.setItalic(look.italic);
        painter->setFont(font);
        painter->setPen(textColour(look.colour, option.palette));
        painter->setClipRect(option.rect);
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width comes from the base delegate, but the height is fixed. Every row is therefore
        // kRowHeight high, which fits the uniform row heights set by setRowListLook.
        return {QStyledItemDelegate::sizeHint(option, index).width(), ResultListBox::kRowHeight};
    }

private:
    CalculationKind kind_;
    const ResultLists& flags_;
};

}  // namespace

// The stored lines; each cell is the column's field of its line, with the failed look as
// foreground and font so that it can be read without painting.
class ResultListItems : public QAbstractTableModel {
public:
    ResultListItems(CalculationKind kind, const ResultLists& flags, QObject* parent)
        : QAbstractTableModel(parent), kind_(kind), flags_(flags) {
        // Some kinds start with one blank line before anything is appended. clear() removes that
        // blank line together with the others.
        if (resultListStartsWithEmptyRow(kind)) lines_.emplace_back();
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(lines_.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(ResultLists::ColumnCount(kind_));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || static_cast<std::size_t>(index.row()) >= lines_.size()) return {};
        const auto row = static_cast<std::size_t>(index.row());
        const auto column = static_cast<std::size_t>(index.column());
        switch (role) {
            case Qt::DisplayRole: {
                // The line is split again on every display request. Columns beyond the fields the
                // split returns show as empty strings.
                const auto fields = splitResultLine(lines_[row], ResultLists::ColumnCount(kind_));
                return column < fields.size() ? qs(fields[column]) : QString();
            }
            case Qt::ForegroundRole:
                // The failed look is also given as foreground and font, even though the delegate
                // paints from the flags directly.
                if (flags_.columnFailed(kind_, row, column)) return QColor(255, 0, 0);
                return {};
            case Qt::FontRole:
                if (flags_.columnFailed(kind_, row, column)) {
                    QFont italic;
                    italic.setItalic(true);
                    return italic;
                }
                return {};
            default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const auto sections = resultHeaderSections(kind_);
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            static_cast<std::size_t>(section) >= sections.size())
            return {};
        const ResultHeaderSection& s = sections[static_cast<std::size_t>(section)];
        // A one-line caption stays as it is; a two-line caption is joined with a newline.
        return s.line2.empty() ? qs(s.line1) : qs(s.line1) + "\n" + qs(s.line2);
    }

    void clear() {
        // The reset tells attached views to drop every row at once.
        beginResetModel();
        lines_.clear();
        endResetModel();
    }
    void append(const std::string& line) {
        const int row = static_cast<int>(lines_.size());
        // Announcing the single new row at the end lets the view add it without rebuilding the
        // rows already shown.
        beginInsertRows({}, row, row);
        lines_.push_back(line);
        endInsertRows();
    }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    CalculationKind kind_;
    const ResultLists& flags_;
    std::vector<std::string> lines_;
};

ResultListBox::ResultListBox(CalculationKind kind, const ResultLists& flags, QWidget* parent)
    : QTreeView(parent), kind_(kind), items_(new ResultListItems(kind, flags, this)) {
    // The model and the delegate share the same flags reference. The header is replaced before the
    // model is set, and setRowListLook then applies the common list behaviour.
    setObjectName(qs(resultListName(kind)));
    setFont(listFont("Arial"));
    setHeader(new ResultListHeader(kind, this));
    setModel(items_);
    setItemDelegate(new ResultCellDelegate(kind, flags, this));
    setRowListLook(*this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // User drags that shrink a section below its minimum are caught here and undone.
    connect(header(), &QHeaderView::sectionResized, this, &ResultListBox::keepMinimumWidth);
}

void ResultListBox::clear() { items_->clear(); }

void ResultListBox::append(const std::string& line) { items_->append(line); }

std::size_t ResultListBox::lineCount() const { return items_->lines().size(); }

std::string ResultListBox::line(std::size_t index) const {
    const auto& lines = items_->lines();
    // An index past the end gives an empty string instead of failing.
    return index < lines.size() ? lines[index] : std::string();
}

void ResultListBox::setSectionWidths(int letterWidth) {
    const std::size_t count = ResultLists::ColumnCount(kind_);
    // Each section gets the core's width for this letter width, never less than its minimum. If
    // the computed width is 40 and the minimum is 60, the section is set to 60.
    for (std::size_t i = 0; i < count; ++i)
        header()->resizeSection(static_cast<int>(i),
                                std::max(resultSectionWidth(kind_, i, letterWidth), resultSectionMinWidth(i)));
}

void ResultListBox::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool selected = selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent());
    // The filled rectangle spans the whole viewport width, so the area to the right of the last
    // section takes the row's highlight or base colour too.
    const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
    painter->fillRect(row, palette().color(selected ? QPalette::Highlight : QPalette::Base));
    QStyleOptionViewItem plain = option;
    // The row's selection state comes from the selection model and is written into the option, so
    // the delegate's paint sees selected for every cell of the row.
    if (selected) plain.state |= QStyle::State_Selected;
    QTreeView::drawRow(painter, plain, index);
}

void ResultListBox::keepMinimumWidth(int section, int, int newSize) {
    const int least = resultSectionMinWidth(static_cast<std::size_t>(section));
    // Resizing inside the sectionResized handler emits sectionResized again, this time with
    // newSize equal to least. That call changes nothing, so the correction stops after one step.
    if (newSize < least) header()->resizeSection(section, least);
}

}  // namespace measurement
