/*
 * Writes journal events as encoded lines appended to per-device day files, and removes old day
 * files. SetNewEvent stores the event and calls SaveToFile. SaveToFile fires the before and after
 * callbacks around three steps: building the path from today's date, creating its folder and
 * appending GetLogString's line with CR LF. The root folder and the extension both follow the one
 * set edition mode, or the plain ones when none is set, so a mode change redirects writes and
 * clean-ups alike. DeleteOldLogs walks Journal1 to Journal8 under the root and unlinks files whose
 * name date lies more than DayKeep days from now.
 */
#include "journal/TChromLogMaker.h"

#include "base/Clock.h"
#include "base/Cp1251.h"
#include "base/DayDate.h"
#include "base/TextUtil.h"
#include "journal/BuildFileList.h"
#include "journal/LogLineCodec.h"
#include "journal/LogNumbers.h"
#include "journal/LogReading.h"
#include "platform/AppendFile.h"
#include "platform/FileHandle.h"
#include "platform/ProgramFolder.h"

#include <unistd.h>
#include <cmath>
#include <vector>

namespace journal {
namespace {

// Root folders by edition mode; index 0 is this program's.
constexpr std::array<const char*, TChromLogMaker::kEditionModeCount> kEditionRoots = {
    "Journals_Dravik",   "Journals_Edition2", "Journals_Edition3", "Journals_Edition4",
    "Journals_Edition5", "Journals_Edition6", "Journals_Edition7"};
constexpr const char* kPlainRoot = "Journals";
constexpr const char* kEditionExtension = ".g_log";
constexpr const char* kPlainExtension = ".d_log";
constexpr const char* kDeviceFolderPrefix = "Journal";

// One event must stay one line of five fields: a TAB, CR or LF inside its text would
// split it, so such characters are written as blanks.
std::string singleLineText(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

std::string dayFileName(double date, const std::string& extension) {
    base::DateTimeParts p;
    // A date that cannot be decoded falls back to the parts of day 0, so a file name is still
    // produced.
    if (!base::decodeDateTime(date, p)) base::decodeDateTime(0, p);
    return std::to_string(p.day) + "-" + std::to_string(p.month) + "-" + std::to_string(p.year) + extension;
}

}  // namespace

TChromLogMaker::TChromLogMaker() : programFolder_(platform::executableFolder()) {}

bool TChromLogMaker::editionModeOf(int mode) const {
    return mode >= 0 && mode < kEditionModeCount && editionModes_[static_cast<std::size_t>(mode)];
}

void TChromLogMaker::setEditionModeOf(int mode, bool value) {
    if (mode < 0 || mode >= kEditionModeCount) return;
    if (value) editionModes_.fill(false);
    editionModes_[static_cast<std::size_t>(mode)] = value;
}

void TChromLogMaker::setProgramFolder(const std::string& folder) {
    // An empty folder stays empty, which makes every journal path relative to the working
    // directory; any other folder gets a trailing slash.
    programFolder_ = folder.empty() ? folder : base::withTrailingSlash(folder);
}

bool TChromLogMaker::SetNewEvent(const TChromEvent& event) {
    current_ = event;
    if (current_.Uncoded) current_.Code = kUncodedEventCode;
    return SaveToFile();
}

bool TChromLogMaker::SaveToFile() {
    error_.clear();
    if (!enabled_) {
        error_ = "Журнал отключен";
        return false;
    }
    DoBeforeWriteFile();
    // The day of writing names the file, not the event's stamp.
    const std::string path = GetCurrentFileName(current_.Device, base::currentClock().now(), false, {});
    const std::string folder = base::folderOf(path);
    if (!platform::folderExists(folder)) platform::createFolder(folder);  // one level only
    const bool written = platform::appendToFile(path, GetLogString() + "\r\n");
    if (!written) error_ = "Ошибка записи в файл журнала " + path;
    // AfterWriteFile fires after a failed append too, and by then error_ already holds the reason.
    DoAfterWriteFile();
    return written;
}

std::string TChromLogMaker::GetLogString() const {
    // Only the fraction of the day is stored, made non-negative by fabs: 2.75 gives "0.75", which
    // MyReplaceStr may turn into "0,75".
    const double timeOfDay = std::fabs(current_.DateTime - std::trunc(current_.DateTime));
    std::string time = formatLogFloat(timeOfDay);
    std::string value = formatLogFloat(current_.Value);
    MyReplaceStr(time);
    MyReplaceStr(value);
    std::string line;
    // Every field, the last included, is followed by TAB, so a line ends in a separator that the
    // reader's split drops as an empty rest.
    for (const std::string& field : {time, value, std::to_string(current_.InUse), std::to_string(current_.Code),
                                     base::toCp1251(singleLineText(current_.Text))}) {
        line += field;
        line += Log_Divider;
    }
    // Encoding covers the whole line after the Windows-1251 conversion; TAB passes unchanged, so
    // the fields stay splittable.
    EncodeLogStr(line);
    return line;
}

std::string TChromLogMaker::GetCurrentFileName(std::int32_t device, double date, bool byFolder,
                                               const std::string& folder) const {
    const std::string name = dayFileName(date, GetExtension());
    if (byFolder) return base::withTrailingSlash(folder) + name;
    // For device 3 with no edition mode this gives
    // <programFolder>Journals/Journal3/<day>-<month>-<year>.d_log; the device number is used as
    // given, unchecked.
    return programFolder_ + GetReportPath() + std::to_string(device) + "/" + name;
}

std::string TChromLogMaker::GetExtension() const {
    // Any set mode selects .g_log, so edition modes 1 to 6 share mode 0's extension while their
    // roots differ.
    for (bool mode : editionModes_)
        if (mode) return kEditionExtension;
    return kPlainExtension;
}

std::string TChromLogMaker::GetReportDir() const {
    for (std::size_t i = 0; i < editionModes_.size(); ++i)
        if (editionModes_[i]) return kEditionRoots[i];
    return kPlainRoot;
}

std::string TChromLogMaker::GetReportPath() const { return GetReportDir() + "/" + kDeviceFolderPrefix; }

void TChromLogMaker::DeleteOldLogs() {
    // journalRoot_ is set only here, so journalRoot() reflects the edition mode in force at the
    // last clean-up.
    journalRoot_ = programFolder_ + GetReportDir();
    if (!platform::folderExists(journalRoot_)) return;
    for (std::int32_t n = 1; n <= kDeviceFolderCount; ++n) {
        const std::string folder = journalRoot_ + "/" + kDeviceFolderPrefix + std::to_string(n);
        if (platform::folderExists(folder)) DeleteOldLogsOneDevice(folder);
    }
}

void TChromLogMaker::DeleteOldLogsOneDevice(const std::string& folder) {
    const std::string dir = base::withTrailingSlash(folder);
    std::vector<std::string> names;
    // The listing's result is ignored: an empty or incomplete listing only means fewer files are
    // deleted.
    BuildFileList(dir + "*" + GetExtension(), kFileAttrAny, names);
    const double now = base::currentClock().now();
    for (const std::string& name : names) {
        const double date = DecodeEventDate(base::withoutExtension(name));
        // fabs lets future-dated names age too; a name with too few parts reads as now and is
        // kept. With DayKeep 30, a file 30 days old stays and one 31 days old is removed.
        const double days = std::trunc(std::fabs(now - date));
        // unlink never removes a folder that happens to carry the extension.
        if (days > dayKeep_) ::unlink((dir + name).c_str());
    }
}

void TChromLogMaker::DoBeforeWriteFile() {
    // Both callbacks are optional; an empty std::function is skipped.
    if (BeforeWriteFile) BeforeWriteFile(*this);
}

void TChromLogMaker::DoAfterWriteFile() {
    if (AfterWriteFile) AfterWriteFile(*this);
}

}  // namespace journal
