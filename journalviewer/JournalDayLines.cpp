#include "journalviewer/JournalDayLines.h"

#include "base/Cp1251.h"
#include "base/Locale.h"
#include "base/TextUtil.h"
#include "journal/LogLineCodec.h"
#include "journal/LogNumbers.h"
#include "journal/TChromEvent.h"
#include "journalviewer/ViewerTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace journalviewer {
namespace {

// Offsets into a day fit the line starts' and the fields' 32 bits.
static_assert(kMaxDayFileBytes <= UINT32_MAX);

constexpr int kFieldCount = 5;  // time, value, in-use flag, code, text
constexpr std::int32_t kSecondsPerDay = 86400;

// The time field keeps the fraction of the day to seven digits: 08:00:00 is stored as
// 0.3333333, a little short of its second, so the second is rounded, never cut. A stamp in
// the last half second of a day stays in that day. Negative stamps keep their time of day as
// the fraction's absolute value; a number too large for a fraction reads as midnight.
std::int32_t secondOfDay(double time) {
    const double a = std::fabs(time);
    const double second = std::round((a - std::floor(a)) * kSecondsPerDay);
    return std::min(static_cast<std::int32_t>(second), kSecondsPerDay - 1);
}

// A line ends before its line end, and before a CR in front of it.
std::size_t contentEnd(std::string_view bytes, std::size_t begin, std::size_t end) {
    return end > begin && bytes[end - 1] == '\r' ? end - 1 : end;
}

std::string clockText(std::int32_t second) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
    return buf;
}

// A cell holds one line: control characters (a stray CR, a TAB of a damaged line, the C1
// range of the code page) show as blanks. Windows-1251 has one byte per character, so the cut
// is made on the bytes, before anything is converted.
std::string shownText(std::string_view cp1251, bool trimmed) {
    const bool cut = cp1251.size() > kShownTextChars;
    const std::string utf8 = base::fromCp1251(cp1251.substr(0, kShownTextChars));
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = base::nextUtf8(utf8, pos);
        base::appendUtf8(out, cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ? U' ' : cp);
    }
    if (trimmed) out = base::trim(out);
    if (cut) out += "…";
    return out;
}

}  // namespace

void JournalDayLines::Open(const std::string& path, double date) {
    Close();
    path_ = path;
    dateText_ = base::formatShortDate(date);
    const std::int64_t length = file_.open(path, platform::FileHandle::Mode::Read) ? file_.length() : -1;
    if (length < 0) {
        fail(std::string(texts::kReadFailed) + path);
    } else if (static_cast<std::uint64_t>(length) > kMaxDayFileBytes) {
        fail(std::string(texts::kTooLarge) + path);
    } else {
        bytes_.reserve(static_cast<std::size_t>(length));
    }
}

void JournalDayLines::Close() {
    file_.close();
    // Released, not only emptied: the next day may be a short one.
    std::string().swap(bytes_);
    starts_.clear();
    std::vector<LongLine>().swap(longLines_);
    lineStart_ = 0;
    lastUnfinished_ = false;
    error_.clear();
    ++generation_;
}

JournalDayLines::Progress JournalDayLines::fail(std::string error) {
    const std::string path = path_;
    Close();
    path_ = path;
    error_ = std::move(error);
    return Progress::Failed;
}

JournalDayLines::Progress JournalDayLines::readStep(std::size_t maxBytes) {
    if (!file_.isOpen()) return Progress::Failed;
    const std::int64_t length = file_.length();
    if (length < 0 || static_cast<std::uint64_t>(length) < bytes_.size())
        return fail(std::string(texts::kReadFailed) + path_);
    if (static_cast<std::uint64_t>(length) > kMaxDayFileBytes) return fail(std::string(texts::kTooLarge) + path_);

    if (lastUnfinished_) {  // taken again below, with whatever followed it
        if (!longLines_.empty() && longLines_.back().index + 1 == starts_.size()) longLines_.pop_back();
        starts_.pop_back();
        lastUnfinished_ = false;
    }
    const std::size_t wanted = std::min(maxBytes, static_cast<std::size_t>(length) - bytes_.size());
    chunk_.resize(wanted);
    const std::int64_t got = file_.readUpTo(static_cast<std::int64_t>(bytes_.size()), chunk_.data(), wanted);
    if (got < 0) return fail(std::string(texts::kReadFailed) + path_);
    chunk_.resize(static_cast<std::size_t>(got));
    journal::DecodeLogStr(chunk_);
    const std::size_t scanFrom = bytes_.size();
    bytes_ += chunk_;

    // Only the new bytes are searched: a line of megabytes read in many steps costs one pass.
    const void* lastEnd = ::memrchr(bytes_.data() + scanFrom, '\n', bytes_.size() - scanFrom);
    if (lastEnd) takeLines(static_cast<std::size_t>(static_cast<const char*>(lastEnd) - bytes_.data()) + 1);

    if (got > 0 && bytes_.size() < static_cast<std::size_t>(length)) return Progress::More;
    // The end of the file: a last line still without its end is shown as it stands.
    if (lineStart_ < bytes_.size()) {
        const std::size_t before = starts_.size();
        takeLine(lineStart_, bytes_.size());
        lastUnfinished_ = starts_.size() > before;
    }
    return Progress::Done;
}

void JournalDayLines::takeLines(std::size_t end) {
    while (lineStart_ < end) {
        const char* begin = bytes_.data() + lineStart_;
        const std::size_t lineEnd = static_cast<std::size_t>(
            static_cast<const char*>(std::memchr(begin, '\n', end - lineStart_)) - bytes_.data());
        takeLine(lineStart_, lineEnd);
        lineStart_ = lineEnd + 1;
    }
}

void JournalDayLines::takeLine(std::size_t begin, std::size_t end) {
    end = contentEnd(bytes_, begin, end);
    if (end == begin) return;  // an empty line is no event
    const auto index = static_cast<std::uint32_t>(starts_.size());
    starts_.push_back(begin);
    if (end - begin > kShortLine) longLines_.push_back({index, fieldsIn(bytes_, begin, end)});
}

// Five fields, each ended by a TAB, the last one's TAB may be missing; fewer make a damaged
// line, shown whole. The numbers are read as the journal's reading routines read them.
JournalDayLines::Fields JournalDayLines::fieldsIn(std::string_view bytes, std::size_t begin, std::size_t end) {
    const std::string_view line = bytes.substr(begin, end - begin);
    std::size_t fieldBegin[kFieldCount + 1] = {};
    int fields = 0;
    for (std::size_t pos = 0; fields < kFieldCount;) {
        const std::size_t tab = line.find(journal::Log_Divider, pos);
        if (tab == std::string_view::npos) {
            if (pos < line.size() && fields == kFieldCount - 1) fieldBegin[fields++] = pos;
            break;
        }
        fieldBegin[fields++] = pos;
        pos = tab + 1;
    }
    Fields f;
    if (fields < kFieldCount) {
        f.textBegin = static_cast<std::uint32_t>(begin);
        f.textLength = static_cast<std::uint32_t>(line.size());
        return f;
    }
    const auto field = [&](int i) {
        const std::size_t from = fieldBegin[i];
        return line.substr(from, std::min(line.find(journal::Log_Divider, from), line.size()) - from);
    };
    const std::string_view text = field(4);
    // The date part of the time field is never shown: the day file names the date.
    f.second = secondOfDay(journal::SafeStrToFloat(field(0)));
    f.code = journal::SafeStrToInt(field(3));
    f.textBegin = static_cast<std::uint32_t>(begin + static_cast<std::size_t>(text.data() - line.data()));
    f.textLength = static_cast<std::uint32_t>(text.size());
    return f;
}

// A short line is searched again each time it is shown: its end is the next line end, or for
// the last line taken without one, the end of what was read.
JournalDayLines::Fields JournalDayLines::fieldsOf(std::size_t index) const {
    const auto longLine = std::lower_bound(longLines_.begin(), longLines_.end(), index,
                                           [](const LongLine& l, std::size_t i) { return l.index < i; });
    if (longLine != longLines_.end() && longLine->index == index) return longLine->fields;
    const std::size_t begin = starts_.at(index);
    const std::size_t limit = std::min(bytes_.size(), begin + kShortLine + 2);  // with its CR LF
    const void* lineEnd = std::memchr(bytes_.data() + begin, '\n', limit - begin);
    const std::size_t end =
        lineEnd ? static_cast<std::size_t>(static_cast<const char*>(lineEnd) - bytes_.data()) : limit;
    return fieldsIn(bytes_, begin, contentEnd(bytes_, begin, end));
}

JournalDayLines::FileState JournalDayLines::Check() const {
    if (!file_.isOpen() || !file_.isFileAt(path_)) return FileState::Replaced;
    const std::int64_t length = file_.length();
    if (length < 0 || static_cast<std::uint64_t>(length) < bytes_.size()) return FileState::Replaced;
    return static_cast<std::uint64_t>(length) > bytes_.size() ? FileState::Appended : FileState::Unchanged;
}

JournalRow JournalDayLines::row(std::size_t index) const {
    const Fields f = fieldsOf(index);
    const std::string_view text(bytes_.data() + f.textBegin, f.textLength);
    JournalRow row;
    row.date = dateText_;
    if (f.second == Fields::kDamaged) {
        row.damaged = true;
        row.text = std::string(texts::kDamagedLine) + shownText(text, true);
        return row;
    }
    row.time = clockText(f.second);
    row.code = std::to_string(f.code);
    row.text = shownText(text, false);
    return row;
}

}  // namespace journalviewer
