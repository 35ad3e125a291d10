/*
 * Tests how a settings file is chosen through an open dialog. It covers how the dialog is set up
 * from the stored path and how a typed name gets its default extension and is judged. It also
 * covers how a choice lands in SettingsValues with the file made owner-writable, and which stored
 * path each button starts from. The checks create real files in a temporary folder.
 */
#include "measurement/core/windows/SettingsFileChoice.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/FileHandle.h"
#include "tests/support/TempDir.h"

using namespace measurement;

// The dialog opens in the folder of the stored path when that folder exists. Otherwise, or with no
// stored path, it opens in Print under the given program folder. The proposed name drops both
// folder and extension.
TEST(SettingsFileChoice, DialogStartsInTheStoredFolderOrInPrint) {
    testsupport::TempDir dir;
    platform::createFolder(dir.file("methods"));
    const FileOpenDialogSetup stored =
        prepareSettingsFileDialog(SettingsFile::Method1, dir.file("methods/first.met"), "/opt/ventrix/");
    EXPECT_EQ(stored.title, "Список файлов");
    EXPECT_EQ(stored.okCaption, "OK");
    EXPECT_EQ(stored.initialFolder, dir.file("methods/"));
    EXPECT_EQ(stored.defaultExtension, "met");
    EXPECT_EQ(stored.filterText, "Файлы (*.met)");
    EXPECT_EQ(stored.filterPattern, "*.met");
    EXPECT_EQ(stored.proposedName, "first");

    const FileOpenDialogSetup missingFolder =
        prepareSettingsFileDialog(SettingsFile::TitleRtf, dir.file("gone/t.rtf"), "/opt/ventrix/");
    EXPECT_EQ(missingFolder.initialFolder, "/opt/ventrix/Print/");
    EXPECT_EQ(missingFolder.defaultExtension, "rtf");
    EXPECT_EQ(missingFolder.filterText, "Файлы (*.rtf)");
    EXPECT_EQ(missingFolder.proposedName, "t");

    const FileOpenDialogSetup none = prepareSettingsFileDialog(SettingsFile::EndRtf, "", "/opt/ventrix/");
    EXPECT_EQ(none.initialFolder, "/opt/ventrix/Print/");
    EXPECT_EQ(none.proposedName, "");
}

// withDefaultExtension appends ".ext" unless ".ext" already appears anywhere in the name; case
// matters, so ".RTF" does not count. The close check then refuses a completed name whose file part
// holds a second point, has a space before the extension, lacks a folder, or has no extension at
// all.
TEST(SettingsFileChoice, CanCloseAppendsTheExtensionThenChecksTheName) {
    const struct {
        const char* typed;
        const char* ext;
        const char* completed;
        bool canClose;
    } cases[] = {
        {.typed = "/p/title", .ext = "rtf", .completed = "/p/title.rtf", .canClose = true},
        {.typed = "/p/title.rtf", .ext = "rtf", .completed = "/p/title.rtf", .canClose = true},
        {.typed = "/p/title.RTF",
         .ext = "rtf",
         .completed = "/p/title.RTF.rtf",
         .canClose = false},  // the point inside the name
        {.typed = "/p/a.b", .ext = "met", .completed = "/p/a.b.met", .canClose = false},
        {.typed = "/p/name ", .ext = "met", .completed = "/p/name .met", .canClose = false},
        {.typed = "title", .ext = "rtf", .completed = "title.rtf", .canClose = false},
        {.typed = "/p.rtf/x",
         .ext = "rtf",
         .completed = "/p.rtf/x",
         .canClose = false},  // holds ".rtf" already, yet has no extension
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(withDefaultExtension(c.typed, c.ext), c.completed);
        EXPECT_EQ(settingsFileDialogCanClose(c.typed, c.ext), c.canClose);
    }
}

// The chosen name is completed like the dialog's, must name an existing file, and is stored as a
// full path plus the bare name. The file gets owner write permission, and nullopt means success.
TEST(SettingsFileChoice, ExistingFileIsTakenAndMadeWritable) {
    testsupport::TempDir dir;
    const std::string method = dir.file("calib.met");
    ASSERT_TRUE(platform::writeWholeFile(method, "m", 1));
    ASSERT_EQ(::chmod(method.c_str(), 0444), 0);

    SettingsValues v;
    EXPECT_EQ(takeSettingsFileChoice(SettingsFile::Method2, dir.file("calib"), v), std::nullopt);
    EXPECT_EQ(v.method2Path, method);
    EXPECT_EQ(v.met2Text, "calib");  // a choice shows the name without extension
    struct stat st {};
    ASSERT_EQ(::stat(method.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    // Choosing Method2 leaves the Method1 field untouched.
    EXPECT_TRUE(v.method1Path.empty());

    const std::string title = dir.file("title.rtf");
    ASSERT_TRUE(platform::writeWholeFile(title, "r", 1));
    EXPECT_EQ(takeSettingsFileChoice(SettingsFile::TitleRtf, title, v), std::nullopt);
    EXPECT_EQ(v.titleRtfPath, title);
    EXPECT_EQ(v.fileBegText, "title");
}

// On any refusal the message text is returned, and the stored path and its text stay as they were.
TEST(SettingsFileChoice, MissingOrBadFileChangesNothing) {
    testsupport::TempDir dir;
    const std::string upper = dir.file("END.RTF");
    ASSERT_TRUE(platform::writeWholeFile(upper, "r", 1));
    SettingsValues v;
    v.endRtfPath = "/before/end.rtf";
    v.fileEndText = "end.rtf";
    const SettingsValues before = v;
    // An existing file with the extension in capitals gets ".rtf" appended and is missing then.
    EXPECT_EQ(takeSettingsFileChoice(SettingsFile::EndRtf, upper, v), "Такой файл не существует");
    EXPECT_EQ(takeSettingsFileChoice(SettingsFile::EndRtf, dir.file("none.rtf"), v), "Такой файл не существует");
    // An existing file the dialog's check would refuse is not taken either.
    ASSERT_TRUE(platform::writeWholeFile(dir.file("a.b.rtf"), "r", 1));
    EXPECT_EQ(takeSettingsFileChoice(SettingsFile::EndRtf, dir.file("a.b.rtf"), v), "Неправильное имя файла");
    EXPECT_EQ(v.endRtfPath, before.endRtfPath);
    EXPECT_EQ(v.fileEndText, before.fileEndText);
}

// Each button reads a different StateImage field, so a swap between the two RTF files or the two
// method files would fail here.
TEST(SettingsFileChoice, StoredPathOfEachButton) {
    StateImage s;
    s.setTitleRTFFileName("/t.rtf");
    s.setEndRTFFileName("/e.rtf");
    s.setMethodFile1("/1.met");
    s.setMethodFile2("/2.met");
    EXPECT_EQ(storedSettingsFile(SettingsFile::TitleRtf, s), "/t.rtf");
    EXPECT_EQ(storedSettingsFile(SettingsFile::EndRtf, s), "/e.rtf");
    EXPECT_EQ(storedSettingsFile(SettingsFile::Method1, s), "/1.met");
    EXPECT_EQ(storedSettingsFile(SettingsFile::Method2, s), "/2.met");
}
