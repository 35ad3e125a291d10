/*
 * Maps the portable icon and button choices onto a QMessageBox and runs it modally over the parent
 * widget. The clicked standard button is mapped back to a MessageAnswer. When exec returns none of
 * the listed buttons, the answer falls back according to the button set.
 */
#include "measurement/ui/QtMessageBox.h"

#include <QMessageBox>

#include "qtsupport/QtText.h"

namespace measurement {

using qtsupport::qs;

namespace {

// None, and any value outside the cases, gives no icon.
QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error: return QMessageBox::Critical;
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Ok, and any value outside the cases, gives a single Ok button.
QMessageBox::StandardButtons qtButtons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

}  // namespace

MessageAnswer QtMessageBox::show(const std::string& text, const std::string& caption, MessageIcon icon,
                                 MessageButtons buttons) {
    QMessageBox box(qtIcon(icon), qs(caption), qs(text), qtButtons(buttons), parent_);
    // exec returns the value of the clicked standard button.
    switch (box.exec()) {
        case QMessageBox::Ok: return MessageAnswer::Ok;
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        default: break;
    }
    // Closed by its close button: the box's escape choice.
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    // A closed YesNo box answers No, since it has no Cancel; OkCancel and YesNoCancel fall through
    // to Cancel.
    if (buttons == MessageButtons::YesNo) return MessageAnswer::No;
    return MessageAnswer::Cancel;
}

}  // namespace measurement
