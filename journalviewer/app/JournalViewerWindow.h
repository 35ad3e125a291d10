#pragma once
// The journal viewer's window: the instrument's days on the left, newest first, the chosen
// day's events on the right. Everything shown comes from the model. A day is read in steps
// from the event loop, so the window answers while a long day loads; the journal folder and
// the shown day's file are watched, so events written meanwhile show without F5 (which stays:
// a folder on a network share may report no changes), and a view at its last row moves on
// with them.

#include <QMainWindow>

#include <cstddef>
#include <cstdint>
#include <string>

#include "journalviewer/JournalViewerModel.h"

class QFileSystemWatcher;
class QLabel;
class QListWidget;
class QTableView;
class QTimer;

namespace journalviewer {

class JournalEventsTable;

class JournalViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    JournalViewerWindow(const std::string& programFolder, int instrumentIndex, QWidget* parent = nullptr);

    const JournalViewerModel& model() const { return model_; }
    // The bytes read in one step of the event loop; a test makes them few to see the steps.
    void setLoadStepBytes(std::size_t bytes) { model_.setLoadStepBytes(bytes); }

public slots:
    // F5 and the watchers: the days listed again, the chosen day followed.
    void Refresh();
    void chooseDay(int row);

private:
    void showDays();
    void showRows();
    void loadStep();
    void followSoon();
    void watch();

    JournalViewerModel model_;
    QListWidget* ListDays_ = nullptr;
    QTableView* TableEvents_ = nullptr;
    JournalEventsTable* events_ = nullptr;
    QLabel* StatusText_ = nullptr;
    QTimer* loadTimer_ = nullptr;
    QTimer* followTimer_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    std::uint64_t widthsOf_ = 0;   // the generation of lines the column widths were taken from
    std::uint64_t readWhole_ = 0;  // the generation of lines last read to its end
};

}  // namespace journalviewer
