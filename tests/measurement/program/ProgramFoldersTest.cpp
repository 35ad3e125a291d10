/*
 * Tests CreateProgramFolders and programFolderPaths. Three top folders are created, plus one
 * report subfolder and one journal subfolder per instrument, with the count clamped to the range 1
 * to 8. Folders that already exist, or that cannot be made, do not stop the rest.
 */
#include "measurement/core/program/ProgramFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/FileHandle.h"
#include "tests/support/TempDir.h"

using measurement::ProgramContext;
using testsupport::TempDir;

TEST(ProgramFolders, CreatedPerInstrumentAndExistingOnesStayUntouched) {
    TempDir dir;
    ProgramContext ctx;
    ctx.ExeFolder = dir.path();
    ctx.InstrumentCount = 3;
    ASSERT_TRUE(platform::createFolder(dir.file("Reports_Dravik")));
    ASSERT_TRUE(platform::createFolder(dir.file("Reports_Dravik/Report2")));
    // A file inside an existing folder shows that existing folders are neither replaced nor
    // emptied.
    std::ofstream(dir.file("Reports_Dravik/Report2/old.rtf")) << "kept";

    measurement::CreateProgramFolders(ctx);

    for (const char* f :
         {"Reports_Dravik", "Journals_Dravik", "Print", "Reports_Dravik/Report1", "Reports_Dravik/Report2",
          "Reports_Dravik/Report3", "Journals_Dravik/Journal1", "Journals_Dravik/Journal2", "Journals_Dravik/Journal3"})
        EXPECT_TRUE(platform::folderExists(dir.file(f))) << f;
    // A count of 3 stops the subfolders at 3, and Sound and Chroms are never made here.
    for (const char* f : {"Reports_Dravik/Report4", "Journals_Dravik/Journal4", "Sound", "Chroms"})
        EXPECT_FALSE(platform::folderExists(dir.file(f))) << f;
    EXPECT_TRUE(platform::fileExists(dir.file("Reports_Dravik/Report2/old.rtf")));
}

TEST(ProgramFolders, AtMostEightInstrumentsAndAtLeastOne) {
    ProgramContext ctx;
    ctx.ExeFolder = "/p/";
    ctx.InstrumentCount = 1000;
    const auto many = measurement::programFolderPaths(ctx);
    // Three top folders plus two subfolders for each of at most eight instruments: 3 + 16 = 19
    // paths, the last being Journal8.
    EXPECT_EQ(many.size(), 3u + 2 * 8);
    EXPECT_EQ(many.back(), "/p/Journals_Dravik/Journal8");
    // A negative count is raised to one. The order is top folders first, then report subfolders,
    // then journal subfolders.
    ctx.InstrumentCount = -4;
    EXPECT_EQ(measurement::programFolderPaths(ctx),
              (std::vector<std::string>{"/p/Reports_Dravik", "/p/Journals_Dravik", "/p/Print",
                                        "/p/Reports_Dravik/Report1", "/p/Journals_Dravik/Journal1"}));
}

TEST(ProgramFolders, AFolderThatCannotBeCreatedIsPassedOver) {
    TempDir dir;
    ProgramContext ctx;
    ctx.ExeFolder = dir.path();
    ctx.InstrumentCount = 2;
    // A plain file with the reports folder's name makes that folder impossible to create. The
    // journal and print folders are still created.
    std::ofstream(dir.file("Reports_Dravik")) << "a file in the way";
    measurement::CreateProgramFolders(ctx);
    EXPECT_TRUE(platform::fileExists(dir.file("Reports_Dravik")));
    EXPECT_TRUE(platform::folderExists(dir.file("Journals_Dravik/Journal2")));
    EXPECT_TRUE(platform::folderExists(dir.file("Print")));
}
