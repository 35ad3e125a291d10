/*
 * Holds the viewer's fixed texts: the title parts, the column headers and refresh label, the row
 * and status prefixes, and the texts for a refused command line. Each prefix that a path, count or
 * line follows ends in a blank, so viewerTitle, the status line and damaged rows append their
 * value directly.
 */
#pragma once
// The journal viewer's own texts. Only the title's start is fixed: the measurement program
// finds the viewer's window by it.

#include <string_view>

namespace journalviewer::texts {

inline constexpr std::string_view kTitlePrefix = "Журнал VentrixDravik";
inline constexpr std::string_view kTitleInstrument = " - прибор ";

inline constexpr std::string_view kColumnDate = "Дата";
inline constexpr std::string_view kColumnTime = "Время";
inline constexpr std::string_view kColumnCode = "Код";
inline constexpr std::string_view kColumnText = "Событие";
inline constexpr std::string_view kRefresh = "Обновить";

inline constexpr std::string_view kDamagedLine = "Поврежденная запись: ";
inline constexpr std::string_view kEventCount = "Записей: ";
inline constexpr std::string_view kNoDays = "Файлов журнала нет: ";
inline constexpr std::string_view kReadFailed = "Не удалось прочитать файл журнала ";
inline constexpr std::string_view kTooLarge = "Файл журнала слишком велик: ";

inline constexpr std::string_view kErrorCaption = "Ошибка";
inline constexpr std::string_view kBadArgument = "Неверный параметр запуска: ";
inline constexpr std::string_view kArgumentUsage = "Ожидается номер прибора от 0 до 7 и /H.";

}  // namespace journalviewer::texts
