#include "journalviewer/app/JournalViewerWindow.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>

#include "journalviewer/ViewerTexts.h"
#include "qtsupport/QtText.h"

namespace journalviewer {
using qtsupport::qs;

JournalViewerWindow::JournalViewerWindow(const std::string& programFolder, int instrumentIndex, QWidget* parent)
    : QMainWindow(parent), model_(programFolder, instrumentIndex) {
    setWindowTitle(qs(model_.title()));
    resize(900, 560);

    ListDays_ = new QListWidget;
    ListDays_->setObjectName("ListDays");
    TableEvents_ = new QTableWidget(0, 4);
    TableEvents_->setObjectName("TableEvents");
    TableEvents_->setHorizontalHeaderLabels(
        {qs(texts::kColumnDate), qs(texts::kColumnTime), qs(texts::kColumnCode), qs(texts::kColumnText)});
    TableEvents_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableEvents_->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableEvents_->setWordWrap(false);
    TableEvents_->verticalHeader()->hide();
    TableEvents_->horizontalHeader()->setStretchLastSection(true);
    // Column widths from the first rows only: a long day must not stall the window.
    TableEvents_->horizontalHeader()->setResizeContentsPrecision(200);

    auto* split = new QSplitter;
    split->addWidget(ListDays_);
    split->addWidget(TableEvents_);
    split->setStretchFactor(1, 1);
    split->setSizes({140, 760});
    setCentralWidget(split);

    StatusText_ = new QLabel;
    StatusText_->setObjectName("StatusText");
    statusBar()->addWidget(StatusText_, 1);

    auto* refresh = new QAction(qs(texts::kRefresh), this);
    refresh->setObjectName("ActionRefresh");
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    auto* tools = addToolBar(QString());
    tools->setMovable(false);
    tools->addAction(refresh);

    connect(refresh, &QAction::triggered, this, &JournalViewerWindow::Refresh);
    connect(ListDays_, &QListWidget::currentRowChanged, this, &JournalViewerWindow::ChooseDay);
    Refresh();
}

void JournalViewerWindow::Refresh() {
    model_.Refresh();
    showDays();
    showRows();
}

void JournalViewerWindow::ChooseDay(int row) {
    if (row == model_.chosenDay()) return;
    model_.ChooseDay(row);
    showRows();
}

void JournalViewerWindow::showDays() {
    const QSignalBlocker quiet(ListDays_);
    ListDays_->clear();
    for (const JournalDay& day : model_.days())
        ListDays_->addItem(qs(day.caption));
    ListDays_->setCurrentRow(model_.chosenDay());
}

void JournalViewerWindow::showRows() {
    const std::vector<JournalRow>& rows = model_.rows();
    TableEvents_->clearContents();
    TableEvents_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < TableEvents_->rowCount(); ++r) {
        const JournalRow& row = rows[static_cast<std::size_t>(r)];
        int column = 0;
        for (const std::string* cell : {&row.date, &row.time, &row.code, &row.text}) {
            auto* item = new QTableWidgetItem(qs(*cell));
            if (row.damaged) {
                QFont f = item->font();
                f.setItalic(true);
                item->setFont(f);
            }
            TableEvents_->setItem(r, column++, item);
        }
    }
    TableEvents_->resizeColumnsToContents();
    StatusText_->setText(qs(model_.statusText()));
}

}  // namespace journalviewer
