#pragma once
// What the main window's rules and commands talk to, as a test sees it: the window's view,
// the printer object, the desktop's windows, the save dialog, program starts and the
// desktop's document handler. Each records what it was asked; answers come from the test.

#include <optional>
#include <string>
#include <vector>

#include "measurement/core/common/DocumentOpener.h"
#include "measurement/core/common/FileSaveDialog.h"
#include "measurement/core/common/FolderDialog.h"
#include "measurement/core/common/ProcessStarter.h"
#include "measurement/core/reports/PrinterSetup.h"
#include "measurement/core/windows/MainWindowCore.h"
#include "platform/TopLevelWindows.h"

namespace testsupport {

class FakeMainWindowView : public measurement::MainWindowView {
public:
    measurement::ControlKind page = measurement::ControlKind::Measurement;
    int gradPage = 0;
    measurement::MainCommandState commands;
    std::string status, caption;
    measurement::ReferenceGridTexts grids;
    std::array<int, 3> heights{168, 168, 168};

    measurement::ControlKind activePage() const override { return page; }
    int activeGradPage() const override { return gradPage; }
    void setCommandEnabled(measurement::MainCommand c, bool enabled) override { commands.set(c, enabled); }
    void setStatusText(const std::string& text) override { status = text; }
    void setCaption(const std::string& text) override { caption = text; }
    measurement::ReferenceGridTexts referenceGrids() const override { return grids; }
    std::array<int, 3> resultPageHeights() const override { return heights; }
    void saveMainPlacement(measurement::StateImage&) override {}
};

class FakePrinterObject : public measurement::PrinterObject {
public:
    int count = 1;
    measurement::PrinterDescription description;
    int printerCount() const override { return count; }
    measurement::PrinterDescription describe() const override { return description; }
};

class FakeTopLevelWindows : public platform::TopLevelWindows {
public:
    std::vector<platform::TopLevelWindow> windows;
    std::vector<platform::WindowId> closed, activated;
    std::vector<platform::TopLevelWindow> list() override { return windows; }
    void close(platform::WindowId w) override { closed.push_back(w); }
    void activate(platform::WindowId w) override { activated.push_back(w); }
};

// Answers from a script (none: cancelled); every setup is kept.
class ScriptedSaveDialog : public measurement::FileSaveDialog {
public:
    std::vector<std::optional<measurement::FileSaveChoice>> answers;
    std::vector<measurement::FileSaveDialogSetup> setups;
    std::optional<measurement::FileSaveChoice> choose(const measurement::FileSaveDialogSetup& setup) override {
        setups.push_back(setup);
        if (answers.empty()) return std::nullopt;
        const std::optional<measurement::FileSaveChoice> a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

// Answers the folder dialog from a script (none: cancelled); every setup is kept.
class ScriptedFolderDialog : public measurement::FolderDialog {
public:
    std::vector<std::optional<std::string>> answers;
    std::vector<measurement::FolderDialogSetup> setups;
    std::optional<std::string> choose(const measurement::FolderDialogSetup& setup) override {
        setups.push_back(setup);
        if (answers.empty()) return std::nullopt;
        const std::optional<std::string> a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

class RecordingDocumentOpener : public measurement::DocumentOpener {
public:
    std::vector<std::string> opened;
    bool openDocument(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
};

// Records every start; starts nothing unless `startForReal` is set, when the program is
// started through the platform layer.
class RecordingProcessStarter : public measurement::ProcessStarter {
public:
    struct Start {
        std::string program;
        std::vector<std::string> args;
        platform::ProcessStart result;
    };
    std::vector<Start> starts;
    bool startForReal = false;
    platform::ProcessStart start(const std::string& program, const std::vector<std::string>& args) override {
        platform::ProcessStart result;
        if (startForReal) {
            result = measurement::SystemProcessStarter().start(program, args);
        } else {
            result.started = true;
        }
        starts.push_back({program, args, result});
        return result;
    }
};

}  // namespace testsupport
