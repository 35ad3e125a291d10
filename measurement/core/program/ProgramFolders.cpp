/*
 * Lists the working folders under the program folder and creates any that are missing. It also
 * points write recovery at its folder, then restores unfinished writes found there.
 */
#include "measurement/core/program/ProgramFolders.h"

#include <algorithm>

#include "measurement/core/common/ProgramTexts.h"
#include "platform/FileHandle.h"
#include "platform/WriteRecovery.h"

namespace measurement {

std::vector<std::string> programFolderPaths(const ProgramContext& ctx) {
    const std::string reports = ctx.ExeFolder + std::string(texts::kReportsFolder);
    const std::string journals = ctx.ExeFolder + std::string(texts::kJournalsFolder);
    std::vector<std::string> paths = {reports, journals, ctx.ExeFolder + std::string(texts::kPrintFolder)};
    // Bounds the count: 0 gives 1 and 12 gives kInstruments. A count of 2 yields the three top
    // folders plus two pairs, seven paths in all.
    const int count = std::clamp(ctx.InstrumentCount, 1, platform::StationBlock::kInstruments);
    for (int n = 1; n <= count; ++n) {
        paths.push_back(reports + "/Report" + std::to_string(n));
        paths.push_back(journals + "/Journal" + std::to_string(n));
    }
    return paths;
}

void CreateProgramFolders(const ProgramContext& ctx) {
    for (const std::string& path : programFolderPaths(ctx))
        if (!platform::folderExists(path)) platform::createFolder(path);
}

void prepareWriteRecovery(const std::string& exeFolder) {
    // Without a program folder, no recovery folder is named or restored.
    if (exeFolder.empty()) return;
    const std::string folder = exeFolder + std::string(texts::kRecoveryFolder);
    platform::setRecoveryFolder(folder);
    if (platform::folderExists(folder)) static_cast<void>(platform::restoreUnfinishedWrites(folder));
}

}  // namespace measurement
