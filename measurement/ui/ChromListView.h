#pragma once
// A chromatogram list of the main window (ListView_ChromCalc, ListView_ChromGrad1..3,
// ListView_Accuracy): a multi-select report view over a table model, four columns
// ("Имя хроматограммы", "Дата", "Время", "Проба"), whole rows selected, the selection kept
// visible without focus, captions never edited. The folder scan fills it through the core's
// ChromList; a refill lands in the model in one go, so thousands of lines stay quick.

#include <QTreeView>

#include <vector>

#include "measurement/core/files/ChromList.h"

namespace measurement {

class ChromListItems;

class ChromListView : public QTreeView, public ChromList {
    Q_OBJECT
public:
    struct ColumnSpec {
        const char* caption;
        int width, minimum, maximum;
    };
    static const ColumnSpec kColumns[4];

    explicit ChromListView(const char* objectName, QWidget* parent = nullptr);

    // ChromList
    void clear() override;
    void append(const ChromListLine& line) override;
    std::size_t lineCount() const override;
    ChromListLine line(std::size_t index) const override;
    bool isSelected(std::size_t index) const override;
    void setSelected(std::size_t index, bool selected) override;
    std::size_t selectedCount() const override;
    void beginUpdate() override;
    void endUpdate() override;

signals:
    // A row's selection changed (selected or deselected), by the operator or a refill.
    void selectItem();

protected:
    // In-place editing of a caption was asked for: never allowed.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void keepColumnWidth(int section, int oldSize, int newSize);

    ChromListItems* items_;
    int updating_ = 0;
    std::vector<std::size_t> pendingSelection_;
};

}  // namespace measurement
