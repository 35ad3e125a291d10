/*
 * Checks the settings window's rules as plain functions over a SettingsValues record and a
 * ProgramContext, so no window is built. The rules covered are: which settings page opens for each
 * main-window page, how the journal keep-days text is read and normalized, and which check each
 * page runs and in what order. Also covered are how the chromatogram count sets the procedure
 * check, which keys the days field accepts, which file paths are valid, and how comment line
 * breaks are stored, read back and limited.
 */
#include "measurement/core/windows/SettingsRules.h"

#include <gtest/gtest.h>

#include "base/TextUtil.h"
#include "measurement/core/program/WorkObjects.h"

using namespace measurement;

TEST(SettingsRules, OpeningPageFollowsTheMainWindowPage) {
    EXPECT_EQ(pageForMainWindowPage(ControlKind::Measurement), SettingsPage::Calc);
    EXPECT_EQ(pageForMainWindowPage(ControlKind::Calibration), SettingsPage::Grad);
    EXPECT_EQ(pageForMainWindowPage(ControlKind::Accuracy), SettingsPage::Accuracy);
    EXPECT_EQ(pageForMainWindowPage(ControlKind::ReferenceData), SettingsPage::General);
}

// Blank or all-blank text reads as 0 and normalizes to "0". Surrounding blanks are trimmed, and
// leading zeros stay in the text while the value drops them ("00012" gives 12). Text that is not
// wholly digits gives nullopt, as does a sign, an inner blank or a number too large for the value.
TEST(SettingsRules, JournalKeepText) {
    const struct {
        const char* text;
        std::optional<int> value;
        const char* normalized;
    } cases[] = {
        {.text = "", .value = 0, .normalized = "0"},
        {.text = "   ", .value = 0, .normalized = "0"},
        {.text = "60", .value = 60, .normalized = "60"},
        {.text = " 7 ", .value = 7, .normalized = "7"},
        {.text = "1000", .value = 1000, .normalized = "1000"},
        {.text = "99999", .value = 99999, .normalized = "99999"},
        {.text = "00012", .value = 12, .normalized = "00012"},
        {.text = "12a", .value = std::nullopt, .normalized = "12a"},
        {.text = "-5", .value = std::nullopt, .normalized = "-5"},
        {.text = "1 0", .value = std::nullopt, .normalized = "1 0"},
        {.text = "9999999999999", .value = std::nullopt, .normalized = "9999999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(journalKeepValue(c.text), c.value);
        // Normalizing rewrites only text that parses; text that does not parse comes back exactly
        // as typed.
        EXPECT_EQ(normalizeJournalKeepText(c.text), c.normalized);
    }
}

// The days limit is checked first and wins over the file checks: 1001 and 99999 report tooMany
// even with both files missing, and the text is cut back to 1000. Next comes the title file,
// checked only when begProt is set, then the end file, checked only when endProt is set. Days that
// do not parse report kNotANumberOfDays and keep their text.
TEST(SettingsRules, GeneralPageChecksInOrder) {
    const std::string tooMany = "Превышение максимально допустимого количества дней";
    const std::string noTitle = "Не задан файл для заголовка протокола";
    const std::string noEnd = "Не задан файл для окончания протокола";
    const struct {
        const char* days;
        bool begProt;
        const char* beg;
        bool endProt;
        const char* end;
        std::optional<std::string> message;
        const char* daysAfter;
    } cases[] = {
        {.days = "1000",
         .begProt = true,
         .beg = "t",
         .endProt = true,
         .end = "e",
         .message = std::nullopt,
         .daysAfter = "1000"},
        {.days = "0",
         .begProt = false,
         .beg = "",
         .endProt = false,
         .end = "",
         .message = std::nullopt,
         .daysAfter = "0"},
        {.days = "1001",
         .begProt = true,
         .beg = "",
         .endProt = true,
         .end = "",
         .message = tooMany,
         .daysAfter = "1000"},
        {.days = "99999",
         .begProt = false,
         .beg = "",
         .endProt = false,
         .end = "",
         .message = tooMany,
         .daysAfter = "1000"},
        {.days = "5", .begProt = true, .beg = "", .endProt = true, .end = "", .message = noTitle, .daysAfter = "5"},
        {.days = "5", .begProt = false, .beg = "", .endProt = true, .end = "", .message = noEnd, .daysAfter = "5"},
        {.days = "5", .begProt = true, .beg = "t", .endProt = true, .end = "", .message = noEnd, .daysAfter = "5"},
        {.days = "5",
         .begProt = false,
         .beg = "",
         .endProt = false,
         .end = "",
         .message = std::nullopt,
         .daysAfter = "5"},
        {.days = "x",
         .begProt = false,
         .beg = "",
         .endProt = false,
         .end = "",
         .message = std::string(settingstexts::kNotANumberOfDays),
         .daysAfter = "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.days) + (c.begProt ? " beg" : "") + (c.endProt ? " end" : ""));
        SettingsValues v;
        v.journalKeepText = c.days;
        v.begProt = c.begProt;
        v.fileBegText = c.beg;
        v.endProt = c.endProt;
        v.fileEndText = c.end;
        // checkSettingsPage may rewrite v.journalKeepText, so the text is compared again after the
        // call.
        EXPECT_EQ(checkSettingsPage(SettingsPage::General, v), c.message);
        EXPECT_EQ(v.journalKeepText, c.daysAfter);
    }
}

// The Grad page needs both met1Text and met2Text to be non-empty; one or both missing gives the
// same single message. The days text of 5000 is over the limit, yet none of these pages reports
// it, because only General checks it.
TEST(SettingsRules, CalibrationPageNeedsBothMethods) {
    SettingsValues v;
    v.journalKeepText = "5000";  // another page's field is not looked at
    for (const auto& [m1, m2, ok] : {std::tuple{"a", "b", true}, {"", "b", false}, {"a", "", false}, {"", "", false}}) {
        v.met1Text = m1;
        v.met2Text = m2;
        const auto message = checkSettingsPage(SettingsPage::Grad, v);
        EXPECT_EQ(message.has_value(), !ok) << m1 << "|" << m2;
        if (message) {
            EXPECT_EQ(*message, "Не задано имя метода");
        }
        // The Calc and Accuracy pages report nothing, whatever the method texts hold.
        EXPECT_EQ(checkSettingsPage(SettingsPage::Calc, v), std::nullopt);
        EXPECT_EQ(checkSettingsPage(SettingsPage::Accuracy, v), std::nullopt);
    }
}

// Choice 0 turns the procedure check on and enables it. Choices 1 and 2 turn it off and disable
// it, and choice 2 is also stored in numChrom.
TEST(SettingsRules, NumberOfChromatogramsDrivesTheProcedureCheck) {
    SettingsValues v;
    applyNumChromChoice(v, 1);
    EXPECT_FALSE(v.calcMvi);
    EXPECT_FALSE(v.calcMviEnabled);
    applyNumChromChoice(v, 0);
    EXPECT_TRUE(v.calcMvi);
    EXPECT_TRUE(v.calcMviEnabled);
    applyNumChromChoice(v, 2);
    EXPECT_EQ(v.numChrom, 2);
    EXPECT_FALSE(v.calcMvi);
    EXPECT_FALSE(v.calcMviEnabled);
}

namespace {

// Counts every sound output call instead of playing anything, so a refused key is seen to sound
// whichever of the three outputs is chosen.
class CountingSound : public ErrorSoundOutput {
public:
    int count = 0;
    void playFile(const std::string&) override { ++count; }
    void defaultBeep() override { ++count; }
    void tone(int, int) override { ++count; }
};

}  // namespace

// Digits and backspace pass without a sound. A Latin letter, a Cyrillic letter and a minus are
// refused, and each refusal sounds once only when the state image has sound on. With Ctrl held
// (second argument true) a letter is accepted and makes no sound.
TEST(SettingsRules, JournalKeepKeysAreFilteredUnlessCtrlIsHeld) {
    for (bool soundOn : {false, true}) {
        SCOPED_TRACE(soundOn);
        ProgramContext ctx;
        // The work objects and key sets are built before StateImage is used and before any key is
        // checked.
        CreateWorkObjects(ctx);
        BuildKeySets(ctx);
        ctx.StateImage->setSound(soundOn);
        CountingSound sound;
        ctx.SoundOutput = &sound;
        // A wave device is reported present and an error sound path is set, though the file does
        // not exist; the counter counts whichever output a refusal chooses.
        ctx.WaveDevicePresent = true;
        ctx.ErrorSoundPath = "/nowhere/error.wav";
        EXPECT_TRUE(acceptJournalKeepKey(ctx, false, U'7'));
        EXPECT_TRUE(acceptJournalKeepKey(ctx, false, U'\b'));
        EXPECT_EQ(sound.count, 0);
        EXPECT_FALSE(acceptJournalKeepKey(ctx, false, U'a'));
        EXPECT_FALSE(acceptJournalKeepKey(ctx, false, U'ж'));
        EXPECT_FALSE(acceptJournalKeepKey(ctx, false, U'-'));
        EXPECT_EQ(sound.count, soundOn ? 3 : 0);
        EXPECT_TRUE(acceptJournalKeepKey(ctx, true, U'v'));
        EXPECT_EQ(sound.count, soundOn ? 3 : 0);
    }
}

// A valid path starts at the root, and its last name has a non-empty stem not ending in a blank
// plus one point before the extension; points in folder names are allowed. Backslash paths, drive
// letters, the characters : * ? < > | " and any character without a Windows-1251 code are refused.
// The limit is 255 characters: "/" + 250 + ".rtf" is 255 and passes, while 251 letters make 256
// and fail.
TEST(SettingsRules, ValidFileNames) {
    const struct {
        std::string path;
        bool valid;
    } cases[] = {
        {.path = "/home/lab/Print/title.rtf", .valid = true},
        {.path = "/title.rtf", .valid = true},
        {.path = "/home/lab/Мои отчёты/шапка.rtf", .valid = true},
        {.path = "/home/lab/dir.with.points/name.met", .valid = true},
        {.path = "/home/lab/name ", .valid = false},               // no extension
        {.path = "/home/lab/name .rtf", .valid = false},           // name ends in a blank
        {.path = "/home/lab/a.b.rtf", .valid = false},             // point inside the name
        {.path = "/home/lab/.rtf", .valid = false},                // no name
        {.path = "home/lab/title.rtf", .valid = false},            // not from the root
        {.path = "//server/share/title.rtf", .valid = true},       // a network mount is just a folder here
        {.path = "\\\\server\\share\\title.rtf", .valid = false},  // the other platform's network path
        {.path = "C:\\Print\\title.rtf", .valid = false},
        {.path = "/lab/ti:tle.rtf", .valid = false},
        {.path = "/lab/ti*tle.rtf", .valid = false},
        {.path = "/lab/ti?tle.rtf", .valid = false},
        {.path = "/lab/ti<tle.rtf", .valid = false},
        {.path = "/lab/ti>tle.rtf", .valid = false},
        {.path = "/lab/ti|tle.rtf", .valid = false},
        {.path = "/lab/ti\"tle.rtf", .valid = false},
        {.path = "/lab/title\xe2\x82\xac.rtf", .valid = true},           // the euro sign has a Windows-1251 code
        {.path = "/lab/title\xe4\xb8\xad.rtf", .valid = false},          // no Windows-1251 code
        {.path = "/" + std::string(250, 'a') + ".rtf", .valid = true},   // 255 characters
        {.path = "/" + std::string(251, 'a') + ".rtf", .valid = false},  // 256
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsValidFileName(c.path), c.valid);
    }
    // Cyrillic letters count as one character each, as the record field counts them.
    std::string cyr = "/";
    for (int i = 0; i < 250; ++i)
        cyr += "я";
    // "/" plus 250 Cyrillic letters plus ".rtf" is 255 characters, though far more bytes in UTF-8,
    // so it passes; one more letter makes 256.
    EXPECT_TRUE(IsValidFileName(cyr + ".rtf"));
    EXPECT_FALSE(IsValidFileName(cyr + "я.rtf"));
}

// memoCommentText turns CR LF, a lone LF and a lone CR each into one LF. storedCommentText turns
// each LF into CR LF, so a round trip through both gives back the memo text.
TEST(SettingsRules, CommentLineBreaksAreStoredAsCrLfAndReadInEveryForm) {
    struct Case {
        std::string_view stored;
        std::string_view memo;
    };
    const Case cases[] = {
        {.stored = "первая\r\nвторая", .memo = "первая\nвторая"},
        {.stored = "первая\nвторая", .memo = "первая\nвторая"},
        {.stored = "первая\rвторая", .memo = "первая\nвторая"},
        {.stored = "\r\n\r\nконец\r\n", .memo = "\n\nконец\n"},
        {.stored = "без переноса", .memo = "без переноса"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored));
        EXPECT_EQ(memoCommentText(c.stored), c.memo);
        // Whatever form it was read in, it is written back with CR LF only.
        const std::string stored = storedCommentText(memoCommentText(c.stored));
        // Once every CR LF is removed from the stored text and every LF from the memo, the two
        // match, so no stray CR or LF is left in the stored form.
        EXPECT_EQ(base::replaceAll(stored, "\r\n", ""), base::replaceAll(std::string(c.memo), "\n", ""));
        EXPECT_EQ(memoCommentText(stored), c.memo);
    }
    EXPECT_EQ(storedCommentText("а\nб\n"), "а\r\nб\r\n");
}

// limitMemoText keeps at most 500 characters of the stored form, in which each LF becomes CR LF
// and counts as two. With 499 letters plus a break, the break would need 501, so it is dropped
// rather than halved. With "а\n" in front, 1 + 2 + 497 = 500 letters' worth is kept.
TEST(SettingsRules, MemoLimitCountsALineBreakAsTwoAndNeverHalvesIt) {
    struct Case {
        std::string memo;
        std::string kept;
    };
    std::string letters499;
    for (int i = 0; i < 499; ++i)
        letters499 += "ж";
    const Case cases[] = {
        {.memo = letters499 + "ж", .kept = letters499 + "ж"},
        {.memo = letters499 + "жж", .kept = letters499 + "ж"},
        // The break would need characters 500 and 501 of the stored text.
        {.memo = letters499 + "\nж", .kept = letters499},
        {.memo = "а\n" + letters499, .kept = "а\n" + base::utf8Left(letters499, 497)},
    };
    for (const Case& c : cases) {
        const std::string kept = limitMemoText(c.memo);
        EXPECT_EQ(kept, c.kept);
        // Whatever is kept, its stored form never exceeds 500 characters.
        EXPECT_LE(base::utf8Length(storedCommentText(kept)), 500u);
    }
}
