#pragma once
// Texts of the printing program that the user sees.

#include <string_view>

namespace printing::texts {

inline constexpr std::string_view kApplicationTitle = "VentrixPrintDravik";
inline constexpr std::string_view kCaptionError = "Ошибка";

// The window shown when the program was started without a job.
inline constexpr std::string_view kMainFormCaption = "Программа печати отчетов VentrixPrintDravik";
inline constexpr std::string_view kNoDataText = "Отсутствуют данные для печати отчета";
inline constexpr std::string_view kCloseButton = "Закрыть";

// A job that cannot be read whole is refused with one of these.
inline constexpr std::string_view kJobCutShort = "Задание печати повреждено: в нем меньше данных, чем объявлено";
inline constexpr std::string_view kJobUnknownKind = "Задание печати повреждено: неизвестный вид отчета ";
inline constexpr std::string_view kJobBadRowCount = "Задание печати повреждено: неверное число строк отчета ";
// An error raised while the report was filled or output; the reason follows.
inline constexpr std::string_view kOutputFailed = "Ошибка при выводе отчета: ";

}  // namespace printing::texts
