#pragma once
// The window of a start without a job: it says that there is nothing to print.

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace printing {

class TMainForm : public QWidget {
public:
    explicit TMainForm(QWidget* parent = nullptr);

    // Centres the window on the screen it opens on.
    void showCentred();

    QLabel* Label1;
    QPushButton* Button1;

    void Button1Click();
};

}  // namespace printing
