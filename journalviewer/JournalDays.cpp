/*
 * Finds an instrument's journal day files and the dates in their names. The folder and the
 * extension come from a TChromLogMaker in edition mode, so they are the ones its writer uses.
 * listJournalDays lists the folder's files with that extension, keeps the names journalDayDate
 * accepts, and sorts them newest first. The extension is computed once, on the first call, and
 * reused after that.
 */
#include "journalviewer/JournalDays.h"

#include "base/Locale.h"
#include "base/TextUtil.h"
#include "journal/BuildFileList.h"
#include "journal/LogReading.h"
#include "journal/TChromLogMaker.h"

#include <algorithm>

namespace journalviewer {
namespace {

// The writer in this program's edition names the folders and the extension, so the viewer
// reads exactly where the measurement program writes.
journal::TChromLogMaker editionWriter(const std::string& programFolder) {
    journal::TChromLogMaker writer;
    writer.setEditionMode(true);
    writer.setProgramFolder(programFolder);
    return writer;
}

const std::string& journalExtension() {
    // Built from a writer with no program folder; each later call returns this same string.
    static const std::string extension = editionWriter({}).GetExtension();
    return extension;
}

// One date part: one to four decimal digits, so "05" and "2021" pass, while "", "12345" and "5a"
// do not.
bool isShortNumber(const std::string& part) {
    return !part.empty() && part.size() <= 4 &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string journalFolder(const std::string& programFolder, int instrumentIndex) {
    const journal::TChromLogMaker writer = editionWriter(programFolder);
    // The folder number is the index plus one, so index 0 gives the report path followed by "1/".
    return writer.programFolder() + writer.GetReportPath() + std::to_string(instrumentIndex + 1) + "/";
}

bool journalDayDate(const std::string& fileName, double& date) {
    const std::string& extension = journalExtension();
    if (!base::endsWith(fileName, extension)) return false;
    // The stem of "5-3-2021" plus the extension is "5-3-2021". It splits into three short numbers;
    // "5-3" or "5-3-2021-1" fail the count.
    const std::string stem = fileName.substr(0, fileName.size() - extension.size());
    const std::vector<std::string> parts = base::split(stem, '-');
    if (parts.size() != 3 || !std::all_of(parts.begin(), parts.end(), isShortNumber)) return false;
    date = journal::DecodeEventDate(stem);
    return date != 0;  // parts that form no real date read as 0
}

std::vector<JournalDay> listJournalDays(const std::string& folder) {
    std::vector<std::string> names;
    // The attribute mask takes any entry except directories.
    journal::BuildFileList(base::withTrailingSlash(folder) + "*" + journalExtension(),
                           journal::kFileAttrAny & ~journal::kFileAttrDirectory, names);
    std::vector<JournalDay> days;
    for (const std::string& name : names) {
        double date = 0;
        // The caption is formatted once here, not each time the list is drawn.
        if (journalDayDate(name, date)) days.push_back({name, date, base::formatShortDate(date)});
    }
    // The names' text order puts 9-3-2021 after 10-3-2021 and 1-12-2020: only the dates count.
    std::sort(days.begin(), days.end(), [](const JournalDay& a, const JournalDay& b) {
        // Equal dates, such as "5-3-2021" and "05-03-2021" for one day, are ordered by name, so
        // every listing comes out in the same order.
        return a.date != b.date ? a.date > b.date : a.fileName < b.fileName;
    });
    return days;
}

}  // namespace journalviewer
