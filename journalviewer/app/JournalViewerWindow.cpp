#include "journalviewer/app/JournalViewerWindow.h"

#include <QAction>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include "base/TextUtil.h"
#include "journalviewer/ViewerTexts.h"
#include "journalviewer/app/JournalEventsTable.h"
#include "platform/FileHandle.h"
#include "qtsupport/QtText.h"

namespace journalviewer {
using qtsupport::qs;

namespace {

// The folder itself, or while it does not exist the nearest one above it that does: its
// appearance is a change to watch for too.
std::string nearestExistingFolder(std::string folder) {
    while (!folder.empty() && folder != "/" && !platform::folderExists(folder)) {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        folder = base::folderOf(folder);
    }
    return folder;
}

}  // namespace

JournalViewerWindow::JournalViewerWindow(const std::string& programFolder, int instrumentIndex, QWidget* parent)
    : QMainWindow(parent), model_(programFolder, instrumentIndex) {
    setWindowTitle(qs(model_.title()));
    resize(900, 560);

    ListDays_ = new QListWidget;
    ListDays_->setObjectName("ListDays");
    events_ = new JournalEventsTable(model_.lines(), this);
    TableEvents_ = new QTableView;
    TableEvents_->setObjectName("TableEvents");
    TableEvents_->setModel(events_);
    TableEvents_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableEvents_->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableEvents_->setWordWrap(false);
    TableEvents_->verticalHeader()->hide();
    // Rows of one height: the view places a million of them without asking each for its size.
    TableEvents_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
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

    // One step of reading per turn of the event loop.
    loadTimer_ = new QTimer(this);
    loadTimer_->setInterval(0);
    connect(loadTimer_, &QTimer::timeout, this, &JournalViewerWindow::loadStep);
    // A writer's burst of changes is followed once.
    followTimer_ = new QTimer(this);
    followTimer_->setSingleShot(true);
    followTimer_->setInterval(0);
    connect(followTimer_, &QTimer::timeout, this, &JournalViewerWindow::Refresh);
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &JournalViewerWindow::followSoon);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &JournalViewerWindow::followSoon);

    connect(refresh, &QAction::triggered, this, &JournalViewerWindow::Refresh);
    connect(ListDays_, &QListWidget::currentRowChanged, this, &JournalViewerWindow::chooseDay);
    Refresh();
}

void JournalViewerWindow::Refresh() {
    if (model_.Refresh() || ListDays_->currentRow() != model_.chosenDay()) showDays();
    showRows();
}

void JournalViewerWindow::chooseDay(int row) {
    if (row == model_.chosenDay()) return;
    model_.chooseDay(row);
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
    // Rows appended to a day read whole are followed while the view shows its last row, as a
    // log is watched; anywhere else the view stays where the operator left it. The first
    // reading of a day leaves the view at its start.
    const QScrollBar* scroll = TableEvents_->verticalScrollBar();
    const bool follow = readWhole_ == model_.lines().generation() && scroll->value() == scroll->maximum();
    events_->sync();
    if (follow) TableEvents_->scrollToBottom();
    if (!model_.loading()) readWhole_ = model_.lines().generation();
    if (events_->rowCount() > 0 && widthsOf_ != model_.lines().generation()) {
        widthsOf_ = model_.lines().generation();
        TableEvents_->resizeColumnsToContents();
    }
    StatusText_->setText(qs(model_.statusText()));
    watch();
    // Started only when idle: a timer started again waits behind the others, and a writer's
    // steady changes must not hold the reading back.
    if (!model_.loading())
        loadTimer_->stop();
    else if (!loadTimer_->isActive())
        loadTimer_->start();
}

void JournalViewerWindow::followSoon() {
    if (!followTimer_->isActive()) followTimer_->start();
}

void JournalViewerWindow::loadStep() {
    model_.loadStep();
    showRows();
}

void JournalViewerWindow::watch() {
    QStringList wanted{qs(nearestExistingFolder(model_.folder()))};
    if (model_.chosenDay() >= 0 && platform::fileExists(model_.lines().path())) wanted << qs(model_.lines().path());
    QStringList watched = watcher_->files() + watcher_->directories();
    QStringList gone;
    for (const QString& path : watched)
        if (!wanted.contains(path)) gone << path;
    if (!gone.isEmpty()) watcher_->removePaths(gone);
    QStringList added;
    for (const QString& path : wanted)
        if (!watched.contains(path)) added << path;
    if (added.isEmpty()) return;
    // A file replaced under its name is no longer watched by its old entry: it is added again.
    // What changed between the last reading and the new watch is looked at once more; a path
    // that cannot be watched (no more watches left) is left to F5.
    if (watcher_->addPaths(added).size() < added.size()) followSoon();
}

}  // namespace journalviewer
