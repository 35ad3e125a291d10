/*
 * Turns an automatic run's failure into a report stored in its chromatograms. buildErrorReport
 * copies the error text, the leading non-empty chromatogram paths and their analysis dates into a
 * record with bounded fields. FillErrorRTF lays that record out in the composer as a head line,
 * the title, a file table and the wrapped message. WriteErrorReport chains the two and stores the
 * composed block in each listed file. wrapReportText works on code points, so widths count
 * characters rather than UTF-8 bytes.
 */
#include "measurement/core/runs/ErrorReport.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/Cp1251.h"
#include "base/DayDate.h"
#include "base/Locale.h"
#include "base/TextUtil.h"
#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/program/CommandLine.h"
#include "measurement/core/reports/RtfReportLines.h"

namespace measurement {

namespace {

bool isBreakAfter(char32_t c) { return c == U'\t' || c == U' ' || c == U'-' || c == U'.'; }

std::string toUtf8(std::u32string_view s) {
    std::string out;
    for (const char32_t c : s)
        base::appendUtf8(out, c);
    return out;
}

// A text bounded to a Windows-1251 field: one byte per character, NUL last.
std::string fieldText(std::string_view text, std::size_t width) { return base::utf8Left(text, width - 1); }

}  // namespace

// The text is decoded to code points first, so the width and the break search count characters: a
// Cyrillic letter is one unit here, though it takes two bytes in UTF-8.
std::string wrapReportText(std::string_view text, std::size_t width) {
    // A width of 0 becomes 1, so every cut takes at least one character and the inner loop always
    // makes progress.
    width = std::max<std::size_t>(width, 1);
    std::u32string all;
    for (std::size_t pos = 0; pos < text.size();)
        all.push_back(base::nextUtf8(text, pos));

    std::string out;
    std::size_t begin = 0;
    bool firstLine = true;
    // The test uses <= so that a text ending in a line break still yields one final empty line.
    // The loop always leaves through the break below, and an empty text gives an empty result.
    while (begin <= all.size()) {
        std::size_t end = all.find_first_of(U"\r\n", begin);
        if (end == std::u32string::npos) end = all.size();
        std::u32string_view rest(all.data() + begin, end - begin);
        bool wrapped = false;
        while (rest.size() > width) {
            std::size_t cut = width;  // no break point within the width: cut the run there
            // The scan runs back from index width-1. With width 10 and a blank at index 6, cut is
            // 7: the first line keeps the blank and the next line starts after it.
            for (std::size_t i = width; i-- > 0;)
                if (isBreakAfter(rest[i])) {
                    cut = i + 1;
                    break;
                }
            if (!firstLine) out += "\r\n";
            out += toUtf8(rest.substr(0, cut));
            firstLine = false;
            wrapped = true;
            rest.remove_prefix(cut);
            // Blanks and tabs left at the start of a continuation line are dropped, so a wrapped
            // line never begins with whitespace.
            while (!rest.empty() && (rest.front() == U' ' || rest.front() == U'\t'))
                rest.remove_prefix(1);
        }
        // An empty source line is still emitted as an empty line. The empty remainder of a line
        // that was wrapped is not, since that would add a blank line.
        if (!rest.empty() || !wrapped) {
            if (!firstLine) out += "\r\n";
            out += toUtf8(rest);
            firstLine = false;
        }
        if (end == all.size()) break;
        // "\r\n" counts as a single break, while a lone "\r" or "\n" also ends a line. "\n\r" is
        // therefore two breaks.
        begin = end + (all[end] == U'\r' && end + 1 < all.size() && all[end + 1] == U'\n' ? 2 : 1);
    }
    return out;
}

INFORM_REPORT_ERROR buildErrorReport(const ErrorReportRun& run) {
    INFORM_REPORT_ERROR r;
    r.ProgramName = fieldText("VentrixDravik " + std::string(texts::kVersion), r.kProgramNameWidth);
    r.Title = fieldText(kErrorReportTitle, r.kTitleWidth);
    r.Message = fieldText(run.lastErrorText, r.kMessageWidth);
    // The loop stops at the first empty path, so FileCount is the number of leading non-empty
    // paths. A path after a gap is not listed, and at most 3 are taken.
    for (std::size_t i = 0; i < run.chromPaths.size() && !run.chromPaths[i].empty(); ++i) {
        // The station lists ".chr3" files under their ".chr" name.
        r.FileNames[i] = fieldText(calcPathOf(run.chromPaths[i]), r.kFileNameWidth);
        r.FileDates[i] = run.analysisDates[i];
        r.FileCount = static_cast<std::int32_t>(i + 1);
    }
    return r;
}

void FillErrorRTF(RtfComposer& rtf, const INFORM_REPORT_ERROR& report) {
    rtf.clear();
    rtf.setDefaultCharFormat();
    rtf.setAlignment(RtfAlignment::Left);
    rtf.setFirstIndent(0);
    // Tabs 0 to 3 are zeroed before the head's two stops are set, so the head does not inherit the
    // stops of an earlier layout.
    for (std::size_t k = 0; k <= 3; ++k)
        rtf.setTab(k, 0);
    rtf.setBold(true);
    rtf.setTab(0, 150);
    rtf.setTab(1, 250);

    // The head shows when the report was composed, not when the analyses ran. A single clock
    // reading feeds both the date and the time, so the two always agree.
    const double now = base::currentClock().now();
    rtf.addLine(ConvE(report.ProgramName) + "\t" + ConvE(base::formatShortDate(now)) + "\t" +
                ConvE(base::formatTime(now)));
    rtf.addLine("");

    rtf.setBold(true);
    if (!report.Title.empty()) rtf.addLine(report.Title);
    rtf.addLine("");

    // The count comes with the record; never list beyond its slots.
    const std::size_t count =
        static_cast<std::size_t>(std::clamp<std::int32_t>(report.FileCount, 0, INFORM_REPORT_ERROR::kFileSlots));
    if (count > 0) {
        // The folder line comes from the first file's path alone.
        rtf.addLine("Путь: " + ConvE(base::folderOf(report.FileNames[0])));
        SetFontBold(rtf);
        rtf.addLine("");
        rtf.setTab(0, 30);
        rtf.setTab(1, 220);
        rtf.setTab(2, 270);
        rtf.setBold(true);
        rtf.setUnderline(true);
        rtf.addLine("№\tХроматограмма\tДата\tВремя");
        rtf.setBold(false);
        rtf.setUnderline(false);
        // Rows are numbered from 1, while the slots are read from index 0.
        for (std::size_t i = 1; i <= count; ++i) {
            const double date = report.FileDates[i - 1];
            rtf.addLine(std::to_string(i) + "\t" + ConvE(base::fileNameOf(report.FileNames[i - 1])) + "\t" +
                        ConvE(base::formatShortDate(date)) + "\t" + ConvE(base::formatTime(date)));
        }
        rtf.addLine("");
    }

    if (!report.Message.empty()) {
        rtf.setBold(true);
        // The message is wrapped at the default width of 80 characters.
        rtf.addLine(wrapReportText(report.Message));
    }
}

std::size_t WriteErrorReport(const ErrorReportRun& run, RtfComposer& rtfEdit, ReportChromatogram& chrom) {
    if (!run.autoMode || run.lastErrorText.empty()) return 0;
    const INFORM_REPORT_ERROR report = buildErrorReport(run);
    rtfEdit.clear();
    FillErrorRTF(rtfEdit, report);
    // The block holds no verdict: a chromatogram that carried an earlier evaluation's mark
    // loses it with that evaluation's report.
    const ReportFlags flags{.resultStored = false, .resultNegative = false, .pairedFileName = std::nullopt};
    std::size_t written = 0;
    // The loop is bounded by FileCount from buildErrorReport, which is at most 3, so it stays
    // within chromPaths.
    for (std::int32_t i = 0; i < report.FileCount; ++i) {
        // The file itself, ".chr3" included, receives the report; files that do not load are
        // skipped and a failed write changes nothing for the others.
        if (writeReportBlock(chrom, run.chromPaths[static_cast<std::size_t>(i)], rtfEdit, flags) ==
            ReportWrite::Written)
            ++written;
    }
    return written;
}

}  // namespace measurement
