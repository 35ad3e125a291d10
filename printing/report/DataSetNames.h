#pragma once
// The user names of the report module's data sets: the names the layouts bind bands to.

#include <string_view>

namespace printing::datasets {

inline constexpr std::string_view kComponents = "Компоненты";
inline constexpr std::string_view kChromList = "Список хроматограмм";
inline constexpr std::string_view kStrings1 = "Список строк 1";
inline constexpr std::string_view kTitlePrint = "Печать титутльного RTF";
inline constexpr std::string_view kEndPrint = "Печать концевого RTF";
inline constexpr std::string_view kSourceData = "Исходные данные";
inline constexpr std::string_view kComment = "szComment";
inline constexpr std::string_view kResults1 = "AllGostResults1";
inline constexpr std::string_view kResults2 = "AllGostResults2";
inline constexpr std::string_view kResultsTitle = "AllGostResultsTitle";
inline constexpr std::string_view kGradRemark = "Расчет_AllGradFileRemark";

}  // namespace printing::datasets
