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
inline constexpr std::string_view kJobNotRead = "Не удалось прочитать задание печати";
// The output failed; the output's own reason follows when it gave one.
inline constexpr std::string_view kOutputFailed = "Ошибка при выводе отчета";

}  // namespace printing::texts
