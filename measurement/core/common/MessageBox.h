#pragma once
// Message boxes reach the core through this interface: the windows show a real box,
// tests record what was asked (tests/support), automatic mode shows nothing.

#include <string>

namespace measurement {

enum class MessageIcon { None, Error, Information, Warning, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

class MessageBoxSink {
public:
    virtual ~MessageBoxSink() = default;
    virtual MessageAnswer show(const std::string& text, const std::string& caption, MessageIcon icon,
                               MessageButtons buttons = MessageButtons::Ok) = 0;
};

// The first choice of a box: OK, or Yes where it asks.
inline MessageAnswer firstChoice(MessageButtons buttons) {
    return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok
                                                                                : MessageAnswer::Yes;
}

// Shows nothing and answers every question with its first choice (automatic mode).
class SilentMessageBox : public MessageBoxSink {
public:
    MessageAnswer show(const std::string&, const std::string&, MessageIcon, MessageButtons buttons) override {
        return firstChoice(buttons);
    }
};

}  // namespace measurement
