/*
 * Builds the exact bytes of each result-report block and row by hand and compares them with
 * recordBytes byte by byte, so a moved field shows up as the first differing offset. Each text is
 * cut so that a zero terminator fits in its fixed slot: file paths keep 259 characters and names
 * keep 24. A write followed by a read must round-trip, and writeRecord and readRecord must refuse
 * a buffer shorter than the record.
 */
#include "exchange/ReportRecords.h"

#include "base/Cp1251.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace exchange;

namespace {

// Golden bytes laid out by hand from the records' offset tables: numbers below are the
// tables' offsets, written out, never taken from the code under test.
struct Golden {
    std::vector<std::uint8_t> b;
    explicit Golden(std::size_t n) : b(n, 0) {}
    void text(std::size_t off, const std::string& utf8) {
        // Slots hold Windows-1251 with one byte per character, so Cyrillic text takes half the
        // bytes it takes in UTF-8.
        const std::string s = base::toCp1251(utf8);
        std::memcpy(b.data() + off, s.data(), s.size());
    }
    // f64 and i32 copy in host byte order, so these goldens expect records written in host order.
    void f64(std::size_t off, double v) { std::memcpy(b.data() + off, &v, 8); }
    void i32(std::size_t off, std::int32_t v) { std::memcpy(b.data() + off, &v, 4); }
    void u8(std::size_t off, std::uint8_t v) { b[off] = v; }
};

// Reports the first differing offset, which names the field at fault.
void expectSameBytes(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want) {
    // The size is checked first so that the loop below stays in range; the ASSERT inside the loop
    // returns at the first mismatch and reports a single offset.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << "first difference at offset " << i;
}

// "/data/" is 6 characters, so the 300-character path overflows every 260-byte path slot.
const std::string kLongPath = "/data/" + std::string(294, 'p');  // 300 characters
// 25 characters against a 25-byte name slot, so exactly one character is dropped.
const std::string kLongName = "Диоксид углерода техничес";       // 25 characters
const std::string kName30 = "Оксид углерода в гелии марки А";    // 30 characters

TEST(ReportRecords, MeasurementBlockAndRow) {
    INFORM_REPORT_CALC r;
    r.VersionProgram = "1.2.0.3";
    r.ChromCount = 3;
    r.ChromFileNames = {"/chroms/a.chr", kLongPath, "/chroms/в.chr"};
    r.ChromDates = {44378.5, 44378.25, 0};
    r.Comment = "Комментарий";
    r.RowCount = 2;
    r.ResultText = "Результат";
    r.ResultDetails = "Не соответствуют";
    r.ResultFailed = true;
    r.Operator = "Иванов";
    r.SampleLine = "Проба: гелий";
    r.PrintSourceData = true;

    // ChromCount is a byte at 20, the three 260-byte paths start at 21, 281 and 541, and the dates
    // start at 801; the third date is 0, so bytes 817 to 824 stay zero.
    Golden g(2037);
    g.text(0, "1.2.0.3");
    g.u8(20, 3);
    g.text(21, "/chroms/a.chr");
    g.text(281, kLongPath.substr(0, 259));  // a path keeps its first 259 characters
    g.text(541, "/chroms/в.chr");
    g.f64(801, 44378.5);
    g.f64(809, 44378.25);
    g.text(825, "Комментарий");
    g.i32(1326, 2);
    g.text(1330, "Результат");
    g.text(1430, "Не соответствуют");
    g.u8(1730, 1);
    g.text(1731, "Иванов");
    g.text(1792, "Проба: гелий");
    g.u8(2036, 1);
    expectSameBytes(recordBytes(r), g.b);

    INFORM_CALC_ROW row;
    row.CompName = kName30;
    row.ConcBegin = {"1,5", "1,25", "1,125"};
    row.Conc = "1,2917";
    row.ExpandError = "±20";
    row.Divergence = "29,0323";
    row.NormDivergence = "4,0";
    row.ConcOutOfRange = false;
    row.DivergenceOverNorm = true;
    Golden gr(132);
    // substr counts bytes, so the UTF-8 size of the 24-character prefix is used as the length.
    gr.text(0, kName30.substr(0, std::string("Оксид углерода в гелии м").size()));  // first 24 characters
    gr.text(25, "1,5");
    gr.text(40, "1,25");
    gr.text(55, "1,125");
    gr.text(70, "1,2917");
    gr.b[85] = 0xB1;  // "±" in Windows-1251
    gr.text(86, "20");
    gr.text(100, "29,0323");
    gr.text(115, "4,0");
    // The flags are the row's last two bytes: ConcOutOfRange at 130 and DivergenceOverNorm at 131.
    gr.u8(131, 1);
    expectSameBytes(recordBytes(row), gr.b);
    // Swapping both flags catches a record that writes each flag into the other's byte.
    row.ConcOutOfRange = true;
    row.DivergenceOverNorm = false;
    gr.u8(130, 1);
    gr.u8(131, 0);
    expectSameBytes(recordBytes(row), gr.b);
}

TEST(ReportRecords, CalibrationBlockAndRow) {
    INFORM_REPORT_GRAD r;
    r.VersionProgram = "1.2.0.3";
    for (std::size_t m = 0; m < 3; ++m)
        for (std::size_t i = 0; i < 4; ++i) {
            r.MixFileNames[m][i] = "/g" + std::to_string(m + 1) + "/" + std::to_string(i + 1) + ".chr";
            r.MixDates[m][i] = 44000 + 10.0 * static_cast<double>(m) + static_cast<double>(i);
        }
    r.MixFileNames[2][3] = kLongPath;
    r.Comment = "Градуировка";
    r.RowCount = 7;
    r.ResultText = "не удовлетворяет";
    r.ResultFailed = true;
    r.Operator = "Петров";

    Golden g(3903);
    g.text(0, "1.2.0.3");
    // Each mixture holds four 260-byte paths followed by four dates: 20 + 1040 = 1060 for the
    // dates, and 1060 + 32 = 1092 for the next mixture.
    const std::size_t names[3] = {20, 1092, 2164}, dates[3] = {1060, 2132, 3204};
    for (std::size_t m = 0; m < 3; ++m)
        for (std::size_t i = 0; i < 4; ++i) {
            g.text(names[m] + 260 * i, "/g" + std::to_string(m + 1) + "/" + std::to_string(i + 1) + ".chr");
            g.f64(dates[m] + 8 * i, 44000 + 10.0 * static_cast<double>(m) + static_cast<double>(i));
        }
    // The loop above has already written the short name into slot [2][3] at 2164 + 3 * 260, so
    // that slot is cleared before the cut long path goes in.
    std::fill(g.b.begin() + 2164 + 780, g.b.begin() + 2164 + 1040, 0);
    g.text(2164 + 780, kLongPath.substr(0, 259));
    g.text(3236, "Градуировка");
    g.i32(3737, 7);
    g.text(3741, "не удовлетворяет");
    g.u8(3841, 1);
    g.text(3842, "Петров");
    expectSameBytes(recordBytes(r), g.b);

    INFORM_GRAD_ROW row;
    row.CompName = "Азот";
    row.Area = {"100,5", "200,25", "300,125"};
    row.AreaFlag = {false, false, true};
    row.RelSKO = {"0,5", "1,5", "0,25"};
    row.SKOFlag = {false, true, false};
    row.NormSKO = " - ";
    Golden gr(136);
    gr.text(0, "Азот");
    gr.text(25, "100,5");
    gr.text(40, "200,25");
    gr.text(55, "300,125");
    // AreaFlag takes bytes 70 to 72, so the third flag lands on 72; SKOFlag likewise takes 118 to
    // 120, so its second flag lands on 119.
    gr.u8(72, 1);
    gr.text(73, "0,5");
    gr.text(88, "1,5");
    gr.text(103, "0,25");
    gr.u8(119, 1);
    gr.text(121, " - ");
    expectSameBytes(recordBytes(row), gr.b);
}

TEST(ReportRecords, AccuracyBlockAndRowWithFlagsTheOtherWayRound) {
    INFORM_REPORT_ACCURACY r;
    r.VersionProgram = "1.2.0.3";
    r.ChromFileNames = {"/a/1.chr", "/a/2.chr", "/a/3.chr"};
    r.ChromDates = {1.5, 2.5, 3.5};
    r.Comment = "Точность";
    r.RowCount = 1;
    r.ResultText = "Результат контроля";
    r.ResultDetails = "диапазон";
    r.ControlDetails = "контроль";
    r.ResultFailed = true;
    r.Operator = "Сидоров";
    r.SampleLine = "Проба: №5";
    r.PrintSourceData = true;
    // Unlike the measurement block there is no ChromCount byte, so every field from the paths on
    // sits one byte earlier: the paths start at 20 and the row count is at 1325.
    Golden g(2336);
    g.text(0, "1.2.0.3");
    g.text(20, "/a/1.chr");
    g.text(280, "/a/2.chr");
    g.text(540, "/a/3.chr");
    g.f64(800, 1.5);
    g.f64(808, 2.5);
    g.f64(816, 3.5);
    g.text(824, "Точность");
    g.i32(1325, 1);
    g.text(1329, "Результат контроля");
    g.text(1429, "диапазон");
    g.text(1729, "контроль");
    g.u8(2029, 1);
    g.text(2030, "Сидоров");
    g.text(2091, "Проба: №5");
    g.u8(2335, 1);
    expectSameBytes(recordBytes(r), g.b);

    INFORM_ACCURACY_ROW row;
    row.CompName = kLongName;
    row.ConcBegin = {"10,5", "11,0", "10,0"};
    row.Conc = "10,5";
    row.Divergence = "9,5238";
    row.NormDivergence = "4,0";
    row.DivergenceOverNorm = true;
    row.ConcOutOfRange = false;
    row.ConcControl = "12,5";
    Golden gr(132);
    gr.text(0, "Диоксид углерода техниче");
    gr.text(25, "10,5");
    gr.text(40, "11,0");
    gr.text(55, "10,0");
    gr.text(70, "10,5");
    gr.text(85, "9,5238");
    gr.text(100, "4,0");
    // Here DivergenceOverNorm comes first at 115 and ConcOutOfRange at 116, the reverse of the
    // measurement row, and ConcControl follows at 117.
    gr.u8(115, 1);
    gr.text(117, "12,5");
    expectSameBytes(recordBytes(row), gr.b);
}

TEST(ReportRecords, ReadBackGivesWhatWasWritten) {
    INFORM_REPORT_GRAD g;
    g.MixFileNames[1][2] = "/путь/к/файлу.chr";
    g.MixDates[2][3] = 44123.75;
    g.RowCount = 3;
    g.Operator = "Оператор";
    INFORM_REPORT_GRAD back;
    // Path [1][2] and date [2][3] lie in the second and third mixtures, so a read that used the
    // wrong mixture stride would miss them.
    readRecord(base::ConstByteView(recordBytes(g)), back);
    EXPECT_EQ(back.MixFileNames[1][2], g.MixFileNames[1][2]);
    EXPECT_EQ(back.MixDates[2][3], 44123.75);
    EXPECT_EQ(back.RowCount, 3);
    EXPECT_EQ(back.Operator, "Оператор");

    INFORM_ACCURACY_ROW a;
    a.ConcOutOfRange = true;
    a.ConcControl = " - ";
    INFORM_ACCURACY_ROW aBack;
    readRecord(base::ConstByteView(recordBytes(a)), aBack);
    EXPECT_TRUE(aBack.ConcOutOfRange);
    // A set ConcOutOfRange must not come back as DivergenceOverNorm, which checks the reversed
    // flag order on reading.
    EXPECT_FALSE(aBack.DivergenceOverNorm);
    EXPECT_EQ(aBack.ConcControl, " - ");
}

TEST(ReportRecords, BufferOfAnotherSizeIsRefused) {
    // 131 bytes is one short of the 132-byte measurement row, and both writing and reading throw
    // length_error instead of going past the end.
    std::vector<std::uint8_t> shortBuffer(131);
    EXPECT_THROW(writeRecord(base::ByteView(shortBuffer), INFORM_CALC_ROW{}), std::length_error);
    INFORM_CALC_ROW row;
    EXPECT_THROW(readRecord(base::ConstByteView(shortBuffer), row), std::length_error);
}

}  // namespace
