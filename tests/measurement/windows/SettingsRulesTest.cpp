#include "measurement/core/windows/SettingsRules.h"

#include <gtest/gtest.h>

#include "base/TextUtil.h"
#include "measurement/core/program/WorkObjects.h"

using namespace measurement;

TEST(SettingsRules, OpeningPageFollowsTheMainWindowPage) {
    EXPECT_EQ(PageForMainWindowPage(ControlKind::Measurement), SettingsPage::Calc);
    EXPECT_EQ(PageForMainWindowPage(ControlKind::Calibration), SettingsPage::Grad);
    EXPECT_EQ(PageForMainWindowPage(ControlKind::Accuracy), SettingsPage::Accuracy);
    EXPECT_EQ(PageForMainWindowPage(ControlKind::ReferenceData), SettingsPage::General);
}

TEST(SettingsRules, JournalKeepText) {
    const struct {
        const char* text;
        std::optional<int> value;
        const char* normalized;
    } cases[] = {
        {"", 0, "0"},
        {"   ", 0, "0"},
        {"60", 60, "60"},
        {" 7 ", 7, "7"},
        {"1000", 1000, "1000"},
        {"99999", 99999, "99999"},
        {"00012", 12, "00012"},
        {"12a", std::nullopt, "12a"},
        {"-5", std::nullopt, "-5"},
        {"1 0", std::nullopt, "1 0"},
        {"9999999999999", std::nullopt, "9999999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JournalKeepValue(c.text), c.value);
        EXPECT_EQ(NormalizeJournalKeepText(c.text), c.normalized);
    }
}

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
        {"1000", true, "t", true, "e", std::nullopt, "1000"},
        {"0", false, "", false, "", std::nullopt, "0"},
        {"1001", true, "", true, "", tooMany, "1000"},
        {"99999", false, "", false, "", tooMany, "1000"},
        {"5", true, "", true, "", noTitle, "5"},
        {"5", false, "", true, "", noEnd, "5"},
        {"5", true, "t", true, "", noEnd, "5"},
        {"5", false, "", false, "", std::nullopt, "5"},
        {"x", false, "", false, "", std::string(settingstexts::kNotANumberOfDays), "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.days) + (c.begProt ? " beg" : "") + (c.endProt ? " end" : ""));
        SettingsValues v;
        v.journalKeepText = c.days;
        v.begProt = c.begProt;
        v.fileBegText = c.beg;
        v.endProt = c.endProt;
        v.fileEndText = c.end;
        EXPECT_EQ(CheckSettingsPage(SettingsPage::General, v), c.message);
        EXPECT_EQ(v.journalKeepText, c.daysAfter);
    }
}

TEST(SettingsRules, CalibrationPageNeedsBothMethods) {
    SettingsValues v;
    v.journalKeepText = "5000";  // another page's field is not looked at
    for (const auto& [m1, m2, ok] : {std::tuple{"a", "b", true}, {"", "b", false}, {"a", "", false}, {"", "", false}}) {
        v.met1Text = m1;
        v.met2Text = m2;
        const auto message = CheckSettingsPage(SettingsPage::Grad, v);
        EXPECT_EQ(message.has_value(), !ok) << m1 << "|" << m2;
        if (message) {
            EXPECT_EQ(*message, "Не задано имя метода");
        }
        EXPECT_EQ(CheckSettingsPage(SettingsPage::Calc, v), std::nullopt);
        EXPECT_EQ(CheckSettingsPage(SettingsPage::Accuracy, v), std::nullopt);
    }
}

TEST(SettingsRules, NumberOfChromatogramsDrivesTheProcedureCheck) {
    SettingsValues v;
    ApplyNumChromChoice(v, 1);
    EXPECT_FALSE(v.calcMvi);
    EXPECT_FALSE(v.calcMviEnabled);
    ApplyNumChromChoice(v, 0);
    EXPECT_TRUE(v.calcMvi);
    EXPECT_TRUE(v.calcMviEnabled);
    ApplyNumChromChoice(v, 2);
    EXPECT_EQ(v.numChrom, 2);
    EXPECT_FALSE(v.calcMvi);
    EXPECT_FALSE(v.calcMviEnabled);
}

namespace {

class CountingSound : public ErrorSoundOutput {
public:
    int count = 0;
    void playFile(const std::string&) override { ++count; }
    void defaultBeep() override { ++count; }
    void tone(int, int) override { ++count; }
};

}  // namespace

TEST(SettingsRules, JournalKeepKeysAreFilteredUnlessCtrlIsHeld) {
    for (bool soundOn : {false, true}) {
        SCOPED_TRACE(soundOn);
        ProgramContext ctx;
        CreateWorkObjects(ctx);
        BuildKeySets(ctx);
        ctx.StateImage->SetSound(soundOn);
        CountingSound sound;
        ctx.SoundOutput = &sound;
        ctx.WaveDevicePresent = true;
        ctx.ErrorSoundPath = "/nowhere/error.wav";
        EXPECT_TRUE(AcceptJournalKeepKey(ctx, false, U'7'));
        EXPECT_TRUE(AcceptJournalKeepKey(ctx, false, U'\b'));
        EXPECT_EQ(sound.count, 0);
        EXPECT_FALSE(AcceptJournalKeepKey(ctx, false, U'a'));
        EXPECT_FALSE(AcceptJournalKeepKey(ctx, false, U'ж'));
        EXPECT_FALSE(AcceptJournalKeepKey(ctx, false, U'-'));
        EXPECT_EQ(sound.count, soundOn ? 3 : 0);
        EXPECT_TRUE(AcceptJournalKeepKey(ctx, true, U'v'));
        EXPECT_EQ(sound.count, soundOn ? 3 : 0);
    }
}

TEST(SettingsRules, ValidFileNames) {
    const struct {
        std::string path;
        bool valid;
    } cases[] = {
        {"/home/lab/Print/title.rtf", true},
        {"/title.rtf", true},
        {"/home/lab/Мои отчёты/шапка.rtf", true},
        {"/home/lab/dir.with.points/name.met", true},
        {"/home/lab/name ", false},               // no extension
        {"/home/lab/name .rtf", false},           // name ends in a blank
        {"/home/lab/a.b.rtf", false},             // point inside the name
        {"/home/lab/.rtf", false},                // no name
        {"home/lab/title.rtf", false},            // not from the root
        {"//server/share/title.rtf", true},       // a network mount is just a folder here
        {"\\\\server\\share\\title.rtf", false},  // the other platform's network path
        {"C:\\Print\\title.rtf", false},
        {"/lab/ti:tle.rtf", false},
        {"/lab/ti*tle.rtf", false},
        {"/lab/ti?tle.rtf", false},
        {"/lab/ti<tle.rtf", false},
        {"/lab/ti>tle.rtf", false},
        {"/lab/ti|tle.rtf", false},
        {"/lab/ti\"tle.rtf", false},
        {"/lab/title\xe2\x82\xac.rtf", true},           // the euro sign has a Windows-1251 code
        {"/lab/title\xe4\xb8\xad.rtf", false},          // no Windows-1251 code
        {"/" + std::string(250, 'a') + ".rtf", true},   // 255 characters
        {"/" + std::string(251, 'a') + ".rtf", false},  // 256
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsValidFileName(c.path), c.valid);
    }
    // Cyrillic letters count as one character each, as the record field counts them.
    std::string cyr = "/";
    for (int i = 0; i < 250; ++i)
        cyr += "я";
    EXPECT_TRUE(IsValidFileName(cyr + ".rtf"));
    EXPECT_FALSE(IsValidFileName(cyr + "я.rtf"));
}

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
        EXPECT_EQ(MemoCommentText(c.stored), c.memo);
        // Whatever form it was read in, it is written back with CR LF only.
        const std::string stored = StoredCommentText(MemoCommentText(c.stored));
        EXPECT_EQ(base::replaceAll(stored, "\r\n", ""), base::replaceAll(std::string(c.memo), "\n", ""));
        EXPECT_EQ(MemoCommentText(stored), c.memo);
    }
    EXPECT_EQ(StoredCommentText("а\nб\n"), "а\r\nб\r\n");
}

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
        const std::string kept = LimitMemoText(c.memo);
        EXPECT_EQ(kept, c.kept);
        EXPECT_LE(base::utf8Length(StoredCommentText(kept)), 500u);
    }
}
