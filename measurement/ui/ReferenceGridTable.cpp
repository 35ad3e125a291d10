/*
 * A QTableWidget for the reference data grid and the concentration grids. Row 0 and column 0 are
 * header cells, and only the last column below row 0 is editable. A delegate paints rows with the
 * fill that referenceCellFill chooses, and it limits the editor's length and routes its keys to
 * this grid. Keys typed on the grid or in the editor go through passKey: it checks them by the
 * synonym or concentration rules, then rejects one with an error sound or rewrites the character.
 */
#include "measurement/ui/ReferenceGridTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include "measurement/ui/TypedKey.h"

namespace measurement {

// While set, click returns at once. The flag is global, so a click on any grid is ignored while
// another grid's click runs.
bool GridClickLock = false;

namespace {

const QColor kHighlight(192, 220, 192);

}  // namespace

// Draws the highlighted row in light green and the rest of a data cell on the window colour,
// and gives the editable cell an editor that filters its keys.
class ReferenceCellDelegate : public QStyledItemDelegate {
public:
    explicit ReferenceCellDelegate(ReferenceGridTable* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // referenceCellFill decides from the row, column, selection state and the grid's SelRow and
    // OldRow. Own keeps Qt's default painting; the other fills draw the text at the top left on
    // one line.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const GridCellFill fill =
            referenceCellFill(index.row(), index.column(), selected, grid_->SelRow, grid_->OldRow);
        if (fill == GridCellFill::Own) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Saving and restoring keeps this cell's pen and clip from affecting the cells painted
        // after it.
        painter->save();
        painter->fillRect(option.rect,
                          fill == GridCellFill::Highlight ? kHighlight : option.palette.color(QPalette::Base));
        painter->setPen(option.palette.color(QPalette::Text));
        // The clip keeps long text from running into the next cell.
        painter->setClipRect(option.rect);
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Only a QLineEdit editor gets the length limit and the key filter; other editors are
        // returned unchanged.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setObjectName("CellEditor");
            // Pasted text is held to the cell's length as typed text is.
            line->setMaxLength(grid_->grid() == ReferenceGrid::Data ? kSynonymMaxLength : kConcentrationMaxLength);
            // The grid filters the editor's keys in its own eventFilter.
            line->installEventFilter(grid_);
        }
        return editor;
    }

private:
    ReferenceGridTable* grid_;
};

// Makes kReferenceGridRows rows and one column more than the editable column index, so the
// editable column is the last. Every cell is filled through setCell, so flags and header colours
// are set from the start.
ReferenceGridTable::ReferenceGridTable(ReferenceGrid grid, const KeySet& keySetDecimal,
                                       std::function<void()> errorSound, QWidget* parent)
    : QTableWidget(kReferenceGridRows, EditableColumn(grid) + 1, parent),
      grid_(grid),
      keySetDecimal_(keySetDecimal),
      errorSound_(std::move(errorSound)) {
    // Indexed by the ReferenceGrid value, so this order must follow the enum's.
    static const char* const names[] = {"StringGrid_Data", "StringGrid_DataGrad1", "StringGrid_DataGrad2",
                                        "StringGrid_DataGrad3", "StringGrid_DataGradControl"};
    setObjectName(names[static_cast<int>(grid)]);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setShowGrid(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on the grid open the editor; keyPressEvent filters that first key.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new ReferenceCellDelegate(this));
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            setCell(r, c, {});
}

// Replaces the cell's item. Only cells below row 0 in the editable column get ItemIsEditable, and
// row 0 and column 0 take the button colour as header cells.
void ReferenceGridTable::setCell(int row, int column, const std::string& text) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (row > 0 && column == editableColumn()) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    if (row == 0 || column == 0) item->setBackground(palette().color(QPalette::Button));
    setItem(row, column, item);
}

std::string ReferenceGridTable::cell(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text().toStdString() : std::string();
}

// Moves the highlight to the current row, and the previous SelRow briefly becomes OldRow. Example:
// with SelRow 3 and a click on row 5, row 3 is walked and OldRow is reset to -1. Then SelRow
// becomes 5 and the current cell ends in row 5's editable column. A click on row 0 leaves SelRow
// at -1.
void ReferenceGridTable::click() {
    if (GridClickLock) return;
    GridClickLock = true;
    const int r = currentRow();
    OldRow = SelRow;
    SelRow = -1;
    const int last = editableColumn();
    // Row 0 is the header and -1 means no row, so neither is walked.
    if (OldRow > 0) {
        // Moving through the row repaints it in the window colour.
        for (int c = 1; c <= last; ++c)
            setCurrentCell(OldRow, c);
        OldRow = -1;
    }
    if (r > 0) {
        SelRow = r;
        for (int c = 1; c <= last; ++c)
            setCurrentCell(r, c);
    }
    // One repaint after all the moves shows the new fills.
    viewport()->update();
    GridClickLock = false;
}

// Only an editable cell opens an editor; a double click elsewhere is ignored.
void ReferenceGridTable::dblClick() {
    const QModelIndex current = currentIndex();
    if (current.row() > 0 && current.column() == editableColumn()) edit(current);
}

// The object name set in createEditor marks a cell editor, and isAncestorOf keeps the check to
// this grid's editors.
bool ReferenceGridTable::editorFocused() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->objectName() == "CellEditor" && isAncestorOf(focus);
}

// Writes the open editor's text into the item and closes the editor; nothing happens when no edit
// is open.
void ReferenceGridTable::commitEdit() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// The data grid uses the synonym rules, which only accept or reject a key. The other grids use the
// concentration rules, which may also return a different character, and keySetDecimal_ supplies
// the decimal keys.
std::optional<char32_t> ReferenceGridTable::filterKey(int row, int column, const QString& cellText,
                                                      char32_t key) const {
    // The text becomes UTF-32, so the rules see whole code points.
    const QList<uint> ucs = cellText.toUcs4();
    const std::u32string text(ucs.begin(), ucs.end());
    if (grid_ == ReferenceGrid::Data)
        return acceptSynonymKey(row, column, text, key) ? std::optional<char32_t>(key) : std::nullopt;
    return concentrationKey(row, column, text, key, keySetDecimal_);
}

// Returns true to let the event go on. A key that types no character passes unfiltered. A rejected
// character sounds the error and is swallowed. A changed character is sent to the target as a new
// event, and the original is swallowed.
bool ReferenceGridTable::passKey(QObject* target, QKeyEvent* event, const QString& cellText) {
    const std::optional<char32_t> typed = typedCharacter(*event);
    if (!typed) return true;
    const char32_t key = *typed;
    const std::optional<char32_t> passed = filterKey(currentRow(), currentColumn(), cellText, key);
    if (!passed) {
        if (errorSound_) errorSound_();
        return false;
    }
    if (*passed != key) {
        // The point typed as a comma.
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(QChar(*passed)));
        // sendEvent delivers at once, so the replacement is handled before this returns.
        QCoreApplication::sendEvent(target, &replaced);
        return false;
    }
    return true;
}

// While an edit is open, the key belongs to the editor and is filtered in eventFilter instead.
void ReferenceGridTable::keyPressEvent(QKeyEvent* event) {
    // A key typed on the grid starts the editor with it: filter it as the editor would.
    if (state() != QAbstractItemView::EditingState &&
        !passKey(this, event,
                 item(currentRow(), currentColumn()) ? item(currentRow(), currentColumn())->text() : QString())) {
        // Accepting the rejected key stops it from reaching the parent.
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// Checks the key presses of this grid's cell editors; other events and objects go to the base
// filter.
bool ReferenceGridTable::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (auto* line = qobject_cast<QLineEdit*>(watched)) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The text as it would stand: typing over a selection replaces it.
            QString text = line->text();
            // Example: with "12.5" and "2." selected from position 1, the key is checked against
            // "15".
            if (line->hasSelectedText()) text.remove(line->selectionStart(), line->selectedText().size());
            // Returning true eats the key, so the editor never sees it.
            if (!passKey(watched, key, text)) return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

}  // namespace measurement
