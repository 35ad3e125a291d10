/*
 * Builds and runs the settings dialog. A tree of four captions on the left picks which one of four
 * tab pages is visible. On creation, each page's check boxes, edits, spin boxes and memos are
 * filled from the stored settings. Values come in through LoadSettings and go back out through
 * controlValues, which copies every control into a SettingsValues that starts from paths_, the
 * full file paths held while the dialog is open. Leaving a page through the tree, or pressing OK
 * on the general or calibration page, runs the core page check first and keeps the user on that
 * page when the check reports a message.
 */
#include "measurement/ui/TForm_Property.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/windows/FormPlacement.h"
#include "measurement/core/windows/SettingsRules.h"
#include "measurement/ui/FormPlacementQt.h"
#include "measurement/ui/TypedKey.h"
#include "qtsupport/QtText.h"

namespace measurement {

using qtsupport::qs;
using qtsupport::utf8;

namespace {

// These captions serve both the tree rows and the tab titles, in the same order, so a tree row
// index, a tab index and a SettingsPage value all name the same page. The casts in showPage,
// currentPage and onTreeMoved depend on that order.
const char* const kPageCaptions[] = {"Общие настройки", "Контроль измерений", "Контроль градуировки",
                                     "Контроль точности измерений"};
// Object names of the four tab pages, indexed the same way as kPageCaptions.
const char* const kPageNames[] = {"Tab_General", "Tab_Calc", "Tab_Grad", "Tab_Accuracy"};

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(qs(caption), parent);
    box->setObjectName(name);
    return box;
}

QGroupBox* groupBox(QWidget* parent, const char* caption) { return new QGroupBox(qs(caption), parent); }

// File edits are read-only, so their text changes only through LoadSettings or chooseFile. This
// keeps what they show in step with the full paths kept in paths_.
QLineEdit* fileEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

QToolButton* fileButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText("...");
    return button;
}

// The layout is created without a parent; it gets its owner when it is added to a parent layout or
// set on a widget, as every caller here does.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* layout = new QHBoxLayout;
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return layout;
}

// A read-only number edit with its up-down, 4..8 without wrap.
QSpinBox* roundingUpDown(QWidget* parent, const char* upDownName, const char* editName) {
    auto* upDown = new QSpinBox(parent);
    upDown->setObjectName(upDownName);
    upDown->setRange(kMinNumDigit, kMaxNumDigit);
    upDown->setWrapping(false);
    upDown->setValue(kMinNumDigit);
    // The spin box's inner line edit is looked up among its children so it can carry its own
    // object name and refuse typing. Values then change only through the arrows, within the range.
    // If no inner edit is found, the name and the read-only flag are simply skipped.
    if (auto* edit = upDown->findChild<QLineEdit*>()) {
        edit->setObjectName(editName);
        edit->setReadOnly(true);
    }
    return upDown;
}

QPlainTextEdit* memo(QWidget* parent, const char* name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    // The scroll bar is always shown, so the memo's width does not jump when the text grows past
    // one screen.
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return m;
}

QLabel* label(const char* text, QWidget* parent) { return new QLabel(qs(text), parent); }

// The " Настройки отчета " box of a control page: the source-data check box (where the
// page has one) above the rounding up-down.
QGroupBox* reportGroup(QWidget* page, QCheckBox** beginData, const char* beginDataName, QSpinBox** upDown,
                       const char* upDownName, const char* editName) {
    QGroupBox* report = groupBox(page, " Настройки отчета ");
    auto* rl = new QVBoxLayout(report);
    // A null beginData leaves the check box out, as the calibration page does. The upDown pointer
    // is always written, so it must not be null.
    if (beginData) {
        *beginData = checkBox(report, beginDataName, "Добавить таблицу исходных данных");
        rl->addWidget(*beginData);
    }
    *upDown = roundingUpDown(report, upDownName, editName);
    QHBoxLayout* digits = row({label("Округлять данные до", report), *upDown});
    digits->addStretch();
    rl->addLayout(digits);
    return report;
}

}  // namespace

// Widgets sit at fixed positions in a fixed-size window. Every handler is connected before
// FormCreate runs, so loading values into the controls goes through the same toggled and
// textChanged handlers as user input, except where LoadSettings blocks signals.
TForm_Property::TForm_Property(ProgramContext& ctx, ControlKind mainPage, MessageBoxSink& messages,
                               FileOpenDialog& files, MainWindowLink link, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ctx_(ctx),
      messages_(messages),
      files_(files),
      link_(std::move(link)) {
    setObjectName("Form_Property");
    setWindowTitle(qs(settingstexts::kCaption));
    setModal(true);
    setFixedSize(657, 348);
    setFont(QFont("MS Sans Serif"));

    TreeView_Property = new QTreeWidget(this);
    TreeView_Property->setObjectName("TreeView_Property");
    TreeView_Property->setHeaderHidden(true);
    TreeView_Property->setRootIsDecorated(false);
    TreeView_Property->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView_Property->setGeometry(8, 8, 185, 295);
    // Tree text is dark blue.
    QPalette treePalette = TreeView_Property->palette();
    treePalette.setColor(QPalette::Text, QColor(0, 0, 128));
    // The selection stays visible while the tree has no focus.
    treePalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         treePalette.color(QPalette::Active, QPalette::Highlight));
    treePalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         treePalette.color(QPalette::Active, QPalette::HighlightedText));
    TreeView_Property->setPalette(treePalette);
    // Items created with the tree as parent become top-level rows in creation order, so row i is
    // page i.
    for (const char* caption : kPageCaptions)
        new QTreeWidgetItem(TreeView_Property, {qs(caption)});

    PageControl_Property = new QTabWidget(this);
    PageControl_Property->setObjectName("PageControl_Property");
    PageControl_Property->setGeometry(200, 8, 449, 295);
    QWidget* pages[4];
    for (int i = 0; i < 4; ++i) {
        // Each page is created without a parent; addTab reparents it to the tab widget, which then
        // owns it.
        pages[i] = new QWidget;
        pages[i]->setObjectName(kPageNames[i]);
        PageControl_Property->addTab(pages[i], qs(kPageCaptions[i]));
    }

    // General page.
    {
        QWidget* page = pages[0];
        auto* layout = new QVBoxLayout(page);
        QGroupBox* settings = groupBox(page, " Настройки ");
        auto* sl = new QVBoxLayout(settings);
        CheckBox_GeneralBook = checkBox(settings, "CheckBox_GeneralBook", "Общая папка хроматограмм");
        CheckBox_Sound = checkBox(settings, "CheckBox_Sound", "Звуковой сигнал ошибок ввода");
        Edit_JournalKeep = new QLineEdit(settings);
        Edit_JournalKeep->setObjectName("Edit_JournalKeep");
        Edit_JournalKeep->setMaxLength(kJournalKeepMaxLength);
        Edit_JournalKeep->setMaximumWidth(60);
        // The dialog filters the journal edit's events, so key presses reach eventFilter before
        // the edit sees them.
        Edit_JournalKeep->installEventFilter(this);
        sl->addWidget(CheckBox_GeneralBook);
        sl->addWidget(CheckBox_Sound);
        QHBoxLayout* keep = row({label("Хранить журнал, дни ", settings), Edit_JournalKeep});
        keep->addStretch();
        sl->addLayout(keep);
        layout->addWidget(settings);

        QGroupBox* print = groupBox(page, " Настройки печати ");
        auto* pl = new QVBoxLayout(print);
        CheckBox_SimplePrint = checkBox(print, "CheckBox_SimplePrint", "Упрощенная печать");
        CheckBox_BegProt = checkBox(print, "CheckBox_BegProt", "Заголовок протокола");
        Edit_FileBeg = fileEdit(print, "Edit_FileBeg");
        SpeedButton_Beg = fileButton(print, "SpeedButton_Beg");
        CheckBox_EndProt = checkBox(print, "CheckBox_EndProt", "Окончание протокола");
        Edit_FileEnd = fileEdit(print, "Edit_FileEnd");
        SpeedButton_End = fileButton(print, "SpeedButton_End");
        pl->addWidget(CheckBox_SimplePrint);
        pl->addLayout(row({CheckBox_BegProt, Edit_FileBeg, SpeedButton_Beg}));
        pl->addLayout(row({CheckBox_EndProt, Edit_FileEnd, SpeedButton_End}));
        layout->addWidget(print);
        layout->addStretch();
    }
    // Measurement control page.
    {
        QWidget* page = pages[1];
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(reportGroup(page, &CheckBox_BeginDataCalc, "CheckBox_BeginDataCalc", &UpDown_Calc,
                                      "UpDown_Calc", "Edit_NumDigitCalc"));
        CheckBox_CalcMVI =
            checkBox(page, "CheckBox_CalcMVI", "Контроль относительного расхождения измерений по методике");
        layout->addWidget(CheckBox_CalcMVI);
        ComboBox_NumChrom = new QComboBox(page);
        ComboBox_NumChrom->setObjectName("ComboBox_NumChrom");
        // LoadSettings sets and controlValues reads the item index, not its text, as numChrom. The
        // order of these three entries is therefore part of the stored setting.
        ComboBox_NumChrom->addItems({"согласно МВИ № 1-08", "2 хроматограммы", "1 хроматограмма"});
        QHBoxLayout* count = row({label("Число хроматограмм", page), ComboBox_NumChrom});
        count->addStretch();
        layout->addLayout(count);
        layout->addWidget(label("Комментарий", page));
        Memo_Calc = memo(page, "Memo_Calc");
        layout->addWidget(Memo_Calc);
    }
    // Calibration control page.
    {
        QWidget* page = pages[2];
        auto* layout = new QVBoxLayout(page);
        // The calibration page has no source-data check box, so both the pointer and the name are
        // null.
        layout->addWidget(reportGroup(page, nullptr, nullptr, &UpDown_Grad, "UpDown_Grad", "Edit_NumDigitGrad"));
        CheckBox_GradMVI = checkBox(page, "CheckBox_GradMVI", "Контроль СКО площади по методике");
        layout->addWidget(CheckBox_GradMVI);
        QGroupBox* met1 = groupBox(page, " Метод 1 ");
        Edit_Met1 = fileEdit(met1, "Edit_Met1");
        // The method edits are disabled as well as read-only, and nothing in this file enables
        // them again.
        Edit_Met1->setEnabled(false);
        SpeedButton_Met1 = fileButton(met1, "SpeedButton_Met1");
        met1->setLayout(row({Edit_Met1, SpeedButton_Met1}));
        QGroupBox* met2 = groupBox(page, " Метод 2 ");
        Edit_Met2 = fileEdit(met2, "Edit_Met2");
        Edit_Met2->setEnabled(false);
        SpeedButton_Met2 = fileButton(met2, "SpeedButton_Met2");
        met2->setLayout(row({Edit_Met2, SpeedButton_Met2}));
        QHBoxLayout* methods = new QHBoxLayout;
        methods->addWidget(met1);
        methods->addWidget(met2);
        layout->addLayout(methods);
        layout->addWidget(label("Комментарий", page));
        Memo_Grad = memo(page, "Memo_Grad");
        layout->addWidget(Memo_Grad);
    }
    // Accuracy control page.
    {
        QWidget* page = pages[3];
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(reportGroup(page, &CheckBox_BeginDataAccuracy, "CheckBox_BeginDataAccuracy", &UpDown_Accuracy,
                                      "UpDown_Accuracy", "Edit_NumDigitAccuracy"));
        layout->addWidget(label("Комментарий", page));
        Memo_Accuracy = memo(page, "Memo_Accuracy");
        layout->addWidget(Memo_Accuracy);
    }

    Button_OK = new QPushButton("ОК", this);
    Button_OK->setObjectName("Button_OK");
    // As the default button, OK is pressed when Enter is hit anywhere in the dialog.
    Button_OK->setDefault(true);
    Button_OK->setGeometry(486, 315, 75, 25);
    Button_Cancel = new QPushButton("Отмена", this);
    Button_Cancel->setObjectName("Button_Cancel");
    Button_Cancel->setGeometry(574, 315, 75, 25);

    connect(Button_OK, &QPushButton::clicked, this, &TForm_Property::Button_OKClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &TForm_Property::Button_CancelClick);
    connect(Edit_JournalKeep, &QLineEdit::textChanged, this, &TForm_Property::Edit_JournalKeepChange);
    connect(CheckBox_BegProt, &QCheckBox::toggled, this, &TForm_Property::CheckBox_BegProtClick);
    connect(CheckBox_EndProt, &QCheckBox::toggled, this, &TForm_Property::CheckBox_EndProtClick);
    // activated fires only on a user's choice, not on setCurrentIndex. Loading a value therefore
    // never rewrites the procedure check box.
    connect(ComboBox_NumChrom, qOverload<int>(&QComboBox::activated), this, &TForm_Property::ComboBox_NumChromChange);
    // Both print-file buttons share one handler and differ only in the file kind passed to it. The
    // method buttons below do the same, and all four end in chooseFile.
    connect(SpeedButton_Beg, &QToolButton::clicked, this, [this] { SpeedButton_BegClick(SettingsFile::TitleRtf); });
    connect(SpeedButton_End, &QToolButton::clicked, this, [this] { SpeedButton_BegClick(SettingsFile::EndRtf); });
    connect(SpeedButton_Met1, &QToolButton::clicked, this, [this] { SpeedButton_MetClick(SettingsFile::Method1); });
    connect(SpeedButton_Met2, &QToolButton::clicked, this, [this] { SpeedButton_MetClick(SettingsFile::Method2); });
    // Each lambda captures its own memo, so one limiting routine serves all three.
    for (QPlainTextEdit* m : {Memo_Calc, Memo_Grad, Memo_Accuracy})
        connect(m, &QPlainTextEdit::textChanged, this, [this, m] { limitMemo(m); });
    // currentItemChanged gives both the new row and the row being left, and onTreeMoved needs the
    // latter to check the page being left.
    connect(TreeView_Property, &QTreeWidget::currentItemChanged, this, &TForm_Property::onTreeMoved);

    FormCreate(mainPage);
}

void TForm_Property::FormCreate(ControlKind mainPage) {
    LoadSettings();
    // Every tab is hidden first and then only the page mapped from the main window's control kind
    // is shown, so exactly one tab is visible when the dialog opens.
    for (int i = 0; i < 4; ++i)
        showPage(static_cast<SettingsPage>(i), false);
    const SettingsPage page = pageForMainWindowPage(mainPage);
    showPage(page, true);
    {
        // Signals are blocked so the tree row is matched to the shown page without onTreeMoved
        // running a page check or showing a page again. The blocker ends with its scope.
        const QSignalBlocker block(TreeView_Property);
        TreeView_Property->setCurrentItem(TreeView_Property->topLevelItem(static_cast<int>(page)));
    }
    // Placement is restored only when a state image exists, under the same key that FormClose
    // saves to, so the window reopens where it was last closed.
    if (ctx_.StateImage) RestoreFormPlacement(*this, *ctx_.StateImage, kPlacementSettings, false);
}

void TForm_Property::FormClose() {
    if (ctx_.StateImage) SaveFormPlacement(*this, *ctx_.StateImage, kPlacementSettings);
}

void TForm_Property::done(int result) {
    // Every way of closing passes here: OK, Cancel, Escape and the close box.
    if (!closed_) {
        // The flag makes placement get saved only on the first call, even if done is reached
        // again.
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

SettingsPage TForm_Property::currentPage() const {
    // The tab index is cast straight to the page; this is valid because tabs were added in
    // SettingsPage order.
    return static_cast<SettingsPage>(PageControl_Property->currentIndex());
}

void TForm_Property::showPage(SettingsPage page, bool shown) {
    const int index = static_cast<int>(page);
    PageControl_Property->setTabVisible(index, shown);
    // Showing a tab also makes it current; hiding one leaves the current index to the tab widget.
    if (shown) PageControl_Property->setCurrentIndex(index);
}

void TForm_Property::LoadSettings() {
    const SettingsValues v = measurement::LoadSettings(*ctx_.StateImage);
    // paths_ keeps the whole loaded set, so values no control holds, such as the full file paths,
    // pass unchanged into controlValues.
    paths_ = v;
    const QSignalBlocker blockKeep(Edit_JournalKeep);
    // The blockers keep Edit_JournalKeepChange from rewriting the loaded number and keep the combo
    // box quiet while it is set. Both blockers last until the method returns.
    const QSignalBlocker blockCombo(ComboBox_NumChrom);
    // The journal edit is filled from the state image's JournalKeep, not from the loaded values.
    Edit_JournalKeep->setText(QString::number(ctx_.StateImage->JournalKeep()));
    CheckBox_BeginDataCalc->setChecked(v.beginDataCalc);
    CheckBox_BeginDataAccuracy->setChecked(v.beginDataAccuracy);
    CheckBox_CalcMVI->setChecked(v.calcMvi);
    CheckBox_CalcMVI->setEnabled(v.calcMviEnabled);
    CheckBox_GradMVI->setChecked(v.gradMvi);
    ComboBox_NumChrom->setCurrentIndex(v.numChrom);
    UpDown_Calc->setValue(v.numDigitCalc);
    UpDown_Grad->setValue(v.numDigitGrad);
    UpDown_Accuracy->setValue(v.numDigitAccuracy);
    CheckBox_GeneralBook->setChecked(v.generalBook);
    CheckBox_SimplePrint->setChecked(v.simplePrint);
    CheckBox_Sound->setChecked(v.sound);
    CheckBox_BegProt->setChecked(v.begProt);
    CheckBox_EndProt->setChecked(v.endProt);
    Edit_FileBeg->setText(qs(v.fileBegText));
    Edit_FileEnd->setText(qs(v.fileEndText));
    // toggled fires only when the state changes. If a stored value equals the initial unchecked
    // state, no signal comes, so the enable state of the file edits and buttons is set explicitly
    // here.
    CheckBox_BegProtClick();
    CheckBox_EndProtClick();
    Edit_Met1->setText(qs(v.met1Text));
    Edit_Met2->setText(qs(v.met2Text));
    // Memo signals are not blocked, so setPlainText runs limitMemo and a stored comment over the
    // limit is cut on load.
    Memo_Calc->setPlainText(qs(v.commentCalc));
    Memo_Grad->setPlainText(qs(v.commentGrad));
    Memo_Accuracy->setPlainText(qs(v.commentAccuracy));
}

SettingsValues TForm_Property::controlValues() const {
    // Starting from paths_ lets fields that have no control pass through. calcMviEnabled is taken
    // from the check box's enabled state, which LoadSettings and ComboBox_NumChromChange set.
    SettingsValues v = paths_;
    v.generalBook = CheckBox_GeneralBook->isChecked();
    v.sound = CheckBox_Sound->isChecked();
    v.journalKeepText = utf8(Edit_JournalKeep->text());
    v.simplePrint = CheckBox_SimplePrint->isChecked();
    v.begProt = CheckBox_BegProt->isChecked();
    v.endProt = CheckBox_EndProt->isChecked();
    v.fileBegText = utf8(Edit_FileBeg->text());
    v.fileEndText = utf8(Edit_FileEnd->text());
    v.beginDataCalc = CheckBox_BeginDataCalc->isChecked();
    v.numDigitCalc = UpDown_Calc->value();
    v.calcMvi = CheckBox_CalcMVI->isChecked();
    v.calcMviEnabled = CheckBox_CalcMVI->isEnabled();
    v.numChrom = ComboBox_NumChrom->currentIndex();
    v.commentCalc = utf8(Memo_Calc->toPlainText());
    v.numDigitGrad = UpDown_Grad->value();
    v.gradMvi = CheckBox_GradMVI->isChecked();
    v.met1Text = utf8(Edit_Met1->text());
    v.met2Text = utf8(Edit_Met2->text());
    v.commentGrad = utf8(Memo_Grad->toPlainText());
    v.beginDataAccuracy = CheckBox_BeginDataAccuracy->isChecked();
    v.numDigitAccuracy = UpDown_Accuracy->value();
    v.commentAccuracy = utf8(Memo_Accuracy->toPlainText());
    return v;
}

bool TForm_Property::refused(SettingsPage page) {
    SettingsValues v = controlValues();
    // No message means the page passes. checkSettingsPage may also adjust v, but only the journal
    // text is written back below; any other change in v is dropped.
    const std::optional<std::string> message = checkSettingsPage(page, v);
    if (!message) return false;
    // A number of days above the limit is put back to the limit.
    if (v.journalKeepText != utf8(Edit_JournalKeep->text())) Edit_JournalKeep->setText(qs(v.journalKeepText));
    messages_.show(*message, std::string(texts::kRepeatInput), MessageIcon::Error);
    return true;
}

bool TForm_Property::TreeView_PropertyChanging(SettingsPage leaving) {
    // Returning false keeps the user on the page being left. On success that page is hidden, and
    // TreeView_PropertyChange then shows the new one.
    if (refused(leaving)) return false;
    showPage(leaving, false);
    return true;
}

void TForm_Property::TreeView_PropertyChange(QTreeWidgetItem* node) {
    // The row index of the node maps directly to its SettingsPage.
    if (!node) return;
    showPage(static_cast<SettingsPage>(TreeView_Property->indexOfTopLevelItem(node)), true);
}

void TForm_Property::onTreeMoved(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    // previous is null on the first selection, so there is no page to check. If you leave General
    // with a bad day count, the check fails, the message shows, and the General row is made
    // current again with signals blocked so this handler does not re-enter. The General tab stays
    // visible.
    if (previous && current != previous) {
        const auto leaving = static_cast<SettingsPage>(TreeView_Property->indexOfTopLevelItem(previous));
        if (!TreeView_PropertyChanging(leaving)) {
            const QSignalBlocker block(TreeView_Property);
            TreeView_Property->setCurrentItem(previous);
            return;
        }
    }
    TreeView_PropertyChange(current);
}

bool TForm_Property::eventFilter(QObject* watched, QEvent* event) {
    // Both press and release update ctrlHeld_, so it follows Ctrl as it is pressed and let go.
    // Events of other widgets, and other event types, go straight to QDialog::eventFilter.
    if (watched == Edit_JournalKeep && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Edit_JournalKeepKeyDown: whether Ctrl is held.
        ctrlHeld_ = key->modifiers().testFlag(Qt::ControlModifier);
        if (event->type() == QEvent::KeyPress) {
            // Edit_JournalKeepKeyPress: only typed characters are filtered; editing keys pass.
            if (const std::optional<char32_t> typed = typedCharacter(*key))
                if (!acceptJournalKeepKey(ctx_, ctrlHeld_, *typed)) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_Property::Edit_JournalKeepChange() {
    // This runs on every text change, including pastes that the key filter never sees. The
    // normalized text is written back with signals blocked so setText does not re-enter this
    // handler. When normalizing changes nothing, the edit is left alone, along with its cursor.
    const std::string text = utf8(Edit_JournalKeep->text());
    const std::string normalized = normalizeJournalKeepText(text);
    if (normalized != text) {
        const QSignalBlocker block(Edit_JournalKeep);
        Edit_JournalKeep->setText(qs(normalized));
    }
}

void TForm_Property::CheckBox_BegProtClick() {
    // The file edit and its button follow the check box; the edit stays read-only either way.
    Edit_FileBeg->setEnabled(CheckBox_BegProt->isChecked());
    SpeedButton_Beg->setEnabled(CheckBox_BegProt->isChecked());
}

void TForm_Property::CheckBox_EndProtClick() {
    Edit_FileEnd->setEnabled(CheckBox_EndProt->isChecked());
    SpeedButton_End->setEnabled(CheckBox_EndProt->isChecked());
}

void TForm_Property::ComboBox_NumChromChange(int item) {
    SettingsValues v = controlValues();
    // applyNumChromChoice decides whether the procedure check box is checked and enabled. Only
    // those two fields of v are used; the rest is discarded.
    applyNumChromChoice(v, item);
    CheckBox_CalcMVI->setChecked(v.calcMvi);
    CheckBox_CalcMVI->setEnabled(v.calcMviEnabled);
}

void TForm_Property::SpeedButton_BegClick(SettingsFile file) { chooseFile(file); }

void TForm_Property::SpeedButton_MetClick(SettingsFile file) { chooseFile(file); }

void TForm_Property::chooseFile(SettingsFile file) {
    // The dialog starts from the path stored in the state image for this file kind and the program
    // folder, not from a choice made earlier in this session.
    const FileOpenDialogSetup setup =
        prepareSettingsFileDialog(file, storedSettingsFile(file, *ctx_.StateImage), ctx_.ExeFolder);
    // OpenDialog_UserCanClose / OpenDialog_MetCanClose.
    const std::function<bool(const std::string&)> canClose = [this, &setup](const std::string& typed) {
        if (settingsFileDialogCanClose(typed, setup.defaultExtension)) return true;
        messages_.show(std::string(texts::kBadFileName), std::string(texts::kRepeatInput), MessageIcon::Error);
        return false;
    };
    // No value means the user cancelled, and nothing changes.
    const std::optional<std::string> chosen = files_.choose(setup, canClose);
    if (!chosen) return;
    SettingsValues v = controlValues();
    // takeSettingsFileChoice puts the chosen file's path and shown text into v, or returns a
    // message, in which case nothing is kept.
    if (const std::optional<std::string> message = takeSettingsFileChoice(file, *chosen, v)) {
        messages_.show(*message, std::string(texts::kRepeatInput), MessageIcon::Error);
        return;
    }
    // Only the four path fields go into paths_, so control values gathered into v never overwrite
    // the snapshot. All four edits are refreshed because v carries text for each of them.
    paths_.titleRtfPath = v.titleRtfPath;
    paths_.endRtfPath = v.endRtfPath;
    paths_.method1Path = v.method1Path;
    paths_.method2Path = v.method2Path;
    Edit_FileBeg->setText(qs(v.fileBegText));
    Edit_FileEnd->setText(qs(v.fileEndText));
    Edit_Met1->setText(qs(v.met1Text));
    Edit_Met2->setText(qs(v.met2Text));
}

void TForm_Property::limitMemo(QPlainTextEdit* memo) {
    const std::string text = utf8(memo->toPlainText());
    const std::string limited = limitMemoText(text);
    // Sizes are compared because limitMemoText can only shorten the text. Ordinary typing under
    // the limit never rewrites the memo or moves its cursor.
    if (limited.size() == text.size()) return;
    // The rewrite is made with signals blocked so it does not re-enter this handler, and the
    // cursor goes to the end so typing carries on after the cut text.
    const QSignalBlocker block(memo);
    memo->setPlainText(qs(limited));
    memo->moveCursor(QTextCursor::End);
}

void TForm_Property::Button_OKClick() {
    const SettingsPage page = currentPage();
    // Only the general and calibration pages are checked on OK; the measurement and accuracy pages
    // go straight to applying.
    if ((page == SettingsPage::General || page == SettingsPage::Grad) && refused(page)) return;
    // applySettings receives every control's value together with the message sink and the
    // main-window link; accept then closes through done.
    applySettings(ctx_, controlValues(), messages_, link_);
    accept();
}

// reject also passes through done, so placement is saved on Cancel as well.
void TForm_Property::Button_CancelClick() { reject(); }

}  // namespace measurement
