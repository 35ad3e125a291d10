/*
 * Holds the reasons, in Russian, that the RTF reader puts into its error string when it refuses a
 * text.
 */
#pragma once
// The reasons the RTF reader gives for refusing a text.

#include <cstddef>
#include <string>
#include <string_view>

namespace printing::rtf {

// Names the 16 MB of RtfReader::kMaxInputBytes in its words; a change to that limit must be made
// here too, as with the 8 MB and 32 million of the picture texts below.
inline constexpr std::string_view kTooLarge = "Текст RTF слишком велик: больше 16 МБ";
inline constexpr std::string_view kNulCharacter = "В тексте встретился нулевой байт: это не текст RTF";
// Texts ending in a space or colon expect the caller to append a detail, such as a count or a
// limit.
inline constexpr std::string_view kUnclosedGroups = "Текст RTF оборван: не закрыто групп: ";
inline constexpr std::string_view kTooDeep = "В тексте RTF слишком глубокая вложенность групп: больше ";
inline constexpr std::string_view kLongWord = "В тексте RTF слишком длинное управляющее слово";
inline constexpr std::string_view kLongParameter = "В тексте RTF слишком большой параметр управляющего слова \\";
inline constexpr std::string_view kBadHex = "В тексте RTF неверный код символа после \\'";
inline constexpr std::string_view kTrailingBackslash = "Текст RTF оборван после обратной косой черты";
inline constexpr std::string_view kBadBinary = "В тексте RTF неверная длина двоичных данных \\bin";
inline constexpr std::string_view kTooManyParagraphs = "В тексте слишком много абзацев: больше ";
inline constexpr std::string_view kTooManyRuns = "В тексте RTF слишком много фрагментов текста: больше ";
inline constexpr std::string_view kPictureTooLarge = "В тексте RTF слишком большой рисунок: больше 8 МБ";
inline constexpr std::string_view kPicturesTooLarge =
    "В тексте RTF слишком большие рисунки: вместе больше 32 млн точек";

// Where in the text a refusal was met.
inline std::string atPosition(std::size_t pos) { return " (позиция " + std::to_string(pos) + ")"; }

}  // namespace printing::rtf
