#pragma once
// Message boxes reach the core through this interface: the windows show a real box,
// tests record what was asked, automatic mode shows nothing.

#include <string>
#include <vector>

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

// Shows nothing and answers every question with its first choice (automatic mode).
class SilentMessageBox : public MessageBoxSink {
public:
    MessageAnswer show(const std::string&, const std::string&, MessageIcon, MessageButtons buttons) override {
        return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok
                                                                                    : MessageAnswer::Yes;
    }
};

// Records every box and answers from a queue (tests).
class RecordingMessageBox : public MessageBoxSink {
public:
    struct Shown {
        std::string text, caption;
        MessageIcon icon;
        MessageButtons buttons;
    };
    std::vector<Shown> shown;
    std::vector<MessageAnswer> answers;  // taken front first; Ok/Yes when empty

    MessageAnswer show(const std::string& text, const std::string& caption, MessageIcon icon,
                       MessageButtons buttons) override {
        shown.push_back({text, caption, icon, buttons});
        if (!answers.empty()) {
            const MessageAnswer a = answers.front();
            answers.erase(answers.begin());
            return a;
        }
        return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok
                                                                                    : MessageAnswer::Yes;
    }
};

}  // namespace measurement
