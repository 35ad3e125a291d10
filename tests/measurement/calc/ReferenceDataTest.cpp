/*
 * Tests the seven components' reference data: how it is loaded from and saved to a folder, and how
 * it passes through the grid texts. LoadReferenceData reads synonymdravik.dat, which holds
 * Windows-1251 lines, and graddravik.dat, which holds raw doubles, and SaveReferenceData writes
 * back only the file whose data changed. makeReferenceGridTexts turns the data into texts. The
 * three checks examine those texts, and takeOverReferenceGrids copies edited texts back into the
 * data and posts journal events through a poster callback. The fixtures fix the user's decimal
 * separator to a comma, so every expected text can be written out exactly. The parameterised
 * fixture repeats the full round trip under each process locale the support macro provides.
 */
#include "measurement/core/calc/ReferenceChecks.h"
#include "measurement/core/calc/ReferenceData.h"

#include "base/Cp1251.h"
#include "base/Locale.h"
#include "platform/FileHandle.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/NumberLocaleTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <memory>

using namespace measurement;

namespace {

// The seven component names in component order. An empty or short synonym file is completed from
// them, and the checks' messages name components by them.
const std::array<std::string, 7> kNames = {"Неон",  "Водород",        "Кислород",        "Азот",
                                           "Метан", "Оксид углерода", "Диоксид углерода"};

// Reads the whole file, capped at 1 << 20 bytes. A failed read records a test failure naming the
// path, and the vector is returned as the read left it.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::vector<std::uint8_t> b;
    EXPECT_TRUE(platform::readWholeFile(path, b, 1 << 20)) << path;
    return b;
}

// ASSERT_TRUE inside a void helper returns only from this helper. A failed write is reported, but
// the calling test goes on.
void writeFile(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(platform::writeWholeFile(path, bytes.data(), bytes.size()));
}

// The data of a folder whose files load without a problem.
ReferenceData loaded(const std::string& folder) {
    ReferenceData d;
    // This helper returns a value, so it uses EXPECT rather than ASSERT, and a failed load prints
    // the Result's errorString. The data is returned anyway.
    const base::Result r = LoadReferenceData(folder, d);
    EXPECT_TRUE(r) << r.errorString();
    return d;
}

// Appends the eight in-memory bytes of each value in order, the layout graddravik.dat is read in.
// For example, {1.5, 2.5, 3.5} gives 24 bytes.
std::string doubles(std::initializer_list<double> values) {
    std::string s;
    for (double v : values)
        s.append(reinterpret_cast<const char*>(&v), 8);
    return s;
}

// With no files the load succeeds with an empty message, sets the names as synonyms and every
// concentration to 0, and creates graddravik.dat as 224 zero bytes. That is 28 doubles: four
// mixtures × seven components. No synonym file is created.
TEST(ReferenceData, FirstStartWithoutFiles) {
    testsupport::TempDir dir;
    ReferenceData d;
    const base::Result r = LoadReferenceData(dir.path(), d);
    EXPECT_TRUE(r);
    EXPECT_EQ(r.errorString(), "");
    ASSERT_EQ(d.SynonymList.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(d.SynonymList[i], kNames[i]);
    for (double v : d.MixConcArray)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(fileBytes(dir.file("graddravik.dat")), std::vector<std::uint8_t>(224, 0));
    EXPECT_FALSE(platform::fileExists(dir.file("synonymdravik.dat")));

    // Nothing changed: nothing written.
    std::filesystem::remove(dir.file("graddravik.dat"));
    // The data still equals what was loaded, so the save writes neither file. graddravik.dat,
    // removed just before, is not created again.
    EXPECT_TRUE(SaveReferenceData(dir.path(), d));
    EXPECT_FALSE(platform::fileExists(dir.file("synonymdravik.dat")));
    EXPECT_FALSE(platform::fileExists(dir.file("graddravik.dat")));
}

// Each case writes raw Windows-1251 bytes and expects decoded UTF-8 lines. The stored copy must
// match as well, so a freshly loaded file never counts as a synonym change.
TEST(ReferenceData, SynonymFileLines) {
    struct Case {
        const char* what;
        std::string bytes;  // Windows-1251
        std::vector<std::string> lines;
    };
    // Converted because the file holds Windows-1251, while the expected line stays UTF-8. The
    // long-line case keeps "Диоксид углерода чистый " with its trailing space, which is exactly 24
    // characters.
    const std::string h2 = base::toCp1251("Водород-1");
    const Case cases[] = {
        {"CR LF, LF and CR all end a line",
         "Ne\r\n" + h2 + "\nO2\rN2\r\nCH4\r\nCO\r\nCO2\r\n",
         {"Ne", "Водород-1", "O2", "N2", "CH4", "CO", "CO2"}},
        {"a last line without an end counts", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7", {"1", "2", "3", "4", "5", "6", "7"}},
        {"a long line keeps its first 24 characters",
         base::toCp1251("Диоксид углерода чистый 99,9") + "\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n",
         {"Диоксид углерода чистый ", "2", "3", "4", "5", "6", "7"}},
        {"an empty file gives the component names",
         "",
         {kNames[0], kNames[1], kNames[2], kNames[3], kNames[4], kNames[5], kNames[6]}},
        {"a short file is completed with the component names",
         "A\r\nB\r\n",
         {"A", "B", kNames[2], kNames[3], kNames[4], kNames[5], kNames[6]}},
        {"further lines are kept",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n",
         {"1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        writeFile(dir.file("synonymdravik.dat"), c.bytes);
        const ReferenceData d = loaded(dir.path());
        EXPECT_EQ(d.SynonymList, c.lines) << c.what;
        // Only the first seven stored synonyms are compared. SynonymList itself can hold more, as
        // the eight-line case shows.
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_EQ(d.StoredSynonymList[i], c.lines[i]) << c.what;
        EXPECT_FALSE(d.synonymsChanged()) << c.what;
    }
}

// MixConcArray is indexed as mixture × 7 + component, so mixConc(0, 2) is MixConcArray[2]. A
// 24-byte file fills indices 0 to 2 and leaves the rest 0.
TEST(ReferenceData, ConcentrationFileShortLongAndUnreadable) {
    testsupport::TempDir dir;
    writeFile(dir.file("graddravik.dat"), doubles({1.5, 2.5, 3.5}));  // 24 bytes
    ReferenceData d = loaded(dir.path());
    EXPECT_EQ(d.MixConcArray[0], 1.5);
    EXPECT_EQ(d.MixConcArray[2], 3.5);
    EXPECT_EQ(d.MixConcArray[3], 0);
    EXPECT_EQ(d.mixConc(0, 2), 3.5);
    EXPECT_EQ(fileBytes(dir.file("graddravik.dat")).size(), 24u);  // loading writes nothing

    // This builds 30 doubles (240 bytes), more than the 28 the array holds. Index 27 then holds
    // 27.0, which is also mixConc(3, 6) = 3 × 7 + 6.
    std::string tooLong = doubles({});
    for (int i = 0; i < 30; ++i)
        tooLong += doubles({static_cast<double>(i)});
    writeFile(dir.file("graddravik.dat"), tooLong);
    d = loaded(dir.path());
    EXPECT_EQ(d.MixConcArray[27], 27.0);
    EXPECT_EQ(d.mixConc(3, 6), 27.0);

    // A write-protected file is still read.
    ::chmod(dir.file("graddravik.dat").c_str(), 0444);
    // With mode 0444 the file is still loaded without error, showing the load only needs to read
    // it. The mode is put back right after.
    d = loaded(dir.path());
    EXPECT_EQ(d.MixConcArray[5], 5.0);
    ::chmod(dir.file("graddravik.dat").c_str(), 0644);

    // A name taken by a folder cannot be read: zeros and a note.
    testsupport::TempDir other;
    // A folder in the file's place makes the read fail. The Result is false with a non-empty
    // message, and MixConcArray[0] reads 0.
    std::filesystem::create_directory(other.file("graddravik.dat"));
    const base::Result r = LoadReferenceData(other.path(), d);
    EXPECT_EQ(d.MixConcArray[0], 0);
    EXPECT_FALSE(r);
    EXPECT_NE(r.errorString(), "");
}

// Each save writes only the file whose data differs from what was loaded.
TEST(ReferenceData, SavesOnlyWhatChanged) {
    testsupport::TempDir dir;
    writeFile(dir.file("synonymdravik.dat"), "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n");
    ReferenceData d = loaded(dir.path());

    // Index 7 is mixture 1, component 0, so graddravik.dat becomes 224 bytes with 12.5 at byte
    // offset 7 × 8 = 56. The eight-line synonym file, 3 bytes per line (24 in all), is left as it
    // was.
    d.MixConcArray[7] = 12.5;
    ASSERT_TRUE(SaveReferenceData(dir.path(), d));
    std::vector<std::uint8_t> want(224, 0);
    const double v = 12.5;
    std::memcpy(want.data() + 56, &v, 8);
    EXPECT_EQ(fileBytes(dir.file("graddravik.dat")), want);
    EXPECT_EQ(fileBytes(dir.file("synonymdravik.dat")).size(), 24u);  // untouched

    // One changed synonym rewrites the whole synonym file in Windows-1251 with CR LF after every
    // line, the eighth included. Afterwards no synonymdravik.dat.tmp remains.
    d.SynonymList[1] = "Водород";
    ASSERT_TRUE(SaveReferenceData(dir.path(), d));
    const std::string written = base::toCp1251("a\r\nВодород\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n");
    EXPECT_EQ(fileBytes(dir.file("synonymdravik.dat")), std::vector<std::uint8_t>(written.begin(), written.end()));
    EXPECT_FALSE(platform::fileExists(dir.file("synonymdravik.dat.tmp")));
}

TEST(ReferenceData, FailedSaveIsReported) {
    testsupport::TempDir dir;
    ReferenceData d = loaded(dir.path());
    d.MixConcArray[0] = 1;
    d.SynonymList[0] = "Ne";

    // The concentration file gone at exit is not created again, and the loss is told.
    std::filesystem::remove(dir.file("graddravik.dat"));
    // The synonym file's name taken by a folder: it cannot be replaced.
    std::filesystem::create_directory(dir.file("synonymdravik.dat"));
    // Both files have changes here. graddravik.dat, removed after the load, is not recreated, and
    // a folder blocks the synonym file. One failed Result names both files.
    const base::Result saved = SaveReferenceData(dir.path(), d);
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.errorString().find("graddravik.dat"), std::string::npos);
    EXPECT_NE(saved.errorString().find("synonymdravik.dat"), std::string::npos);
    EXPECT_FALSE(platform::fileExists(dir.file("graddravik.dat")));

    if (::geteuid() != 0) {  // root writes through any mode bits
        // A write-protected concentration file with a changed value makes the save fail.
        testsupport::TempDir ro;
        ReferenceData r = loaded(ro.path());
        r.MixConcArray[0] = 1;
        ::chmod(ro.file("graddravik.dat").c_str(), 0444);
        EXPECT_FALSE(SaveReferenceData(ro.path(), r));
        ::chmod(ro.file("graddravik.dat").c_str(), 0644);
    }
}

class ReferenceChecks : public ::testing::Test {
protected:
    // Every test in this fixture sees a comma as the user's separator, and TearDown clears it so
    // later tests start from the default.
    void SetUp() override { base::setCurrentLocale(std::make_shared<base::FixedLocale>(',')); }
    void TearDown() override { base::setCurrentLocale(nullptr); }

    // The grids of a fresh start: names as synonyms, all concentrations 0.
    static ReferenceGridTexts freshGrids() {
        ReferenceData d;
        for (const auto& n : kNames)
            d.SynonymList.push_back(n);
        return makeReferenceGridTexts(d);
    }
};

// Each case edits fresh grids and compares the three check messages separately. An empty string
// means the check passes.
TEST_F(ReferenceChecks, Cases) {
    using Edit = std::function<void(ReferenceGridTexts&)>;
    // Sets one component's cell in grids 0 to 2, the three calibration mixtures. Grid 3, the
    // control mixture, is left untouched.
    auto conc = [](std::size_t component, std::string c1, std::string c2, std::string c3) {
        return [=](ReferenceGridTexts& g) {
            g.concentrations[0][component] = c1;
            g.concentrations[1][component] = c2;
            g.concentrations[2][component] = c3;
        };
    };
    struct Case {
        const char* what;
        Edit edit;
        const char* duplicates;
        const char* missingSynonyms;
        const char* missingConc;
    };
    // As the cases show, a repeated name is reported once, in order of first appearance. A synonym
    // may equal an earlier component's name but not a later one's. A component with all three
    // calibration cells at 0 passes, and oxygen passes with only mixture 1 at 0.
    const Case cases[] = {
        {"fresh start passes", [](ReferenceGridTexts&) {}, "", "", ""},
        {"two components with one synonym: listed once, from the earlier",
         [](ReferenceGridTexts& g) { g.synonyms[1] = g.synonyms[4] = "H"; },
         "В справочных данных обнаружены одинаковые имена компонентов: H", "", ""},
        {"a synonym equal to a later component's name", [](ReferenceGridTexts& g) { g.synonyms[1] = "Азот"; },
         "В справочных данных обнаружены одинаковые имена компонентов: Азот", "", ""},
        {"a synonym equal to an earlier component's name passes",
         [](ReferenceGridTexts& g) {
             // Component 5's synonym equals component 1's name, which belongs to an earlier
             // component, and passes. Component 1's own synonym is changed, so no synonym repeats.
             g.synonyms[1] = "H2";
             g.synonyms[5] = "Водород";
         },
         "", "", ""},
        {"two duplicates in order",
         [](ReferenceGridTexts& g) {
             // X repeats at components 0 and 6, and Y at 2 and 3. X is listed first because it
             // appears first.
             g.synonyms[0] = g.synonyms[6] = "X";
             g.synonyms[2] = g.synonyms[3] = "Y";
         },
         "В справочных данных обнаружены одинаковые имена компонентов: X, Y", "", ""},
        {"second and seventh synonym empty", [](ReferenceGridTexts& g) { g.synonyms[1] = g.synonyms[6] = ""; }, "",
         "Не заданы синонимы компонентов: Водород, Диоксид углерода", ""},
        {"oxygen without mixture 1 passes", conc(2, "0", "5", "20"), "", "", ""},
        {"oxygen with mixture 3 missing", conc(2, "0", "5", "0"), "", "",
         "Не задана концентрация для компонентов: Кислород"},
        {"nitrogen with mixture 2 missing", conc(3, "7", "0", "5"), "", "",
         "Не задана концентрация для компонентов: Азот"},
        {"hydrogen with all three 0 passes", conc(1, "0", "0", "0"), "", "", ""},
        {"hydrogen with mixture 3 missing", conc(1, "1", "2", "0"), "", "",
         "Не задана концентрация для компонентов: Водород"},
        {"neon and methane with one set",
         [&](ReferenceGridTexts& g) {
             // Neon is set only in mixture 1 and methane only in mixture 2, so both are reported,
             // in component order.
             conc(0, "1", "0", "0")(g);
             conc(4, "0", "0,5", "0")(g);
         },
         "", "", "Не задана концентрация для компонентов: Неон, Метан"},
        {"the control mixture is not examined", [](ReferenceGridTexts& g) { g.concentrations[3][1] = "5"; }, "", "",
         ""},
        {"empty cells and a lone comma count as 0", conc(5, "", ",", " "), "", "", ""},
        {"a point, a comma and an exponent are numbers", conc(6, "1.5", "2,25", "1E-6"), "", "", ""},
        {"a cell that holds no number", conc(6, "1,5", "abc", "2"), "", "",
         "Неверно задана концентрация для компонентов: Диоксид углерода"},
        {"a second comma is no number", conc(6, "1,5,", "1", "2"), "", "",
         "Неверно задана концентрация для компонентов: Диоксид углерода"},
        {"a negative concentration is no number", [](ReferenceGridTexts& g) { g.concentrations[3][0] = "-5"; }, "", "",
         "Неверно задана концентрация для компонентов: Неон"},
    };
    // Each case starts from fresh grids, so no edit carries over into the next case.
    for (const Case& c : cases) {
        ReferenceGridTexts g = freshGrids();
        c.edit(g);
        EXPECT_EQ(CheckDuplicateNames(g), c.duplicates) << c.what;
        EXPECT_EQ(CheckMissingSynonyms(g), c.missingSynonyms) << c.what;
        EXPECT_EQ(CheckMissingConcentrations(g), c.missingConc) << c.what;
    }
}

// Grid texts use the general format with the fixture's comma: 0 shows as "0", 12.5 as "12,5" and
// 0.000001 as "1E-6". MixConcArray[27] appears as grid 3, component 6.
TEST_F(ReferenceChecks, GridsShowTheWorkingData) {
    ReferenceData d;
    for (const auto& n : kNames)
        d.SynonymList.push_back(n);
    d.MixConcArray[1] = 12.5;
    d.MixConcArray[27] = 0.000001;
    const ReferenceGridTexts g = makeReferenceGridTexts(d);
    EXPECT_EQ(g.concentrations[0][0], "0");
    EXPECT_EQ(g.concentrations[0][1], "12,5");
    EXPECT_EQ(g.concentrations[3][6], "1E-6");
    EXPECT_EQ(g.formulas[4], "CH4");
    double v = 0;
    // Parsing the shown text must return the same double. Otherwise taking over an untouched grid
    // would change the stored value.
    ASSERT_TRUE(parseConcentrationCell(g.concentrations[3][6], v));
    EXPECT_EQ(v, 0.000001);  // what the grid shows is taken back unchanged
}

// Leaving the page takes the grids over and posts event 9, once for the synonyms and once for the
// concentrations, whenever they differ from what was loaded.
TEST_F(ReferenceChecks, TakeOverPostsEventNineOnLeavingThePage) {
    testsupport::TempDir dir;
    ReferenceData d = loaded(dir.path());
    std::vector<std::pair<int, std::string>> events;
    const JournalEventPoster post = [&](int code, const std::string& text) { events.emplace_back(code, text); };

    ReferenceGridTexts g = makeReferenceGridTexts(d);
    g.synonyms[0] = "Ne";
    // Grid 3, component 1 is stored at MixConcArray[3 × 7 + 1] = [22].
    g.concentrations[3][1] = "2,5";
    EXPECT_EQ(takeOverReferenceGrids(g, d, TakeOverOccasion::LeavePage, post), "");
    EXPECT_EQ(d.SynonymList[0], "Ne");
    EXPECT_EQ(d.MixConcArray[22], 2.5);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::make_pair(9, std::string("Изменен набор синонимов")));
    EXPECT_EQ(events[1], std::make_pair(9, std::string("Изменена концентрация градуировочной или контрольной смеси")));

    // Leaving again while the difference lasts posts again; closing the window posts nothing.
    EXPECT_EQ(takeOverReferenceGrids(g, d, TakeOverOccasion::LeavePage, post), "");
    EXPECT_EQ(events.size(), 4u);
    // CloseWindow takes the grids over without posting, even though the difference from the loaded
    // data remains.
    EXPECT_EQ(takeOverReferenceGrids(g, d, TakeOverOccasion::CloseWindow, post), "");
    EXPECT_EQ(events.size(), 4u);

    // Back to what was loaded: no event.
    events.clear();
    // Grids from a fresh load match the loaded data, so taking them over posts nothing, even
    // though d still held the edits.
    EXPECT_EQ(takeOverReferenceGrids(makeReferenceGridTexts(loaded(dir.path())), d, TakeOverOccasion::LeavePage, post),
              "");
    EXPECT_TRUE(events.empty());
}

// The take-over checks synonyms before concentrations. A failing check returns its message, and
// whatever was taken over before it stays in place.
TEST_F(ReferenceChecks, AFailedCheckStopsTheTakeOverWhereItStands) {
    ReferenceData d;
    for (const auto& n : kNames)
        d.SynonymList.push_back(n);
    // The stored synonyms equal the names, so the changed first synonym counts as a change and
    // posts event 9.
    d.StoredSynonymList = kNames;
    std::vector<int> codes;
    const JournalEventPoster post = [&](int code, const std::string&) { codes.push_back(code); };

    ReferenceGridTexts g = makeReferenceGridTexts(d);
    g.synonyms[0] = "Ne";
    g.synonyms[2] = "";
    g.concentrations[0][1] = "5";
    // The empty third synonym stops the take-over before anything is copied or posted.
    EXPECT_EQ(takeOverReferenceGrids(g, d, TakeOverOccasion::LeavePage, post),
              "Не заданы синонимы компонентов: Кислород");
    EXPECT_EQ(d.SynonymList[0], "Неон");  // nothing taken over
    EXPECT_TRUE(codes.empty());

    g.synonyms[2] = "O2";
    // Hydrogen now has mixture 1 set and mixtures 2 and 3 at 0. The synonyms go through with one
    // event 9, and the concentrations stay as they were.
    EXPECT_EQ(takeOverReferenceGrids(g, d, TakeOverOccasion::LeavePage, post),
              "Не задана концентрация для компонентов: Водород");
    EXPECT_EQ(d.SynonymList[0], "Ne");  // the synonyms stay taken over
    EXPECT_EQ(d.MixConcArray[1], 0);    // the concentrations do not
    EXPECT_EQ(codes, std::vector<int>{9});
}

// The grids show the stored concentrations and take them back exactly, whatever the process's
// C locale (Qt sets it from the environment): in the laboratory's ru_RU an untouched page once
// showed 50 as "5," and stored 5, or refused to be left.
class ReferenceGridsInLocale : public testsupport::InNumberLocales {
protected:
    // The same comma separator is set for each locale instance, independent of the process locale
    // the parameterised base provides.
    void SetUp() override { base::setCurrentLocale(std::make_shared<base::FixedLocale>(',')); }
    void TearDown() override { base::setCurrentLocale(nullptr); }
};

// Runs each TEST_P of this fixture once for every locale the support macro lists.
INSTANTIATE_IN_NUMBER_LOCALES(ReferenceGridsInLocale);

TEST_P(ReferenceGridsInLocale, UntouchedGridsTakeBackExactlyWhatWasStored) {
    testsupport::TempDir dir;
    // The demo's mixtures, and values of every form in the control mixture's grid.
    ReferenceData stored = testsupport::CalcSetBuilder(testsupport::CalcSetSpec::calibration()).reference();
    const double control[kComponentCount] = {12.5, 0.43, 1e-7, 0.0025, 99.9995, 1.5e20, 1234.5678};
    for (std::size_t i = 0; i < kComponentCount; ++i)
        stored.MixConcArray[3 * kComponentCount + i] = control[i];
    // The first load creates the files. The save then writes the chosen data, and a reload must
    // return the same doubles bit for bit.
    ReferenceData first = loaded(dir.path());  // a first start makes the files
    first.SynonymList = stored.SynonymList;
    first.MixConcArray = stored.MixConcArray;
    const base::Result saved = SaveReferenceData(dir.path(), first);
    ASSERT_TRUE(saved) << saved.errorString();
    ReferenceData d = loaded(dir.path());
    ASSERT_EQ(d.MixConcArray, stored.MixConcArray);

    const ReferenceGridTexts g = makeReferenceGridTexts(d);
    // Whole numbers show without a separator, fractions with the comma, and very small or large
    // values in E form.
    EXPECT_EQ(g.concentrations[0][0], "50");  // neon of the three calibration mixtures
    EXPECT_EQ(g.concentrations[1][0], "20");
    EXPECT_EQ(g.concentrations[2][0], "10");
    EXPECT_EQ(g.concentrations[3][0], "12,5");
    EXPECT_EQ(g.concentrations[3][1], "0,43");
    EXPECT_EQ(g.concentrations[3][2], "1E-7");
    EXPECT_EQ(g.concentrations[3][5], "1,5E20");
    std::vector<int> events;
    const JournalEventPoster post = [&](int code, const std::string&) { events.push_back(code); };
    // Untouched texts taken over on LeavePage and CloseWindow leave every double as stored and
    // post no event.
    EXPECT_EQ(takeOverReferenceGrids(g, d, TakeOverOccasion::LeavePage, post), "");
    EXPECT_EQ(takeOverReferenceGrids(g, d, TakeOverOccasion::CloseWindow, post), "");
    EXPECT_EQ(d.MixConcArray, stored.MixConcArray);
    EXPECT_TRUE(events.empty()) << "an untouched page changed the concentrations";
    ASSERT_TRUE(SaveReferenceData(dir.path(), d));
    EXPECT_EQ(loaded(dir.path()).MixConcArray, stored.MixConcArray);

    // What the operator types is stored exactly, with a comma or a point.
    ReferenceGridTexts typed = g;
    // Both a comma and a point are accepted. mixConc(1, 0) is MixConcArray[7].
    typed.concentrations[0][0] = "45,5";
    typed.concentrations[1][0] = "20.25";
    EXPECT_EQ(takeOverReferenceGrids(typed, d, TakeOverOccasion::LeavePage, post), "");
    EXPECT_EQ(d.mixConc(0, 0), 45.5);
    EXPECT_EQ(d.mixConc(1, 0), 20.25);
}

}  // namespace
