#pragma once
// The settings dialog's rules: which page opens, what a page must hold before it is left
// or accepted, the journal-keeping field, the procedure check that follows the number of
// chromatograms, and the file names the file dialogs may return.

#include <optional>
#include <string>
#include <string_view>

#include "measurement/core/program/ProgramContext.h"
#include "measurement/core/windows/SettingsValues.h"

namespace measurement {

inline constexpr int kMaxJournalKeep = 1000;
inline constexpr int kJournalKeepMaxLength = 5;
inline constexpr int kSettingsCommentMaxLength = 500;
inline constexpr int kMinNumDigit = 4;
inline constexpr int kMaxNumDigit = 8;
// IsValidFileName looks at no longer path; a stored path field holds 259 characters, so an
// accepted path always fits.
inline constexpr std::size_t kMaxDialogPathLength = 255;

namespace settingstexts {
inline constexpr std::string_view kCaption = "Настройки программы";
inline constexpr std::string_view kTooManyDays = "Превышение максимально допустимого количества дней";
// A pasted text that is no number; typing cannot produce one.
inline constexpr std::string_view kNotANumberOfDays = "Количество дней должно быть целым числом от 0 до 1000";
inline constexpr std::string_view kNoTitleFile = "Не задан файл для заголовка протокола";
inline constexpr std::string_view kNoEndFile = "Не задан файл для окончания протокола";
inline constexpr std::string_view kNoMethod = "Не задано имя метода";
inline constexpr std::string_view kFileMissing = "Такой файл не существует";
}  // namespace settingstexts

// The page shown when the dialog opens from the given main-window page.
SettingsPage pageForMainWindowPage(ControlKind page);

// Edit_JournalKeepChange: the text trimmed of blanks, "0" when nothing is left.
std::string normalizeJournalKeepText(std::string_view text);

// The number of days in the field: blanks around it ignored, empty = 0; nothing when the
// text is not a plain decimal number.
std::optional<int> journalKeepValue(std::string_view text);

// Edit_JournalKeepKeyPress: whether a typed character stays in the field. With Ctrl held
// nothing is filtered; otherwise only KeySetDigits passes. A dropped key plays the error sound.
bool acceptJournalKeepKey(const ProgramContext& ctx, bool ctrlHeld, char32_t key);

// The checks of the general page (on leaving it and on OK): returns the message of the
// first failure, or nothing. A number above 1000 is put back to "1000" in the values.
std::optional<std::string> checkGeneralPage(SettingsValues& values);

// The check of the calibration page: both method names given.
std::optional<std::string> checkGradPage(const SettingsValues& values);

// The check of the page being left or accepted (the other pages have none).
std::optional<std::string> checkSettingsPage(SettingsPage page, SettingsValues& values);

// ComboBox_NumChromChange: item 0 ticks and enables the procedure check, items 1 and 2
// untick and disable it.
void applyNumChromChoice(SettingsValues& values, int item);

// The comment memos: a memo shows a line break as LF; the state keeps the text as a Windows
// memo gives it, every line break CR LF, and reads CR LF, a lone CR or a lone LF as one.
std::string storedCommentText(std::string_view memoText);
std::string memoCommentText(std::string_view stored);
// The memo's text cut to what its stored form holds (kSettingsCommentMaxLength characters,
// a line break counting two); a line break is never cut in half.
std::string limitMemoText(std::string_view memoText);

// A path the file dialogs may return: absolute (the drive of the other platform becomes the
// root), with a folder part, a name and an extension after the name's last point; the name
// holds none of / : * . ? < > | " and does not end with a blank. Paths longer than 255
// Windows-1251 characters, or holding a character the code page lacks, are refused.
bool IsValidFileName(std::string_view path);

}  // namespace measurement
