#pragma once
// The message boxes of the core as a test sees them: every box is recorded, and the answers
// come from a script.

#include <string>
#include <vector>

#include "measurement/core/common/MessageBox.h"

namespace testsupport {

class RecordingMessageBox : public measurement::MessageBoxSink {
public:
    struct Shown {
        std::string text, caption;
        measurement::MessageIcon icon;
        measurement::MessageButtons buttons;
    };
    std::vector<Shown> shown;
    std::vector<measurement::MessageAnswer> answers;  // taken front first; the first choice when empty

    measurement::MessageAnswer show(const std::string& text, const std::string& caption, measurement::MessageIcon icon,
                                    measurement::MessageButtons buttons) override {
        shown.push_back({text, caption, icon, buttons});
        if (answers.empty()) return measurement::firstChoice(buttons);
        const measurement::MessageAnswer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

}  // namespace testsupport
