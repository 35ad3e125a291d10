#pragma once
// The preview window: the prepared pages one at a time, with print, load and save, zoom,
// find, page navigation, the navigator (a list of the pages beside them) and the tools (the
// page settings). Maximized and modal; its rules are the PreviewModel's, the window only
// forwards its buttons and shows the model's state.

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <functional>

#include "base/Result.h"
#include "printing/engine/PreparedReport.h"
#include "printing/engine/PreviewModel.h"
#include "printing/render/PictureCache.h"

namespace printing {

// The current page painted at the model's zoom, the last match framed.
class PreviewPageView : public QWidget {
public:
    PreviewPageView(const engine::PreviewModel& model, QWidget* parent);
    // Pixels per layout unit at zoom 1: the screen's resolution against 96 to the inch.
    double pixelsPerUnit() const;
    // Takes the page's size at the model's zoom.
    void refit();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const engine::PreviewModel& model_;
    // The pictures of the page shown, decoded once however often it is painted.
    render::PictureCache pictures_;
    const engine::PreparedPage* picturesPage_ = nullptr;
};

// The tools button's page settings: the pages the print offers, and the margins shown.
class TPreviewToolsForm : public QDialog {
public:
    TPreviewToolsForm(const engine::PreviewModel::PageSettings& settings, int pageCount, QWidget* parent = nullptr);
    // What the form holds now (pages 0-based).
    engine::PreviewModel::PageSettings settings() const;

private:
    QRadioButton* allPages_;
    QRadioButton* somePages_;
    QSpinBox* from_;
    QSpinBox* to_;
    QCheckBox* margins_;
};

class TPreviewForm : public QDialog {
public:
    // printButton: whether the print button is offered (not without a printer).
    TPreviewForm(const engine::PreparedReport& report, bool printButton, QWidget* parent = nullptr);

    // What the print button does.
    void setPrintHandler(std::function<void()> handler) { print_ = std::move(handler); }
    // The prepared-report file the save and open buttons write and read; the buttons stay
    // disabled without it.
    struct ReportFiles {
        std::function<base::Result(const engine::PreparedReport&, const std::string& path)> save;
        std::function<base::Result(const std::string& path, engine::PreparedReport&)> load;
    };
    void setReportFiles(ReportFiles files);
    const engine::PreviewModel& model() const { return model_; }

    void printBClick();
    void openBClick();
    void saveBClick();
    void findBClick();
    void zoomPlusBClick();
    void zoomMinusBClick();
    void pageWidthBClick();
    void wholePageBClick();
    void firstBClick();
    void priorBClick();
    void nextBClick();
    void lastBClick();
    void pageEChange(int number);
    // The tools: the page settings in their own modal window.
    void toolsBClick();
    void setPageSettings(const engine::PreviewModel::PageSettings& settings);
    // The navigator: shown or hidden by its button; choosing a page there shows it.
    void navigatorBClick();
    void navigatorChange(int row);

private:
    // A command's icon: the theme's by its freedesktop name, Qt's own where the theme has none.
    struct ButtonIcon {
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    // A command of the tool bar: its action with the icon, and the hint naming its key.
    QAction* addButton(const char* name, std::string_view text, const QKeySequence& key, ButtonIcon icon,
                       void (TPreviewForm::*click)());
    // Shows the model's page, zoom and match, and what the buttons may do now.
    void updateView();
    // The viewport in layout units at zoom 1.
    QSizeF viewportUnits() const;
    // The navigator's list: a line per page of the report.
    void fillNavigator();

    engine::PreviewModel model_;
    std::function<void()> print_;
    ReportFiles files_;
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
    PreviewPageView* page_ = nullptr;
    QScrollArea* area_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QSpinBox* pageEdit_ = nullptr;
    QLabel* pageCount_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* status_ = nullptr;
    QListWidget* navigator_ = nullptr;
    QAction* navigatorButton_ = nullptr;
    QAction* zoomIn_ = nullptr;
    QAction* zoomOut_ = nullptr;
    QAction* first_ = nullptr;
    QAction* prior_ = nullptr;
    QAction* next_ = nullptr;
    QAction* last_ = nullptr;
};

}  // namespace printing
