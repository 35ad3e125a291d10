#include "journalviewer/JournalDays.h"

#include "base/Cp1251.h"
#include "base/DayDate.h"
#include "base/Locale.h"
#include "base/TextUtil.h"
#include "journal/BuildFileList.h"
#include "journal/LogReading.h"
#include "journal/TChromLogMaker.h"
#include "journalviewer/ViewerTexts.h"
#include "platform/FileHandle.h"

#include <algorithm>

namespace journalviewer {
namespace {

// The writer in this program's edition names the folders and the extension, so the viewer
// reads exactly where the measurement program writes.
journal::TChromLogMaker editionWriter(const std::string& programFolder) {
    journal::TChromLogMaker writer;
    writer.SetEditionMode(true);
    writer.SetProgramFolder(programFolder);
    return writer;
}

const std::string& journalExtension() {
    static const std::string extension = editionWriter({}).GetExtension();
    return extension;
}

bool isShortNumber(const std::string& part) {
    return !part.empty() && part.size() <= 4 &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A cell holds one line: control characters (a stray CR, a TAB of a damaged line, the C1
// range of the code page) show as blanks.
std::string printable(std::string_view utf8) {
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = base::nextUtf8(utf8, pos);
        base::appendUtf8(out, cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ? U' ' : cp);
    }
    return out;
}

JournalRow rowOf(std::string line, const std::string& date) {
    const journal::TChromEvent event = journal::GetDecodedEvent(line);  // decodes line in place
    std::vector<std::string> fields;
    journal::StrToStrings(line, journal::Log_Divider, fields, true);
    JournalRow row;
    row.date = date;
    if (fields.size() < 5) {
        row.damaged = true;
        row.text = std::string(texts::kDamagedLine) + base::trim(printable(base::fromCp1251(line)));
        return row;
    }
    row.time = base::formatTime(event.DateTime);
    row.code = std::to_string(event.Code);
    row.text = printable(event.Text);
    return row;
}

}  // namespace

std::string JournalFolder(const std::string& programFolder, int instrumentIndex) {
    const journal::TChromLogMaker writer = editionWriter(programFolder);
    return writer.ProgramFolder() + writer.GetReportPath() + std::to_string(instrumentIndex + 1) + "/";
}

bool JournalDayDate(const std::string& fileName, double& date) {
    const std::string& extension = journalExtension();
    if (!base::endsWith(fileName, extension)) return false;
    const std::string stem = fileName.substr(0, fileName.size() - extension.size());
    const std::vector<std::string> parts = base::split(stem, '-');
    if (parts.size() != 3 || !std::all_of(parts.begin(), parts.end(), isShortNumber)) return false;
    date = journal::DecodeEventDate(stem);
    return date != 0;  // parts that form no real date read as 0
}

std::vector<JournalDay> ListJournalDays(const std::string& folder) {
    std::vector<std::string> names;
    journal::BuildFileList(base::withTrailingSlash(folder) + "*" + journalExtension(),
                           journal::kFileAttrAny & ~journal::kFileAttrDirectory, names);
    std::vector<JournalDay> days;
    for (const std::string& name : names) {
        double date = 0;
        if (JournalDayDate(name, date)) days.push_back({name, date, base::formatShortDate(date)});
    }
    // The names' text order puts 9-3-2021 after 10-3-2021 and 1-12-2020: only the dates count.
    std::sort(days.begin(), days.end(), [](const JournalDay& a, const JournalDay& b) {
        return a.date != b.date ? a.date > b.date : a.fileName < b.fileName;
    });
    return days;
}

bool JournalDayReader::read(const std::string& path, double date, std::vector<JournalRow>& rows) {
    rows.clear();
    error_.clear();
    platform::FileHandle file;
    const std::int64_t length = file.open(path, platform::FileHandle::Mode::Read) ? file.length() : -1;
    if (length < 0) {
        error_ = std::string(texts::kReadFailed) + path;
        return false;
    }
    if (static_cast<std::uint64_t>(length) > kMaxDayFileBytes) {
        error_ = std::string(texts::kTooLarge) + path;
        return false;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (!bytes.empty() && !file.readAt(0, bytes.data(), bytes.size())) {
        error_ = std::string(texts::kReadFailed) + path;
        return false;
    }
    const std::string dateText = base::formatShortDate(date);
    // Lines end with CR LF; a last line still without its end is read as it stands.
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) rows.push_back(rowOf(std::move(line), dateText));
        start = end + 1;
    }
    return true;
}

}  // namespace journalviewer
