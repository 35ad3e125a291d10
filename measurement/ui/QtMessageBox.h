#pragma once
// Message boxes of the windows: a QMessageBox with the caller's caption and icon.

#include "measurement/core/common/MessageBox.h"

class QWidget;

namespace measurement {

class QtMessageBox : public MessageBoxSink {
public:
    explicit QtMessageBox(QWidget* parent = nullptr) : parent_(parent) {}
    MessageAnswer show(const std::string& text, const std::string& caption, MessageIcon icon,
                       MessageButtons buttons = MessageButtons::Ok) override;

private:
    QWidget* parent_;
};

}  // namespace measurement
