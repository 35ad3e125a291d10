/*
 * Shows a prepared report's pages in a modal window driven by a PreviewModel, which holds the
 * current page, zoom, last search match and page settings. TPreviewForm builds a toolbar of
 * actions, a page navigator and a scroll area holding a PreviewPageView. Each command changes the
 * model and then calls updateView. updateView brings the page field, navigator row, enabled states
 * and zoom label in line without their signals reaching the model again, and resizes the page
 * view. The page view paints the model's current page, its margins and the match.
 * TPreviewToolsForm edits the page range and margin setting the form hands back to the model.
 */
#include "printing/app/PreviewForm.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "printing/job/PrintingTexts.h"
#include "printing/render/PagePainter.h"
#include "qtsupport/CommandLook.h"
#include "qtsupport/QtText.h"

namespace printing {

using qtsupport::qs;

namespace {

// Room around the sheet inside the scroll area, pixels.
constexpr int kSheetMargin = 10;

}  // namespace

PreviewPageView::PreviewPageView(const engine::PreviewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("PageView"));
}

// At a logical resolution of 96 dpi, kUnitsPerInch layout units span 96 pixels; the zoom is not
// part of this figure.
double PreviewPageView::pixelsPerUnit() const { return logicalDpiX() / engine::kUnitsPerInch; }

void PreviewPageView::refit() {
    const engine::PreparedPage* page = model_.currentPage();
    const double scale = model_.zoom() * pixelsPerUnit();
    // The sheet is rounded up to whole pixels so its last partial column still lies inside the
    // widget. The widget is the sheet plus kSheetMargin on each side, so an 800 by 1131 pixel
    // sheet gives an 820 by 1151 widget.
    const QSize sheet = page ? QSize(static_cast<int>(std::ceil(page->widthUnits() * scale)),
                                     static_cast<int>(std::ceil(page->heightUnits() * scale)))
                             : QSize();
    setFixedSize(sheet + QSize(2 * kSheetMargin, 2 * kSheetMargin));
    // setFixedSize alone need not repaint when the size stays the same (a page change at the same
    // zoom), hence the explicit update.
    update();
}

void PreviewPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().dark());
    const engine::PreparedPage* page = model_.currentPage();
    if (!page) return;
    painter.translate(kSheetMargin, kSheetMargin);
    // Layout units to pixels: the zoom here, the screen's resolution in the page painter.
    painter.scale(model_.zoom(), model_.zoom());
    // The painter is already scaled by the zoom, so the sheet is given in pixels at zoom 1; at
    // zoom 2 it covers twice as many screen pixels.
    painter.fillRect(QRectF(0, 0, page->widthUnits() * pixelsPerUnit(), page->heightUnits() * pixelsPerUnit()),
                     Qt::white);
    // pictures_ serves one page only. When another page is painted it starts empty, so
    // paintPreparedPageOn never gets those gathered for a different page.
    if (page != picturesPage_) {
        pictures_ = {};
        picturesPage_ = page;
    }
    render::paintPreparedPageOn(painter, *page, false, &pictures_);
    const double k = pixelsPerUnit();
    if (model_.pageSettings().showMargins) {
        // The margins as the layout has them, a dashed line inside the sheet's edges.
        const engine::PageFormat& f = page->format;
        // The margins are kept in millimetres, and 25.4 millimetres make an inch.
        const double unitsPerMm = engine::kUnitsPerInch / 25.4;
        const bool turned = f.orientation == engine::Orientation::Landscape;
        // On a landscape page the sheet is turned, so each margin moves one side round. With
        // leftMargin 20 and topMargin 10, the dashed line sits 10 mm from the drawn left edge.
        const double left = (turned ? f.topMargin : f.leftMargin) * unitsPerMm;
        const double top = (turned ? f.rightMargin : f.topMargin) * unitsPerMm;
        const double right = (turned ? f.bottomMargin : f.rightMargin) * unitsPerMm;
        const double bottom = (turned ? f.leftMargin : f.bottomMargin) * unitsPerMm;
        // A pen width of 0 is cosmetic: one device pixel thick at any zoom.
        painter.setPen(QPen(Qt::gray, 0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(left * k, top * k, (page->widthUnits() - left - right) * k,
                                (page->heightUnits() - top - bottom) * k));
    }
    // The match is drawn only while its page is the one shown. Its box is in layout units; k turns
    // them into pixels, and the painter adds the zoom.
    if (const auto& match = model_.match(); match && match->page == model_.page()) {
        painter.setPen(QPen(Qt::blue, 0));
        painter.setBrush(QColor(0, 0, 255, 40));
        painter.drawRect(QRectF(match->box.left * k, match->box.top * k, match->box.width * k, match->box.height * k));
    }
}

TPreviewForm::TPreviewForm(const engine::PreparedReport& report, bool printButton, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      model_(report) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(qs(texts::kPreviewCaption));
    setModal(true);
    // The preview opens maximised and modal; exec in QtReportPreview::show blocks until it is
    // closed.
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    // Icons with their hints: the commands fit beside the find field and the page number on a
    // screen 1024 pixels wide.
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(bar);

    // Without a printer there is no print action at all, rather than a disabled one.
    if (printButton)
        bar->addAction(addButton("PrintB", texts::kPreviewPrint, QKeySequence::Print,
                                 {"document-print", QStyle::SP_FileIcon}, &TPreviewForm::printBClick));
    // Enabled once the prepared-report file is given (setReportFiles).
    open_ = addButton("OpenB", texts::kPreviewOpen, QKeySequence::Open, {"document-open", QStyle::SP_DialogOpenButton},
                      &TPreviewForm::openBClick);
    save_ = addButton("SaveB", texts::kPreviewSave, QKeySequence::Save, {"document-save", QStyle::SP_DialogSaveButton},
                      &TPreviewForm::saveBClick);
    // Both file actions stay disabled until setReportFiles supplies the matching function.
    open_->setEnabled(false);
    save_->setEnabled(false);
    bar->addAction(open_);
    bar->addAction(save_);
    bar->addSeparator();
    findEdit_ = new QLineEdit(bar);
    findEdit_->setObjectName(QStringLiteral("FindE"));
    findEdit_->setPlaceholderText(qs(texts::kPreviewFindPlaceholder));
    findEdit_->setMaximumWidth(200);
    connect(findEdit_, &QLineEdit::returnPressed, this, [this] { findBClick(); });
    bar->addWidget(findEdit_);
    bar->addAction(addButton("FindB", texts::kPreviewFind, QKeySequence::FindNext,
                             {"edit-find", QStyle::SP_FileDialogContentsView}, &TPreviewForm::findBClick));
    bar->addSeparator();
    zoomOut_ = addButton("ZoomMinusB", texts::kPreviewZoomOut, QKeySequence::ZoomOut,
                         {"zoom-out", QStyle::SP_ArrowDown}, &TPreviewForm::zoomMinusBClick);
    bar->addAction(zoomOut_);
    zoomLabel_ = new QLabel(bar);
    zoomLabel_->setObjectName(QStringLiteral("ZoomL"));
    bar->addWidget(zoomLabel_);
    zoomIn_ = addButton("ZoomPlusB", texts::kPreviewZoomIn, QKeySequence::ZoomIn, {"zoom-in", QStyle::SP_ArrowUp},
                        &TPreviewForm::zoomPlusBClick);
    bar->addAction(zoomIn_);
    bar->addAction(addButton("PageWidthB", texts::kPreviewPageWidth, QKeySequence(),
                             {"zoom-fit-width", QStyle::SP_TitleBarMaxButton}, &TPreviewForm::pageWidthBClick));
    bar->addAction(addButton("WholePageB", texts::kPreviewWholePage, QKeySequence(),
                             {"zoom-fit-best", QStyle::SP_TitleBarNormalButton}, &TPreviewForm::wholePageBClick));
    bar->addSeparator();
    first_ = addButton("FirstB", texts::kPreviewFirst, QKeySequence(Qt::CTRL | Qt::Key_Home),
                       {"go-first", QStyle::SP_MediaSkipBackward}, &TPreviewForm::firstBClick);
    prior_ = addButton("PriorB", texts::kPreviewPrior, QKeySequence(Qt::Key_PageUp),
                       {"go-previous", QStyle::SP_ArrowBack}, &TPreviewForm::priorBClick);
    bar->addAction(first_);
    bar->addAction(prior_);
    pageEdit_ = new QSpinBox(bar);
    pageEdit_->setObjectName(QStringLiteral("PageE"));
    // With no pages the range is 0 to 0, so the field shows 0. Otherwise it runs from 1 to the
    // page count.
    pageEdit_->setRange(std::min(1, model_.pageCount()), model_.pageCount());
    // The field is one-based; updateView blocks this signal while it sets the value, so only a
    // person's change moves the model.
    connect(pageEdit_, &QSpinBox::valueChanged, this, [this](int number) { pageEChange(number); });
    bar->addWidget(pageEdit_);
    pageCount_ = new QLabel(qs(texts::kPreviewPageOf) + QString::number(model_.pageCount()), bar);
    pageCount_->setObjectName(QStringLiteral("PageCountL"));
    bar->addWidget(pageCount_);
    next_ = addButton("NextB", texts::kPreviewNext, QKeySequence(Qt::Key_PageDown),
                      {"go-next", QStyle::SP_ArrowForward}, &TPreviewForm::nextBClick);
    last_ = addButton("LastB", texts::kPreviewLast, QKeySequence(Qt::CTRL | Qt::Key_End),
                      {"go-last", QStyle::SP_MediaSkipForward}, &TPreviewForm::lastBClick);
    bar->addAction(next_);
    bar->addAction(last_);
    bar->addSeparator();
    navigatorButton_ = addButton("NavigatorB", texts::kPreviewNavigator, QKeySequence(),
                                 {"view-list", QStyle::SP_FileDialogListView}, &TPreviewForm::navigatorBClick);
    navigatorButton_->setCheckable(true);
    navigatorButton_->setChecked(true);
    bar->addAction(navigatorButton_);
    bar->addAction(addButton("ToolsB", texts::kPreviewTools, QKeySequence(),
                             {"preferences-system", QStyle::SP_FileDialogDetailedView}, &TPreviewForm::toolsBClick));
    bar->addSeparator();
    bar->addAction(addButton("CancelB", texts::kPreviewClose, QKeySequence(),
                             {"window-close", QStyle::SP_DialogCloseButton}, &QDialog::reject));

    auto* split = new QSplitter(Qt::Horizontal, this);
    navigator_ = new QListWidget(split);
    navigator_->setObjectName(QStringLiteral("NavigatorL"));
    navigator_->setSelectionMode(QAbstractItemView::SingleSelection);
    // currentRowChanged also fires with -1 when the list is emptied; navigatorChange ignores that
    // row, and fillNavigator blocks the signal.
    connect(navigator_, &QListWidget::currentRowChanged, this, [this](int row) { navigatorChange(row); });
    area_ = new QScrollArea(split);
    area_->setObjectName(QStringLiteral("PageArea"));
    area_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    area_->setBackgroundRole(QPalette::Dark);
    page_ = new PreviewPageView(model_, area_);
    area_->setWidget(page_);
    split->addWidget(navigator_);
    split->addWidget(area_);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // The navigator starts as wide as a page item with a five-digit number plus 40 pixels. The
    // page area takes the rest, as it alone stretches.
    split->setSizes({navigator_->fontMetrics().horizontalAdvance(QStringLiteral("Страница 00000")) + 40, 1});
    layout->addWidget(split, 1);
    fillNavigator();

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusL"));
    layout->addWidget(status_);
    // Runs last, since it touches the page field, navigator, actions, zoom label and page view,
    // which all have to exist by now.
    updateView();
}

// Returns the action without placing it; the caller adds it to the bar. The tooltip shows the text
// with its shortcut, an empty key sets no shortcut, and a null click connects nothing.
QAction* TPreviewForm::addButton(const char* name, std::string_view text, const QKeySequence& key, ButtonIcon icon,
                                 void (TPreviewForm::*click)()) {
    auto* action = new QAction(qtsupport::themeIcon(icon.theme, icon.fallback, *style()), qs(text), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(qtsupport::commandHint(qs(text), key));
    if (!key.isEmpty()) action->setShortcut(key);
    if (click) connect(action, &QAction::triggered, this, [this, click] { (this->*click)(); });
    return action;
}

void TPreviewForm::printBClick() {
    // print_ comes from setPrintHandler; while none is set the button does nothing.
    if (print_) print_();
}

void TPreviewForm::setReportFiles(ReportFiles files) {
    files_ = std::move(files);
    // Each button is enabled only when its function is present, so files with only save leave Open
    // disabled.
    open_->setEnabled(static_cast<bool>(files_.load));
    save_->setEnabled(static_cast<bool>(files_.save));
}

namespace {

// The prepared-report file's name chosen in the program's own file dialog; empty when the
// operator cancelled.
std::string chooseReportFile(QWidget* parent, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    // Qt's own dialog rather than the platform's, so it looks and behaves the same wherever the
    // program runs.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(qs(texts::kPreviewFileFilter));
    // A typed name without a suffix gets ".fp3" added.
    dialog.setDefaultSuffix(QStringLiteral("fp3"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return qtsupport::utf8(dialog.selectedFiles().constFirst());
}

}  // namespace

void TPreviewForm::openBClick() {
    if (!files_.load) return;
    const std::string path = chooseReportFile(this, QFileDialog::AcceptOpen);
    if (path.empty()) return;
    // The file is read into a separate report first, so a failed read leaves the model and view
    // exactly as they were.
    engine::PreparedReport loaded;
    const base::Result read = files_.load(path, loaded);
    if (!read) {
        QMessageBox::critical(this, qs(texts::kCaptionError), qs(read.errorString()));
        return;
    }
    // After a successful read, the navigator, the page range, the page-count label and the status
    // line are rebuilt for the new report; the status line may still hold a "not found" from
    // before.
    model_.load(std::move(loaded));
    fillNavigator();
    pageEdit_->setRange(std::min(1, model_.pageCount()), model_.pageCount());
    pageCount_->setText(qs(texts::kPreviewPageOf) + QString::number(model_.pageCount()));
    status_->clear();
    updateView();
}

void TPreviewForm::saveBClick() {
    if (!files_.save) return;
    const std::string path = chooseReportFile(this, QFileDialog::AcceptSave);
    if (path.empty()) return;
    // Saves the report the model holds now, which may be one opened through Open rather than the
    // one the preview started with.
    const base::Result written = files_.save(model_.report(), path);
    if (!written) QMessageBox::critical(this, qs(texts::kCaptionError), qs(written.errorString()));
}

void TPreviewForm::findBClick() {
    const std::string text = qtsupport::utf8(findEdit_->text());
    // Searching for nothing is not sent to the model; the cursor is put in the field instead.
    if (text.empty()) {
        findEdit_->setFocus();
        return;
    }
    const std::optional<engine::PreviewModel::Match> found = model_.find(text);
    status_->setText(found ? QString() : qs(texts::kPreviewNotFound));
    // updateView runs whether or not anything was found, so the controls and view follow whatever
    // page the model now shows.
    updateView();
    if (found) {
        const double k = model_.zoom() * page_->pixelsPerUnit();
        // ensureVisible takes a centre and half-extents in widget pixels, the sheet starting
        // kSheetMargin in. With left 100, width 40 and k 2, x is 240 + 10 = 250 and the x margin
        // 40 + 10 = 50.
        area_->ensureVisible(static_cast<int>((found->box.left + found->box.width / 2) * k) + kSheetMargin,
                             static_cast<int>((found->box.top + found->box.height / 2) * k) + kSheetMargin,
                             static_cast<int>(found->box.width * k / 2) + kSheetMargin,
                             static_cast<int>(found->box.height * k / 2) + kSheetMargin);
    }
}

void TPreviewForm::zoomPlusBClick() {
    model_.zoomIn();
    updateView();
}

void TPreviewForm::zoomMinusBClick() {
    model_.zoomOut();
    updateView();
}

QSizeF TPreviewForm::viewportUnits() const {
    // The free room is given in layout units at zoom 1, dividing by pixels per unit only, so
    // fitWidth and fitPage can work out a zoom from it.
    const QSize room = area_->viewport()->size() - QSize(2 * kSheetMargin, 2 * kSheetMargin);
    const double k = page_->pixelsPerUnit();
    return {room.width() / k, room.height() / k};
}

void TPreviewForm::pageWidthBClick() {
    // Room for the vertical scroll bar the page then needs.
    model_.fitWidth(viewportUnits().width() - area_->verticalScrollBar()->sizeHint().width() / page_->pixelsPerUnit());
    updateView();
}

void TPreviewForm::wholePageBClick() {
    const QSizeF room = viewportUnits();
    model_.fitPage(room.width(), room.height());
    updateView();
}

void TPreviewForm::firstBClick() {
    model_.first();
    updateView();
}

void TPreviewForm::priorBClick() {
    model_.prior();
    updateView();
}

void TPreviewForm::nextBClick() {
    model_.next();
    updateView();
}

void TPreviewForm::lastBClick() {
    model_.last();
    updateView();
}

void TPreviewForm::pageEChange(int number) {
    // The field counts from 1 and the model from 0: field value 3 goes to page index 2.
    model_.goTo(number - 1);
    updateView();
}

void TPreviewForm::fillNavigator() {
    // Blocked, so clearing and refilling the list does not report row changes that would move the
    // model.
    const QSignalBlocker block(navigator_);
    navigator_->clear();
    for (int p = 1; p <= model_.pageCount(); ++p)
        navigator_->addItem(qs(texts::kPreviewPageItem) + QString::number(p));
}

void TPreviewForm::navigatorBClick() { navigator_->setVisible(navigatorButton_->isChecked()); }

void TPreviewForm::navigatorChange(int row) {
    // -1 means no row is current, as after the list is cleared; there is no page to go to.
    if (row < 0) return;
    model_.goTo(row);
    updateView();
}

void TPreviewForm::setPageSettings(const engine::PreviewModel::PageSettings& settings) {
    model_.setPageSettings(settings);
    // Page settings change only what is drawn, not the sheet's size, so a repaint is enough and no
    // refit is needed.
    page_->update();
}

void TPreviewForm::toolsBClick() {
    // The tools dialog starts from the current settings, which are applied only on OK; Cancel
    // leaves the model untouched.
    TPreviewToolsForm tools(model_.pageSettings(), model_.pageCount(), this);
    if (tools.exec() == QDialog::Accepted) setPageSettings(tools.settings());
}

TPreviewToolsForm::TPreviewToolsForm(const engine::PreviewModel::PageSettings& settings, int pageCount, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PreviewToolsForm"));
    setWindowTitle(qs(texts::kPreviewToolsCaption));
    setModal(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(qs(texts::kPreviewPrintPages), this), 0, 0, 1, 4);
    allPages_ = new QRadioButton(qs(texts::kPreviewAllPages), this);
    allPages_->setObjectName(QStringLiteral("AllPagesRB"));
    somePages_ = new QRadioButton(qs(texts::kPreviewPagesFrom), this);
    somePages_->setObjectName(QStringLiteral("SomePagesRB"));
    from_ = new QSpinBox(this);
    from_->setObjectName(QStringLiteral("FromE"));
    to_ = new QSpinBox(this);
    to_->setObjectName(QStringLiteral("ToE"));
    // At least 1, so both fields keep a valid range even for a report with no pages.
    const int pages = std::max(1, pageCount);
    for (QSpinBox* box : {from_, to_})
        box->setRange(1, pages);
    // A firstPage of 0 with a negative lastPage, an open end, means all pages; any other pair
    // checks the page-range button.
    const bool all = settings.firstPage == 0 && settings.lastPage < 0;
    (all ? allPages_ : somePages_)->setChecked(true);
    from_->setValue(settings.firstPage + 1);
    // An open end shows the last page in the "to" field.
    to_->setValue(settings.lastPage < 0 ? pages : settings.lastPage + 1);
    grid->addWidget(allPages_, 1, 0, 1, 4);
    grid->addWidget(somePages_, 2, 0);
    grid->addWidget(from_, 2, 1);
    grid->addWidget(new QLabel(qs(texts::kPreviewPagesTo), this), 2, 2);
    grid->addWidget(to_, 2, 3);
    margins_ = new QCheckBox(qs(texts::kPreviewShowMargins), this);
    margins_->setObjectName(QStringLiteral("MarginsCB"));
    margins_->setChecked(settings.showMargins);
    grid->addWidget(margins_, 3, 0, 1, 4);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(qs(texts::kPreviewOk), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("OkB"));
    buttons->addButton(qs(texts::kPreviewCancel), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelB"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 4, 0, 1, 4);
}

engine::PreviewModel::PageSettings TPreviewToolsForm::settings() const {
    engine::PreviewModel::PageSettings s;
    if (somePages_->isChecked()) {
        s.firstPage = from_->value() - 1;
        // A "to" below "from" is raised to it: from 5 to 3 gives firstPage 4 and lastPage 4. With
        // all pages checked, the range stays as a default PageSettings has it.
        s.lastPage = std::max(from_->value(), to_->value()) - 1;
    }
    s.showMargins = margins_->isChecked();
    return s;
}

void TPreviewForm::updateView() {
    {
        // Blocked, so setting the field does not call pageEChange, which would call goTo and
        // updateView again.
        const QSignalBlocker block(pageEdit_);
        pageEdit_->setValue(model_.page() + 1);
    }
    {
        const QSignalBlocker block(navigator_);
        navigator_->setCurrentRow(model_.page());
    }
    first_->setEnabled(model_.canGoBack());
    prior_->setEnabled(model_.canGoBack());
    next_->setEnabled(model_.canGoForward());
    last_->setEnabled(model_.canGoForward());
    zoomIn_->setEnabled(model_.canZoomIn());
    zoomOut_->setEnabled(model_.canZoomOut());
    // The zoom factor as a whole percentage: 1.25 shows "125%", and 0.333 shows "33%".
    zoomLabel_->setText(QString::number(std::lround(model_.zoom() * 100)) + QStringLiteral("%"));
    // Refitting comes last, so the widget's size follows the page and zoom the model has after the
    // command.
    page_->refit();
}

}  // namespace printing
