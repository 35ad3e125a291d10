/*
 * Tests reading and writing the state file in the program folder. Its image is 4452 bytes: a
 * 12-byte header, a 3911-byte state record at offset 12 and a 529-byte settings record at offset
 * 3923. Reading first loads the defaults, then overlays whatever part of each record the file
 * holds, repairs out-of-range values and sets the help and error-sound paths. A missing or
 * older-layout file is replaced with the defaults, while a file that cannot be opened is left
 * alone. Writing only overwrites the first 4452 bytes of an existing file, and
 * readStoredStateImage yields the same image without touching the file.
 */
#include "measurement/core/program/StateFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "measurement/core/program/WorkObjects.h"
#include "platform/FileHandle.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StateGolden.h"
#include "tests/support/TempDir.h"

using measurement::ProgramContext;
using measurement::StateFileOutcome;
using testsupport::TempDir;

namespace {

class StateFileTest : public ::testing::Test {
protected:
    // The config root moves into the temp folder before the context is filled, so the error-sound
    // lookup sees no user scheme.
    StateFileTest() : xdg_("XDG_CONFIG_HOME", (dir_.path() + "config").c_str()) {
        ctx_.ExeFolder = dir_.path();
        // Allocates the StateImage that imageBytes and every test read.
        measurement::CreateWorkObjects(ctx_);
    }

    std::string statePath() const { return dir_.file("statedravik.dat"); }

    std::vector<std::uint8_t> fileBytes() const {
        std::vector<std::uint8_t> b;
        // The 1 << 20 argument limits how much is read.
        EXPECT_TRUE(platform::readWholeFile(statePath(), b, 1 << 20));
        return b;
    }
    void writeFile(const std::vector<std::uint8_t>& b) const {
        ASSERT_TRUE(platform::writeWholeFile(statePath(), b.data(), b.size()));
    }
    // 4452 bytes is the whole image: header, state record and settings record.
    std::vector<std::uint8_t> imageBytes() const { return {ctx_.StateImage->data(), ctx_.StateImage->data() + 4452}; }

    TempDir dir_;
    testsupport::ScopedEnv xdg_;
    ProgramContext ctx_;
};

// A 4452-byte file in the current layout with recognisable contents.
std::vector<std::uint8_t> storedState() {
    std::vector<std::uint8_t> b = testsupport::defaultStateBytes();
    const std::string folder = "/data/chroms";
    std::copy(folder.begin(), folder.end(), b.begin() + 97);  // CalcFolder
    b[1397] = 3;                                              // CalcSelCount
    b[1884] = 1;                                              // NumChrom
    b[3923] = 1;                                              // Sound
    // 65596 is 65536 + 60, so the journal's low 16 bits read 60.
    testsupport::putLE32(b, 3924, 65596);                     // JournalKeep
    b[4451] = 1;                                              // GeneralBook
    return b;
}

}  // namespace

TEST_F(StateFileTest, MissingFileIsCreatedWithTheDefaults) {
    EXPECT_EQ(measurement::ReadStateFile(ctx_), StateFileOutcome::Created);
    EXPECT_FALSE(ctx_.OldLayoutFound);
    // The created file holds exactly the default image.
    EXPECT_EQ(fileBytes(), testsupport::defaultStateBytes());
    EXPECT_EQ(imageBytes(), testsupport::defaultStateBytes());
    EXPECT_EQ(ctx_.HelpFilePath, dir_.path() + "ventrixdravik.chm");
    // No Sound folder exists in the temp folder, so the bare file name is chosen.
    EXPECT_EQ(ctx_.ErrorSoundPath, "Error.wav");

    // The next start reads what this run saves.
    ctx_.StateImage->setCalcFolder("/данные/хроматограммы");
    ctx_.StateImage->setNumDigitGrad(7);
    // This write succeeds only because reading created the file: writing never creates one.
    ASSERT_TRUE(measurement::WriteStateFile(ctx_));
    ProgramContext next;
    next.ExeFolder = dir_.path();
    measurement::CreateWorkObjects(next);
    // The Cyrillic folder name and the digit count survive a write and a fresh read.
    EXPECT_EQ(measurement::ReadStateFile(next), StateFileOutcome::Read);
    EXPECT_EQ(next.StateImage->CalcFolder(), "/данные/хроматограммы");
    EXPECT_EQ(next.StateImage->NumDigitGrad(), 7);
}

TEST_F(StateFileTest, CurrentLayoutIsReadWhole) {
    const auto stored = storedState();
    writeFile(stored);
    EXPECT_EQ(measurement::ReadStateFile(ctx_), StateFileOutcome::Read);
    EXPECT_FALSE(ctx_.OldLayoutFound);
    EXPECT_EQ(imageBytes(), stored);
    EXPECT_EQ(ctx_.StateImage->CalcFolder(), "/data/chroms");
    EXPECT_EQ(ctx_.StateImage->JournalKeep() & 0xFFFF, 60) << "the journal takes the low 16 bits";
    EXPECT_EQ(fileBytes(), stored) << "reading never writes";
}

TEST_F(StateFileTest, OlderLayoutIsReplacedByTheDefaults) {
    std::vector<std::uint8_t> old(100, 0x55);
    // A zero first word marks an older layout, where the current marker is -1. The 0x55 filler
    // does not matter.
    testsupport::putLE32(old, 0, 0);
    writeFile(old);
    EXPECT_EQ(measurement::ReadStateFile(ctx_), StateFileOutcome::OldLayoutReplaced);
    EXPECT_TRUE(ctx_.OldLayoutFound);
    EXPECT_EQ(imageBytes(), testsupport::defaultStateBytes());
    EXPECT_EQ(fileBytes(), testsupport::defaultStateBytes());
}

TEST_F(StateFileTest, FilesShorterThanTheHeaderAreAnOlderLayout) {
    // Fewer than 12 bytes cannot hold a header, so even all-0xFF bytes count as an older layout.
    for (std::size_t size : {0u, 3u, 11u}) {
        SCOPED_TRACE(size);
        writeFile(std::vector<std::uint8_t>(size, 0xFF));
        // Reset on each pass so that every size has to set the flag by itself.
        ctx_.OldLayoutFound = false;
        EXPECT_EQ(measurement::ReadStateFile(ctx_), StateFileOutcome::OldLayoutReplaced);
        EXPECT_TRUE(ctx_.OldLayoutFound);
        EXPECT_EQ(fileBytes(), testsupport::defaultStateBytes());
    }
}

TEST_F(StateFileTest, ShortFileWithTheCurrentMarkerKeepsTheDefaultsItDoesNotCover) {
    auto b = storedState();
    b.resize(100);                     // header (-1, 3911, 529) and the first 88 bytes of the state record
    // Offset 12 is where the state record starts, so WindowTop[0] is its first field.
    testsupport::putLE32(b, 12, 640);  // WindowTop[0]
    writeFile(b);
    EXPECT_EQ(measurement::ReadStateFile(ctx_), StateFileOutcome::Read);
    EXPECT_FALSE(ctx_.OldLayoutFound);
    EXPECT_EQ(ctx_.StateImage->WindowTop(0), 640);
    auto expected = testsupport::defaultStateBytes();
    // Bytes 12 to 99 come from the file. The rest of the state record and all of the settings keep
    // their defaults.
    std::copy(b.begin() + 12, b.end(), expected.begin() + 12);
    EXPECT_EQ(imageBytes(), expected);
    // A short current-layout file is read, not replaced.
    EXPECT_EQ(fileBytes().size(), 100u) << "not rewritten";
}

// Sizes in the header are the file's word only as far as the records and the file reach.
TEST_F(StateFileTest, LyingSizesNeverMoveAReadOutsideTheFileOrTheRecord) {
    struct Case {
        const char* what;
        std::int32_t stateSize, settingsSize;
        std::size_t fileSize;
    } cases[] = {
        {.what = "sizes 0 and 0", .stateSize = 0, .settingsSize = 0, .fileSize = 4452},
        {.what = "negative sizes", .stateSize = -5, .settingsSize = -1, .fileSize = 4452},
        {.what = "most negative", .stateSize = INT32_MIN, .settingsSize = INT32_MIN, .fileSize = 4452},
        {.what = "state 5000", .stateSize = 5000, .settingsSize = 529, .fileSize = 5600},
        {.what = "state 5000, file ends in the settings", .stateSize = 5000, .settingsSize = 529, .fileSize = 5100},
        {.what = "state 5000, file ends before the settings", .stateSize = 5000, .settingsSize = 529, .fileSize = 4900},
        {.what = "huge state size", .stateSize = INT32_MAX, .settingsSize = INT32_MAX, .fileSize = 4452},
        {.what = "huge settings size", .stateSize = 3911, .settingsSize = INT32_MAX, .fileSize = 4452},
        {.what = "short state", .stateSize = 100, .settingsSize = 529, .fileSize = 4452},
        {.what = "short settings", .stateSize = 3911, .settingsSize = 10, .fileSize = 4452},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> file(c.fileSize);
        for (std::size_t i = 0; i < file.size(); ++i)
            file[i] = static_cast<std::uint8_t>(i * 7 + 3);
        // The current-layout marker, so every case is read rather than replaced.
        testsupport::putLE32(file, 0, 0xFFFFFFFFu);
        testsupport::putLE32(file, 4, static_cast<std::uint32_t>(c.stateSize));
        testsupport::putLE32(file, 8, static_cast<std::uint32_t>(c.settingsSize));
        writeFile(file);

        ASSERT_EQ(measurement::ReadStateFile(ctx_), StateFileOutcome::Read);
        // What the image should hold, worked out byte by byte from the file.
        measurement::StateImage expectedImage;
        expectedImage.setDefaults();
        // 64-bit arithmetic keeps 12 + INT32_MAX from overflowing.
        const std::int64_t len = static_cast<std::int64_t>(file.size());
        // Negative sizes count as zero. The settings start at 12 plus the declared state size, not
        // at 12 + 3911. For state 5000 with a 5100-byte file, the state takes file bytes 12 to
        // 3922, and the settings start at 5012 and get only 88 of their 529 bytes.
        const std::int64_t st = std::max<std::int64_t>(0, c.stateSize);
        for (std::int64_t k = 0; k < std::min<std::int64_t>(st, 3911) && 12 + k < len; ++k)
            expectedImage.data()[12 + k] = file[static_cast<std::size_t>(12 + k)];
        const std::int64_t se = std::max<std::int64_t>(0, c.settingsSize);
        for (std::int64_t k = 0; k < std::min<std::int64_t>(se, 529) && 12 + st + k < len; ++k)
            expectedImage.data()[3923 + k] = file[static_cast<std::size_t>(12 + st + k)];
        // The header is always reset to the current values, so the image reports 3911 and 529
        // whatever the file declared.
        expectedImage.setCurrentHeader();
        // Repair runs after the copy, as it does in the reader.
        expectedImage.repairStoredValues();
        EXPECT_EQ(imageBytes(), std::vector<std::uint8_t>(expectedImage.data(), expectedImage.data() + 4452));
        EXPECT_EQ(ctx_.StateImage->StateSize(), 3911);
        EXPECT_EQ(ctx_.StateImage->SettingsSize(), 529);
    }
}

TEST_F(StateFileTest, StoredValuesOutsideTheirRangesAreRepairedOnReading) {
    auto b = storedState();
    testsupport::putLE32(b, 1397, 1000000);                    // CalcSelCount
    b[1881] = 0;                                               // NumDigitCalc
    b[1617] = 200;                                             // ReportFormat
    std::fill(b.begin() + 1618, b.begin() + 1618 + 260, 'r');  // ReportPath without terminator
    writeFile(b);
    measurement::ReadStateFile(ctx_);
    // Out-of-range values are reset: a count of 1000000 becomes 0, NumDigitCalc 0 becomes 4 and
    // ReportFormat 200 becomes 0.
    EXPECT_EQ(ctx_.StateImage->CalcSelCount(), 0);
    EXPECT_EQ(ctx_.StateImage->NumDigitCalc(), 4);
    EXPECT_EQ(ctx_.StateImage->ReportFormat(), 0);
    // The 260-byte ReportPath field with no terminator is cut to 259 characters.
    EXPECT_EQ(ctx_.StateImage->ReportPath(), std::string(259, 'r'));
}

TEST_F(StateFileTest, UnopenableFileRunsOnTheDefaultsAndIsNeverReplaced) {
    // A folder where the file should be: neither opened nor created.
    ASSERT_TRUE(platform::createFolder(statePath()));
    // A folder at the file's path can be neither opened nor created, so the run goes on with the
    // defaults and the help path is still set.
    EXPECT_EQ(measurement::ReadStateFile(ctx_), StateFileOutcome::Unavailable);
    EXPECT_FALSE(ctx_.OldLayoutFound);
    EXPECT_EQ(imageBytes(), testsupport::defaultStateBytes());
    EXPECT_EQ(ctx_.HelpFilePath, dir_.path() + "ventrixdravik.chm");
    EXPECT_FALSE(measurement::WriteStateFile(ctx_));
}

TEST_F(StateFileTest, ReadOnlyFileRunsOnTheDefaultsAndStaysAsItWas) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write read-only files";
    const auto stored = storedState();
    writeFile(stored);
    ASSERT_EQ(::chmod(statePath().c_str(), 0444), 0);
    // A read-only file is Unavailable as well, and its contents are not loaded: the image stays at
    // the defaults.
    EXPECT_EQ(measurement::ReadStateFile(ctx_), StateFileOutcome::Unavailable);
    EXPECT_EQ(imageBytes(), testsupport::defaultStateBytes());
    EXPECT_FALSE(measurement::WriteStateFile(ctx_));
    // Neither reading nor the failed write changed the stored bytes.
    EXPECT_EQ(fileBytes(), stored);
}

TEST_F(StateFileTest, WriteNeverCreatesTheFile) {
    ctx_.StateImage->setDefaults();
    const base::Result r = measurement::WriteStateFile(ctx_);
    EXPECT_FALSE(r);
    // The failure carries a message that names the file's full path.
    EXPECT_EQ(r.errorString(), "Не удалось открыть файл настроек " + statePath());
    EXPECT_FALSE(platform::fileExists(statePath()));
}

TEST_F(StateFileTest, WriteKeepsTheBytesOfALongerFileBeyondTheImage) {
    std::vector<std::uint8_t> file(5000, 0x5A);
    testsupport::putLE32(file, 0, 0xFFFFFFFFu);
    testsupport::putLE32(file, 4, 3911);
    testsupport::putLE32(file, 8, 529);
    writeFile(file);
    measurement::ReadStateFile(ctx_);
    ctx_.StateImage->setSound(false);
    ASSERT_TRUE(measurement::WriteStateFile(ctx_));
    const auto written = fileBytes();
    // The file keeps its 5000 bytes. Only the first 4452 are overwritten, and the 548 after them
    // stay 0x5A.
    ASSERT_EQ(written.size(), 5000u);
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.begin() + 4452), imageBytes());
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + 4452, written.end()), std::vector<std::uint8_t>(548, 0x5A));
}

TEST_F(StateFileTest, ErrorSoundPathIsSetWhileReading) {
    ASSERT_TRUE(platform::createFolder(dir_.file("Sound")));
    measurement::ReadStateFile(ctx_);
    // With a Sound folder present, reading sets the path to ExeFolder + "Sound/Error.wav".
    EXPECT_EQ(ctx_.ErrorSoundPath, dir_.path() + "Sound/Error.wav");
}

// The main window's early scans look at the file before the program reads it: what they see
// is what reading gives, and looking changes nothing.
TEST_F(StateFileTest, TheStoredImageIsWhatReadingGivesAndLookingChangesNothing) {
    auto repaired = storedState();
    testsupport::putLE32(repaired, 1397, 1000000);  // CalcSelCount beyond its range
    auto shortFile = storedState();
    shortFile.resize(100);
    std::vector<std::uint8_t> old(100, 0x55);
    testsupport::putLE32(old, 0, 0);
    struct Case {
        const char* what;
        std::optional<std::vector<std::uint8_t>> file;  // none: no file
        bool read;                                      // the current layout, read
    };
    const std::vector<Case> cases = {
        {.what = "current layout", .file = storedState(), .read = true},
        {.what = "values repaired", .file = repaired, .read = true},
        {.what = "short file", .file = shortFile, .read = true},
        {.what = "older layout", .file = old, .read = false},
        {.what = "no file", .file = std::nullopt, .read = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(statePath());
        if (c.file) writeFile(*c.file);

        const std::optional<measurement::StateImage> stored = measurement::readStoredStateImage(statePath());
        // Looking never creates the file, even when none exists.
        EXPECT_EQ(std::filesystem::exists(statePath()), c.file.has_value()) << "nothing is created";
        if (c.file) {
            EXPECT_EQ(fileBytes(), *c.file) << "nothing is written";
        }
        // Only a current-layout file yields an image. An older layout or no file gives none, where
        // ReadStateFile would write the defaults instead.
        ASSERT_EQ(stored.has_value(), c.read);
        if (!c.read) continue;
        EXPECT_EQ(measurement::ReadStateFile(ctx_), StateFileOutcome::Read);
        // The stored image already includes repair and short-file defaults, so it equals what
        // ReadStateFile leaves in the context.
        EXPECT_EQ(std::vector<std::uint8_t>(stored->data(), stored->data() + 4452), imageBytes());
    }
}
