#pragma once
// The About window: the program's name, version, build date and the maker's contacts.

#include <QDialog>

#include <functional>
#include <string>

#include "measurement/core/program/ProgramContext.h"

class QLabel;

namespace measurement {

class TForm_About : public QDialog {
    Q_OBJECT
public:
    // Hands an address to the desktop; tests record it instead.
    using LinkOpener = std::function<void(const std::string& url)>;

    explicit TForm_About(ProgramContext& ctx, QWidget* parent = nullptr, LinkOpener opener = {});

    void done(int result) override;

public slots:
    void ButtonOKClick();
    void linkLabelClick(int link);

private:
    void FormCreate();
    void FormClose();

    ProgramContext& ctx_;
    LinkOpener opener_;
    QLabel* LMDLabelVersion_ = nullptr;
    QLabel* LMDLabelDate_ = nullptr;
    bool closed_ = false;
};

}  // namespace measurement
