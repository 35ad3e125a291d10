/*
 * Implements the settings dialog's page rules as free functions with no state of their own.
 * checkSettingsPage dispatches to checkGeneralPage and checkGradPage, and checkGeneralPage reads
 * the day count through journalKeepValue. The comment helpers work as a pair: memoCommentText
 * turns the stored text into memo text, and storedCommentText turns it back. limitMemoText counts
 * each memo break as the two characters it takes once stored, so the stored text stays within
 * kSettingsCommentMaxLength. IsValidFileName measures a path in Windows-1251 and then checks the
 * name part between the last slash and the last point.
 */
#include "measurement/core/windows/SettingsRules.h"

#include "base/Cp1251.h"
#include "base/TextUtil.h"
#include "measurement/core/program/ErrorSound.h"

namespace measurement {

// ReferenceData leaves the switch, so it opens the general page, as would any value the switch
// does not name.
SettingsPage pageForMainWindowPage(ControlKind page) {
    switch (page) {
        case ControlKind::Measurement: return SettingsPage::Calc;
        case ControlKind::Calibration: return SettingsPage::Grad;
        case ControlKind::Accuracy: return SettingsPage::Accuracy;
        case ControlKind::ReferenceData: break;
    }
    return SettingsPage::General;
}

// A field left blank, or holding only blanks, shows "0" rather than empty; for example, " 12 "
// gives "12".
std::string normalizeJournalKeepText(std::string_view text) {
    std::string t = base::trim(text);
    return t.empty() ? std::string("0") : t;
}

std::optional<int> journalKeepValue(std::string_view text) {
    const std::string t = base::trim(text);
    // An empty field counts as zero days, the same value normalizeJournalKeepText writes back.
    if (t.empty()) return 0;
    // Anything longer than the field is no value the field can hold; it also keeps the
    // number far from overflowing.
    if (t.size() > 9) return std::nullopt;
    // Nine digits at most is 999999999, below the int limit, so value * 10 cannot overflow; for
    // example, "0042" gives 42, while "-5" or "1 2" give nothing.
    int value = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool acceptJournalKeepKey(const ProgramContext& ctx, bool ctrlHeld, char32_t key) {
    if (ctrlHeld) return true;
    // Keys at 128 and above are refused without a lookup, since KeySetDigits is looked up with a
    // char.
    if (key < 128 && ctx.KeySetDigits.contains(static_cast<char>(key))) return true;
    PlayErrorSound(ctx);
    return false;
}

std::optional<std::string> checkGeneralPage(SettingsValues& values) {
    // The checks run in order (days, title file, end file) and only the first failure is reported.
    const std::optional<int> days = journalKeepValue(values.journalKeepText);
    if (!days) return std::string(settingstexts::kNotANumberOfDays);
    // Exactly 1000 passes; "1500" is written back as "1000" and the message returned, so the field
    // shows the corrected text.
    if (*days > kMaxJournalKeep) {
        values.journalKeepText = std::to_string(kMaxJournalKeep);
        return std::string(settingstexts::kTooManyDays);
    }
    // A file edit is required only when its procedure part is ticked.
    if (values.begProt && values.fileBegText.empty()) return std::string(settingstexts::kNoTitleFile);
    if (values.endProt && values.fileEndText.empty()) return std::string(settingstexts::kNoEndFile);
    return std::nullopt;
}

std::optional<std::string> checkGradPage(const SettingsValues& values) {
    // The names are not trimmed, so a name of blanks counts as given.
    if (values.met1Text.empty() || values.met2Text.empty()) return std::string(settingstexts::kNoMethod);
    return std::nullopt;
}

std::optional<std::string> checkSettingsPage(SettingsPage page, SettingsValues& values) {
    switch (page) {
        case SettingsPage::General: return checkGeneralPage(values);
        case SettingsPage::Grad: return checkGradPage(values);
        // Calc and Accuracy have no checks, so leaving them always succeeds.
        case SettingsPage::Calc:
        case SettingsPage::Accuracy: break;
    }
    return std::nullopt;
}

void applyNumChromChoice(SettingsValues& values, int item) {
    values.numChrom = item;
    // Any item other than 0 unticks and disables the check, not only items 1 and 2.
    values.calcMvi = item == 0;
    values.calcMviEnabled = item == 0;
}

std::string storedCommentText(std::string_view memoText) {
    std::string out;
    // The extra eighth is room for the byte each LF gains as CR LF.
    out.reserve(memoText.size() + memoText.size() / 8);
    for (std::size_t i = 0; i < memoText.size(); ++i) {
        const char c = memoText[i];
        if (c == '\r' || c == '\n') {
            // A CR LF pair is taken as one break so it does not become two; for example,
            // "a\rb\nc\r\nd" gives "a\r\nb\r\nc\r\nd".
            if (c == '\r' && i + 1 < memoText.size() && memoText[i + 1] == '\n') ++i;
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string memoCommentText(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        if (c == '\r') {
            // For example, "a\r\nb\rc" gives "a\nb\nc"; a lone LF is copied unchanged, as it
            // already is a memo break.
            if (i + 1 < stored.size() && stored[i + 1] == '\n') ++i;
            out += '\n';
        } else {
            out += c;
        }
    }
    return out;
}

std::string limitMemoText(std::string_view memoText) {
    // Stored, each line break takes one character more than the memo shows.
    const std::size_t limit = static_cast<std::size_t>(kSettingsCommentMaxLength);
    // Counts characters, not bytes; the loop relies on nextUtf8 moving pos past the character it
    // reads.
    std::size_t breaks = 0;
    std::size_t characters = 0;
    std::size_t cut = memoText.size();
    for (std::size_t pos = 0; pos < memoText.size();) {
        const std::size_t start = pos;
        const bool lineBreak = base::nextUtf8(memoText, pos) == U'\n';
        // With limit 500, 499 plain characters followed by "\n" need 499 + 0 + 2 = 501, so the
        // text is cut before the break and keeps 499 characters.
        if (characters + breaks + (lineBreak ? 2 : 1) > limit) {
            cut = start;
            break;
        }
        ++characters;
        if (lineBreak) ++breaks;
    }
    return std::string(memoText.substr(0, cut));
}

bool IsValidFileName(std::string_view path) {
    bool encodable = false;
    const std::string bytes = base::toCp1251(path, &encodable);
    // The length is taken in Windows-1251 bytes, one per character.
    if (!encodable || bytes.size() > kMaxDialogPathLength) return false;
    // The root stands where the other platform's drive stood: a path must start at it.
    if (path.empty() || path.front() != '/') return false;
    // The path starts with '/', so a slash is always found; "/a/b.txt" gives file "b.txt" and name
    // "b".
    const std::size_t slash = path.rfind('/');
    const std::string_view file = path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view name = file.substr(0, dot);
    // "/a/.txt" has an empty name and is refused.
    if (name.empty()) return false;
    for (char c : name) {
        switch (c) {
            case '/':
            case ':':
            case '*':
            // A point in the name refuses "/a/b.c.txt", so a file holds only the one point before
            // its extension.
            case '.':
            case '?':
            case '<':
            case '>':
            case '|':
            case '"': return false;
            default: break;
        }
    }
    // For example, "/a/b .txt" is refused for the blank before the point.
    return name.back() != ' ';
}

}  // namespace measurement
