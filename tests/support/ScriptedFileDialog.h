#pragma once
// The file open dialog of the core as a test sees it: answers come from a script, each put
// through the dialog's can-close check as a real dialog would; a refused one is followed by
// the next. Every setup the dialog was opened with is kept.

#include <optional>
#include <string>
#include <vector>

#include "measurement/core/common/FileOpenDialog.h"

namespace testsupport {

class ScriptedFileDialog : public measurement::FileOpenDialog {
public:
    std::vector<std::optional<std::string>> answers;  // none: the dialog is cancelled
    std::vector<measurement::FileOpenDialogSetup> setups;

    std::optional<std::string> choose(const measurement::FileOpenDialogSetup& setup,
                                      const std::function<bool(const std::string&)>& canClose) override {
        setups.push_back(setup);
        while (!answers.empty()) {
            const std::optional<std::string> a = answers.front();
            answers.erase(answers.begin());
            if (!a || canClose(*a)) return a;
        }
        return std::nullopt;
    }
};

}  // namespace testsupport
