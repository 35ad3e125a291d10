#pragma once
// The settings dialog "Настройки программы": general settings and, per control kind, the
// report options, procedure checks, number of chromatograms, method files and comments.
// The rules live in the core (SettingsRules, SettingsModel, SettingsFileChoice); this
// window shows them and forwards its signals to the handlers below.

#include <QDialog>

#include "measurement/core/common/FileOpenDialog.h"
#include "measurement/core/common/MessageBox.h"
#include "measurement/core/program/ProgramContext.h"
#include "measurement/core/windows/SettingsFileChoice.h"
#include "measurement/core/windows/SettingsModel.h"
#include "measurement/core/windows/SettingsValues.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace measurement {

class TForm_Property : public QDialog {
    Q_OBJECT
public:
    TForm_Property(ProgramContext& ctx, ControlKind mainPage, MessageBoxSink& messages, FileOpenDialog& files,
                   MainWindowLink link = {}, QWidget* parent = nullptr);

    void done(int result) override;

    // The page now shown.
    SettingsPage currentPage() const;

public slots:
    void Button_OKClick();
    void Button_CancelClick();
    void TreeView_PropertyChange(QTreeWidgetItem* node);
    void Edit_JournalKeepChange();
    void CheckBox_BegProtClick();
    void CheckBox_EndProtClick();
    void ComboBox_NumChromChange(int item);
    void SpeedButton_BegClick(SettingsFile file);
    void SpeedButton_MetClick(SettingsFile file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(ControlKind mainPage);
    void FormClose();
    bool TreeView_PropertyChanging(SettingsPage leaving);
    void onTreeMoved(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void LoadSettings();
    SettingsValues controlValues() const;
    bool refused(SettingsPage page);
    void chooseFile(SettingsFile file);
    void showPage(SettingsPage page, bool shown);
    void limitMemo(QPlainTextEdit* memo);

    ProgramContext& ctx_;
    MessageBoxSink& messages_;
    FileOpenDialog& files_;
    MainWindowLink link_;
    // The full paths behind the file edits, as chosen while the dialog is open.
    SettingsValues paths_;
    bool ctrlHeld_ = false;  // set by the journal field's key-down handler
    bool closed_ = false;

    QTreeWidget* TreeView_Property = nullptr;
    QTabWidget* PageControl_Property = nullptr;
    QCheckBox* CheckBox_GeneralBook = nullptr;
    QCheckBox* CheckBox_Sound = nullptr;
    QLineEdit* Edit_JournalKeep = nullptr;
    QCheckBox* CheckBox_SimplePrint = nullptr;
    QCheckBox* CheckBox_BegProt = nullptr;
    QLineEdit* Edit_FileBeg = nullptr;
    QToolButton* SpeedButton_Beg = nullptr;
    QCheckBox* CheckBox_EndProt = nullptr;
    QLineEdit* Edit_FileEnd = nullptr;
    QToolButton* SpeedButton_End = nullptr;
    QCheckBox* CheckBox_BeginDataCalc = nullptr;
    QSpinBox* UpDown_Calc = nullptr;
    QCheckBox* CheckBox_CalcMVI = nullptr;
    QComboBox* ComboBox_NumChrom = nullptr;
    QPlainTextEdit* Memo_Calc = nullptr;
    QSpinBox* UpDown_Grad = nullptr;
    QCheckBox* CheckBox_GradMVI = nullptr;
    QLineEdit* Edit_Met1 = nullptr;
    QToolButton* SpeedButton_Met1 = nullptr;
    QLineEdit* Edit_Met2 = nullptr;
    QToolButton* SpeedButton_Met2 = nullptr;
    QPlainTextEdit* Memo_Grad = nullptr;
    QCheckBox* CheckBox_BeginDataAccuracy = nullptr;
    QSpinBox* UpDown_Accuracy = nullptr;
    QPlainTextEdit* Memo_Accuracy = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cancel = nullptr;
};

}  // namespace measurement
