#include "printing/app/MainForm.h"

#include <QFont>
#include <QScreen>

#include "printing/job/PrintingTexts.h"
#include "qtsupport/QtText.h"

namespace printing {

using qtsupport::qs;

namespace {

QFont tahoma(int pixels) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(qs(texts::kMainFormCaption));
    setFixedSize(417, 136);  // a dialog border: the size cannot change
    setFont(tahoma(11));

    Label1 = new QLabel(qs(texts::kNoDataText), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 0, 417, 136);  // fills the client area
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setFont(tahoma(32));

    Button1 = new QPushButton(qs(texts::kCloseButton), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(160, 96, 75, 25);
    Button1->raise();
    Button1->setFocus();  // first in the tab order, the only control that takes focus
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TMainForm::showCentred() {
    show();
    // The frame is known once the window is shown; the whole frame is centred.
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TMainForm::Button1Click() { close(); }

}  // namespace printing
