/*
 * Tests how the error-sound path is picked from the program folder and from a value file kept
 * under XDG_CONFIG_HOME, and how playing that path turns into calls on an ErrorSoundOutput. The
 * first test gives each case a fresh temp folder and points the config root into it, so a case
 * sees only the folders and value file it creates. The second test fills a context through
 * CreateWorkObjects, then sets the sound setting, the wave-device flag and the path before
 * PlayErrorSound runs.
 */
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

// Keeps every call as a string, in order. A test can then compare the whole sequence at once,
// including an empty one when nothing may play.
class RecordingSound : public measurement::ErrorSoundOutput {
public:
    std::vector<std::string> calls;
    void playFile(const std::string& path) override { calls.push_back("play " + path); }
    void defaultBeep() override { calls.push_back("beep"); }
    void tone(int hz, int ms) override { calls.push_back("tone " + std::to_string(hz) + " " + std::to_string(ms)); }
};

// Both folders are relative to the config root. The value folder lies inside the scheme folder, so
// creating it also creates the scheme folder.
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
        {.what = "nothing",
         .soundFolder = false,
         .schemeKey = false,
         .valueKey = false,
         .value = nullptr,
         .expected = "Error.wav"},
        {.what = "Sound folder",
         .soundFolder = true,
         .schemeKey = false,
         .valueKey = false,
         .value = nullptr,
         .expected = "<exe>Sound/Error.wav"},
        {.what = "scheme value",
         .soundFolder = true,
         .schemeKey = true,
         .valueKey = true,
         .value = "/usr/share/sounds/err.wav",
         .expected = "/usr/share/sounds/err.wav"},
        {.what = "empty scheme value",
         .soundFolder = true,
         .schemeKey = true,
         .valueKey = true,
         .value = "",
         .expected = ""},
        {.what = "scheme key without the error key",
         .soundFolder = true,
         .schemeKey = true,
         .valueKey = false,
         .value = nullptr,
         .expected = "<exe>Sound/Error.wav"},
        {.what = "error key without a value",
         .soundFolder = false,
         .schemeKey = true,
         .valueKey = true,
         .value = nullptr,
         .expected = "Error.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Pointing XDG_CONFIG_HOME into the temp folder means the scheme lookup sees only what
        // this case builds.
        ScopedEnv xdg("XDG_CONFIG_HOME", dir.file("config").c_str());
        ProgramContext ctx;
        // The trailing slash matters because expected paths are made by plain concatenation, as in
        // ExeFolder + "Sound/Error.wav".
        ctx.ExeFolder = dir.file("exe/");
        std::filesystem::create_directories(ctx.ExeFolder);
        if (c.soundFolder) std::filesystem::create_directories(ctx.ExeFolder + "Sound");
        if (c.schemeKey) std::filesystem::create_directories(dir.file("config/" + kSchemeFolder));
        if (c.valueKey) std::filesystem::create_directories(dir.file("config/" + kValueFolder));
        // The value file is named "default". An empty string still creates the file, which is what
        // separates "empty scheme value" (result "") from "error key without a value" (result
        // "Error.wav").
        if (c.value) std::ofstream(dir.file("config/" + kValueFolder + "/default")) << c.value;

        measurement::setErrorSoundPath(ctx);
        std::string expected = c.expected;
        // Only a leading marker is replaced. substr(5) drops the five characters of "<exe>", so
        // "<exe>Sound/Error.wav" becomes ExeFolder followed by "Sound/Error.wav".
        if (expected.rfind("<exe>", 0) == 0) expected = ctx.ExeFolder + expected.substr(5);
        EXPECT_EQ(ctx.ErrorSoundPath, expected);
    }
}

// With the setting off, nothing plays. With no wave device, three 60 ms tones play, each at half
// the frequency of the one before. A missing file under the program folder falls back to the
// default beep. A missing file elsewhere, or a bare file name, is still handed to playFile.
TEST(ErrorSound, PlayingFollowsTheSettingTheDeviceAndTheFile) {
    TempDir dir;
    // present.wav exists, so the "own sound present" case differs from the missing Sound/Error.wav
    // under the same folder.
    std::ofstream(dir.file("present.wav")) << "RIFF";
    struct Case {
        const char* what;
        bool sound, wave;
        std::string path;  // "<exe>" stands for the program folder
        std::vector<std::string> calls;
    } cases[] = {
        {.what = "setting off", .sound = false, .wave = true, .path = "Error.wav", .calls = {}},
        {.what = "setting off, no device", .sound = false, .wave = false, .path = "Error.wav", .calls = {}},
        {.what = "bare file name", .sound = true, .wave = true, .path = "Error.wav", .calls = {"play Error.wav"}},
        {.what = "own sound present",
         .sound = true,
         .wave = true,
         .path = "<exe>present.wav",
         .calls = {"play <exe>present.wav"}},
        {.what = "own sound missing", .sound = true, .wave = true, .path = "<exe>Sound/Error.wav", .calls = {"beep"}},
        {.what = "foreign sound missing",
         .sound = true,
         .wave = true,
         .path = "/nowhere/err.wav",
         .calls = {"play /nowhere/err.wav"}},
        {.what = "no device",
         .sound = true,
         .wave = false,
         .path = "Error.wav",
         .calls = {"tone 2300 60", "tone 1150 60", "tone 575 60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the first "<exe>" with dir.path(). That is also the ExeFolder, so the path and
        // the expected calls match the context.
        auto expand = [&](std::string s) {
            const auto at = s.find("<exe>");
            return at == std::string::npos ? s : s.replace(at, 5, dir.path());
        };
        RecordingSound sound;
        ProgramContext ctx;
        ctx.ExeFolder = dir.path();
        // CreateWorkObjects has to run before setSound, because StateImage is dereferenced on the
        // next line.
        measurement::CreateWorkObjects(ctx);
        ctx.StateImage->setSound(c.sound);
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
