#include "measurement/core/program/ErrorSound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "measurement/core/program/WorkObjects.h"
#include "platform/FileHandle.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

using measurement::ProgramContext;
using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

class RecordingSound : public measurement::ErrorSoundOutput {
public:
    std::vector<std::string> calls;
    void playFile(const std::string& path) override { calls.push_back("play " + path); }
    void defaultBeep() override { calls.push_back("beep"); }
    void tone(int hz, int ms) override { calls.push_back("tone " + std::to_string(hz) + " " + std::to_string(ms)); }
};

const std::string kSchemeFolder = "registry/AppEvents/Schemes/Apps/VentrixWin";
const std::string kValueFolder = kSchemeFolder + "/VentrixError/.current";

}  // namespace

TEST(ErrorSound, PathFromTheFileNameTheSoundFolderOrTheUsersScheme) {
    struct Case {
        const char* what;
        bool soundFolder;
        bool schemeKey;
        bool valueKey;
        const char* value;     // nullptr: no value file
        std::string expected;  // "<exe>" stands for the program folder
    } cases[] = {
        {"nothing", false, false, false, nullptr, "Error.wav"},
        {"Sound folder", true, false, false, nullptr, "<exe>Sound/Error.wav"},
        {"scheme value", true, true, true, "/usr/share/sounds/err.wav", "/usr/share/sounds/err.wav"},
        {"empty scheme value", true, true, true, "", ""},
        {"scheme key without the error key", true, true, false, nullptr, "<exe>Sound/Error.wav"},
        {"error key without a value", false, true, true, nullptr, "Error.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ScopedEnv xdg("XDG_CONFIG_HOME", dir.file("config").c_str());
        ProgramContext ctx;
        ctx.ExeFolder = dir.file("exe/");
        std::filesystem::create_directories(ctx.ExeFolder);
        if (c.soundFolder) std::filesystem::create_directories(ctx.ExeFolder + "Sound");
        if (c.schemeKey) std::filesystem::create_directories(dir.file("config/" + kSchemeFolder));
        if (c.valueKey) std::filesystem::create_directories(dir.file("config/" + kValueFolder));
        if (c.value) std::ofstream(dir.file("config/" + kValueFolder + "/default")) << c.value;

        measurement::SetErrorSoundPath(ctx);
        std::string expected = c.expected;
        if (expected.rfind("<exe>", 0) == 0) expected = ctx.ExeFolder + expected.substr(5);
        EXPECT_EQ(ctx.ErrorSoundPath, expected);
    }
}

TEST(ErrorSound, PlayingFollowsTheSettingTheDeviceAndTheFile) {
    TempDir dir;
    std::ofstream(dir.file("present.wav")) << "RIFF";
    struct Case {
        const char* what;
        bool sound, wave;
        std::string path;  // "<exe>" stands for the program folder
        std::vector<std::string> calls;
    } cases[] = {
        {"setting off", false, true, "Error.wav", {}},
        {"setting off, no device", false, false, "Error.wav", {}},
        {"bare file name", true, true, "Error.wav", {"play Error.wav"}},
        {"own sound present", true, true, "<exe>present.wav", {"play <exe>present.wav"}},
        {"own sound missing", true, true, "<exe>Sound/Error.wav", {"beep"}},
        {"foreign sound missing", true, true, "/nowhere/err.wav", {"play /nowhere/err.wav"}},
        {"no device", true, false, "Error.wav", {"tone 2300 60", "tone 1150 60", "tone 575 60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto expand = [&](std::string s) {
            const auto at = s.find("<exe>");
            return at == std::string::npos ? s : s.replace(at, 5, dir.path());
        };
        RecordingSound sound;
        ProgramContext ctx;
        ctx.ExeFolder = dir.path();
        measurement::CreateWorkObjects(ctx);
        ctx.StateImage->SetSound(c.sound);
        ctx.WaveDevicePresent = c.wave;
        ctx.ErrorSoundPath = expand(c.path);
        ctx.SoundOutput = &sound;
        measurement::PlayErrorSound(ctx);
        std::vector<std::string> expected;
        for (const auto& call : c.calls)
            expected.push_back(expand(call));
        EXPECT_EQ(sound.calls, expected);
    }
}
