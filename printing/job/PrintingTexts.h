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
// The report was output without a title or end block it asked for; the reason follows.
inline constexpr std::string_view kOutputWithoutTitle = "Отчет выведен без заголовка протокола";
inline constexpr std::string_view kOutputWithoutEnd = "Отчет выведен без окончания протокола";

// The preview window.
inline constexpr std::string_view kPreviewCaption = "Предварительный просмотр отчета программы VentrixDravik";
inline constexpr std::string_view kPreviewPrint = "Печать";
inline constexpr std::string_view kPreviewOpen = "Открыть";
inline constexpr std::string_view kPreviewSave = "Сохранить";
// The prepared-report file in the preview's open and save dialogs.
inline constexpr std::string_view kPreviewFileFilter = "Отчет (*.fp3)";
inline constexpr std::string_view kPreviewFind = "Найти";
inline constexpr std::string_view kPreviewFindPlaceholder = "Текст для поиска";
inline constexpr std::string_view kPreviewNotFound = "Текст не найден";
inline constexpr std::string_view kPreviewZoomIn = "Увеличить";
inline constexpr std::string_view kPreviewZoomOut = "Уменьшить";
inline constexpr std::string_view kPreviewPageWidth = "По ширине страницы";
inline constexpr std::string_view kPreviewWholePage = "Страница целиком";
inline constexpr std::string_view kPreviewFirst = "Первая страница";
inline constexpr std::string_view kPreviewPrior = "Предыдущая страница";
inline constexpr std::string_view kPreviewNext = "Следующая страница";
inline constexpr std::string_view kPreviewLast = "Последняя страница";
inline constexpr std::string_view kPreviewPageOf = "из ";
inline constexpr std::string_view kPreviewClose = "Закрыть";
inline constexpr std::string_view kPreviewNavigator = "Навигатор";
inline constexpr std::string_view kPreviewPageItem = "Страница ";
inline constexpr std::string_view kPreviewTools = "Настройки";
// The preview's page settings, behind its tools button.
inline constexpr std::string_view kPreviewToolsCaption = "Настройки просмотра";
inline constexpr std::string_view kPreviewPrintPages = "Страницы для печати";
inline constexpr std::string_view kPreviewAllPages = "Все";
inline constexpr std::string_view kPreviewPagesFrom = "С";
inline constexpr std::string_view kPreviewPagesTo = "по";
inline constexpr std::string_view kPreviewShowMargins = "Показывать поля страницы";
inline constexpr std::string_view kPreviewOk = "ОК";
inline constexpr std::string_view kPreviewCancel = "Отмена";

// The progress window of long work: "<work>: страница n из m".
inline constexpr std::string_view kProgressPreparing = "Подготовка отчета";
inline constexpr std::string_view kProgressPrinting = "Печать отчета";
inline constexpr std::string_view kProgressExporting = "Экспорт отчета";
inline constexpr std::string_view kProgressPage = "страница ";
inline constexpr std::string_view kProgressCancel = "Отмена";
// What a job says when the person cancelled its output.
inline constexpr std::string_view kOutputCancelled = "вывод отчета отменен, ничего не записано";

// Outputs that cannot be made here; the reason follows kOutputFailed.
inline constexpr std::string_view kNoDisplayForPreview = "предварительный просмотр невозможен: нет экрана";
inline constexpr std::string_view kNoPrinterToPrint = "печать невозможна: в системе нет принтера";
// An export format no filter writes; the format's number and the file's name follow.
inline constexpr std::string_view kUnknownExportFormat = "экспорт невозможен: неизвестный формат экспорта ";

}  // namespace printing::texts
