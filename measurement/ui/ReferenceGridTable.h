#pragma once
// A reference-data grid of Tab_LibData (StringGrid_Data, StringGrid_DataGrad1..3,
// StringGrid_DataGradControl): a title row, a number column and one row per component;
// only the last column is edited. A click highlights the row and makes its editable cell
// current; the cell editor takes only the keys the core's rules allow.

#include <QTableWidget>

#include <functional>
#include <string>

#include "measurement/core/common/KeySet.h"
#include "measurement/core/windows/ReferenceGridRules.h"

namespace measurement {

class ReferenceGridTable : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 18;

    // `errorSound` is played after a refused key.
    ReferenceGridTable(ReferenceGrid grid, const KeySet& keySetDecimal, std::function<void()> errorSound,
                       QWidget* parent = nullptr);

    ReferenceGrid grid() const { return grid_; }
    int editableColumn() const { return EditableColumn(grid_); }

    // The highlighted data row and the row whose highlight is being removed (-1 none).
    int SelRow = 1;
    int OldRow = -1;

    // Fills a cell; the title row and the number column are not editable.
    void setCell(int row, int column, const std::string& text);
    std::string cell(int row, int column) const;

    // The click handler's work: the clicked row becomes the highlighted one and its
    // editable cell the current cell.
    void click();
    // The double-click handler's work: open the editor of the current editable cell.
    void dblClick();
    // The current cell's editor has the focus.
    bool editorFocused() const;
    // An open cell editor hands its text to the cell and closes, as Enter would: what was
    // typed is what the checks and the take-over read.
    void commitEdit();

    // Whether a key typed into the cell (row, column) goes in, and as which character.
    std::optional<char32_t> filterKey(int row, int column, const QString& cellText, char32_t key) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs the key through the rule; false when it was refused (and the sound played).
    bool passKey(QObject* target, QKeyEvent* event, const QString& cellText);

    ReferenceGrid grid_;
    const KeySet& keySetDecimal_;
    std::function<void()> errorSound_;

    friend class ReferenceCellDelegate;
};

// Guards the five grids' click handlers against re-entry while they move the current cell.
extern bool GridClickLock;

}  // namespace measurement
