/*
 * Builds the About dialog, a fixed-size modal window with widgets at fixed positions: a drawn
 * picture, raised navy labels for the title, version and date, address lines, clickable link
 * labels and an OK button. The constructor lays out the widgets and then calls FormCreate, which
 * replaces the placeholder version and date texts and restores the saved placement when the
 * program has a state image. Every way of closing passes through done, which saves the placement
 * once. A clicked link reports its index, and the matching target goes to the opener, which is the
 * desktop's URL handler unless one is given.
 */
#include "measurement/ui/TForm_About.h"

#include <cmath>

#include <QDesktopServices>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>

#include "measurement/core/windows/AboutTexts.h"
#include "measurement/core/windows/FormPlacement.h"
#include "measurement/ui/FormPlacementQt.h"
#include "qtsupport/QtText.h"

namespace measurement {

using qtsupport::qs;

namespace {

const QColor kNavy(0, 0, 128);

// The program's picture: a helium chromatogram on a grid, drawn rather than stored.
QPixmap programPicture() {
    // Same size as the image label, so the scaled contents are drawn at their own size.
    QPixmap pix(201, 181);
    pix.fill(QColor(250, 250, 245));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(205, 215, 230), 1));
    // Grid lines every 20 px across and every 15 px down, inside the axes that meet at (10, 160).
    for (int x = 10; x < 201; x += 20)
        p.drawLine(x, 10, x, 160);
    for (int y = 10; y <= 160; y += 15)
        p.drawLine(10, y, 195, y);
    p.setPen(QPen(kNavy, 1.5));
    p.drawLine(10, 160, 195, 160);
    p.drawLine(10, 10, 10, 160);
    // Gaussian peaks at the retention times of a small mixture.
    struct Peak {
        double at, height, width;
    } const peaks[] = {{38, 120, 4}, {62, 60, 5}, {95, 135, 6}, {128, 40, 5}, {160, 85, 7}};
    QPainterPath trace;
    // Each column is the baseline 158 minus the sum of all peaks; at x=95 the third peak adds its
    // full 135 and the others almost nothing, so y is about 23.
    for (int x = 10; x <= 195; ++x) {
        double y = 158;
        for (const Peak& pk : peaks) {
            const double d = (x - pk.at) / pk.width;
            y -= pk.height * std::exp(-0.5 * d * d);
        }
        // The first column starts the path and every later one extends it.
        if (x == 10)
            trace.moveTo(x, y);
        else
            trace.lineTo(x, y);
    }
    p.setPen(QPen(QColor(180, 20, 20), 2));
    p.drawPath(trace);
    p.setPen(kNavy);
    QFont f("Arial");
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 163, 201, 18), Qt::AlignCenter, "He");
    return pix;
}

// Navy bold text standing out of the face, as the labels of this window are drawn.
QLabel* raisedLabel(QWidget* parent, const char* name, int pixelSize, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont f("MS Sans Serif");
    f.setPixelSize(pixelSize);
    f.setBold(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kNavy);
    label->setPalette(pal);
    auto* raise = new QGraphicsDropShadowEffect(label);
    // With no blur, a grey copy offset by 1 px gives a hard edge that makes the text look raised.
    raise->setBlurRadius(0);
    raise->setOffset(1, 1);
    raise->setColor(QColor(128, 128, 128));
    label->setGraphicsEffect(raise);
    label->setGeometry(place);
    return label;
}

QFrame* bevelLine(QWidget* parent, const char* name, const QRect& place) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(place);
    return line;
}

}  // namespace

// An empty opener is replaced by one that opens the URL with the desktop's handler.
TForm_About::TForm_About(ProgramContext& ctx, QWidget* parent, LinkOpener opener)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ctx_(ctx),
      opener_(opener ? std::move(opener)
                     : LinkOpener([](const std::string& url) { QDesktopServices::openUrl(QUrl(qs(url))); })) {
    setObjectName("Form_About");
    setWindowTitle(qs(about::kCaption));
    setModal(true);
    setFixedSize(548, 339);
    setPalette(QPalette(palette().color(QPalette::Button)));
    setAutoFillBackground(true);
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);

    auto* image = new QLabel(this);
    image->setObjectName("Image1");
    image->setGeometry(8, 12, 201, 181);
    image->setScaledContents(true);
    image->setPixmap(programPicture());

    QLabel* title = raisedLabel(this, "LMDLabel1", 19, QRect(280, 12, 211, 27));
    title->setText(qs(about::kProgramTitle));
    LMDLabelVersion_ = raisedLabel(this, "LMDLabelVersion", 11, QRect(220, 44, 90, 16));
    // Placeholder texts until FormCreate sets the real version and date.
    LMDLabelVersion_->setText("1.0");
    LMDLabelDate_ = raisedLabel(this, "LMDLabelDate", 11, QRect(468, 44, 74, 16));
    LMDLabelDate_->setText("01.01.2000");

    // Contact block: the address lines beside the picture, the links between the separators.
    int y = 80;
    int n = 0;
    // Address lines are stacked 20 px apart from y=80, so the third sits at y=120.
    for (std::string_view line : about::kAddressLines) {
        auto* label = new QLabel(qs(line), this);
        label->setObjectName(QString("LabelAddress%1").arg(++n));
        label->setGeometry(220, y, 320, 16);
        y += 20;
    }
    // The loop takes each link's place by its index, so kLinks may hold at most these four
    // entries.
    const QRect linkPlaces[] = {{220, 150, 320, 16}, {220, 176, 320, 16}, {8, 252, 260, 16}, {280, 252, 260, 16}};
    for (int i = 0; i < static_cast<int>(about::kLinks.size()); ++i) {
        const about::AboutLink& link = about::kLinks[static_cast<std::size_t>(i)];
        auto* label = new QLabel(this);
        label->setObjectName(qs(link.objectName));
        const QString caption = qs(link.caption);
        // The href carries only the link's index, and the slot uses the captured i. The caption is
        // escaped so it shows as plain text.
        label->setText(QString("<a href=\"%1\">%2</a>").arg(i).arg(caption.toHtmlEscaped()));
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setCursor(Qt::PointingHandCursor);
        label->setGeometry(linkPlaces[i]);
        connect(label, &QLabel::linkActivated, this, [this, i](const QString&) { linkLabelClick(i); });
    }

    bevelLine(this, "Bevel3", QRect(4, 244, 537, 2));
    bevelLine(this, "Bevel2", QRect(4, 300, 537, 2));

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("ButtonOK");
    ok->setGeometry(468, 308, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TForm_About::ButtonOKClick);

    FormCreate();
}

void TForm_About::FormCreate() {
    LMDLabelVersion_->setText(qs(about::versionLabelText()));
    LMDLabelDate_->setText(qs(about::dateLabelText()));
    // With no state image the dialog keeps the position Qt gives it.
    if (ctx_.StateImage) RestoreFormPlacement(*this, *ctx_.StateImage, kPlacementAbout, false);
}

void TForm_About::FormClose() {
    if (ctx_.StateImage) SaveFormPlacement(*this, *ctx_.StateImage, kPlacementAbout);
}

void TForm_About::done(int result) {
    // Every way of closing passes here: the OK button, Escape and the close box.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void TForm_About::ButtonOKClick() { accept(); }

void TForm_About::linkLabelClick(int link) {
    // Indices outside kLinks are ignored, and nothing is opened.
    if (link < 0 || link >= static_cast<int>(about::kLinks.size())) return;
    opener_(about::linkTarget(about::kLinks[static_cast<std::size_t>(link)]));
}

}  // namespace measurement
