#pragma once
// The journal viewer's window: the instrument's days on the left, newest first, the chosen
// day's events on the right. F5 reads the journal again. Everything shown comes from the model.

#include <QMainWindow>

#include <string>

#include "journalviewer/JournalViewerModel.h"

class QLabel;
class QListWidget;
class QTableWidget;

namespace journalviewer {

class JournalViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    JournalViewerWindow(const std::string& programFolder, int instrumentIndex, QWidget* parent = nullptr);

    const JournalViewerModel& model() const { return model_; }

public slots:
    void Refresh();
    void ChooseDay(int row);

private:
    void showDays();
    void showRows();

    JournalViewerModel model_;
    QListWidget* ListDays_ = nullptr;
    QTableWidget* TableEvents_ = nullptr;
    QLabel* StatusText_ = nullptr;
};

}  // namespace journalviewer
