#pragma once
// The program's shared texts: captions, file and folder names, messages and the version.

#include <string_view>

namespace measurement::texts {

inline constexpr std::string_view kCaptionError = "Ошибка";
inline constexpr std::string_view kCaptionInfo = "Информация";
inline constexpr std::string_view kCaptionWarning = "Предупреждение";
inline constexpr std::string_view kRepeatInput = "Повторите ввод";
inline constexpr std::string_view kBadFileName = "Неправильное имя файла";
inline constexpr std::string_view kChromSignature = "Ventrix V";

inline constexpr std::string_view kChromsFolder = "Chroms";
inline constexpr std::string_view kReportsFolder = "Reports_Dravik";
inline constexpr std::string_view kJournalsFolder = "Journals_Dravik";
inline constexpr std::string_view kPrintFolder = "Print";
// Copies of files being written in place (where their folder is not ours), made on demand.
inline constexpr std::string_view kRecoveryFolder = "Recovery_Dravik";
inline constexpr std::string_view kSoundFolder = "Sound";

inline constexpr std::string_view kStateFileName = "statedravik.dat";
inline constexpr std::string_view kSynonymFileName = "synonymdravik.dat";
inline constexpr std::string_view kGradFileName = "graddravik.dat";
inline constexpr std::string_view kErrorSoundFile = "Error.wav";
inline constexpr std::string_view kSoundSchemeKey = "AppEvents\\Schemes\\Apps\\VentrixWin";
inline constexpr std::string_view kSoundSchemeSubKey = "\\VentrixError\\.current";
inline constexpr std::string_view kStationBlockName = "3f6c2a90-5d1e-4b87-a2c4-9e07b1d58f36";

// On Linux the programs carry no ".exe"; the names below are the files in the program folder.
inline constexpr std::string_view kPrintProgram = "VentrixPrintDravik";
inline constexpr std::string_view kPrintProgramMissing = "Не найдена программа печати - VentrixPrintDravik.exe";
inline constexpr std::string_view kPrintProgramBusy = "Программа печати занята - повторите попытку";
inline constexpr std::string_view kPrintProgramFailed = "Ошибка программы печати - повторите попытку";
inline constexpr std::string_view kJournalViewer = "VentrixJournalGas";
inline constexpr std::string_view kHelpFileName = "ventrixdravik.chm";

inline constexpr std::string_view kVersionWord = "версия ";
inline constexpr std::string_view kVersion = "1.2.0.3";
inline constexpr std::string_view kBuildDate = "01.07.2021г";

}  // namespace measurement::texts
