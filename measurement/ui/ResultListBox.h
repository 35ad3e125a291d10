#pragma once
// A result list of the main window (LMDListBox_Comp, LMDListBox_Grad, LMDListBox_Accuracy):
// a header of resizable two-line sections over rows of "; "-joined lines. Each line is split
// into the columns of the header while it is drawn, and the values the core flags as failed
// are drawn in red italics. The runs fill it through the core's ResultList.

#include <QTreeView>

#include <string>

#include "measurement/core/reports/ResultList.h"
#include "measurement/core/reports/ResultLists.h"

namespace measurement {

class ResultListItems;

class ResultListBox : public QTreeView, public ResultList {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 32;
    static constexpr int kRowHeight = 16;

    // `flags` are the failure flags of the main window; they outlive the list.
    ResultListBox(CalculationKind kind, const ResultLists& flags, QWidget* parent = nullptr);

    CalculationKind kind() const { return kind_; }

    // ResultList
    void clear() override;
    void append(const std::string& line) override;
    std::size_t lineCount() const override;
    std::string line(std::size_t index) const override;

    // Start-up widths of the sections; `letterWidth` is the width of "н" in the font of the
    // reference-data grid. The user may resize them afterwards.
    void setSectionWidths(int letterWidth);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void keepMinimumWidth(int section, int oldSize, int newSize);

    CalculationKind kind_;
    ResultListItems* items_;
};

}  // namespace measurement
