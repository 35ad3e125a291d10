/*
 * Builds demo program folders on disk. It installs a copy of the measurement program, then writes
 * synthetic chromatograms, method files, reference files and a state image through the
 * test-support builders. writeDemoFolder fills one instrument folder with an older negative
 * chromatogram and three parallels. writeWindowDemoFolder gives each chromatogram list a folder of
 * its own and writes a state file that points at those folders, with the first files of each list
 * selected. Both clear stale ".chr*" files before writing, and writeFile turns a failed whole-file
 * write into std::runtime_error.
 */
#include "tools/DemoFolder.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "base/Cp1251.h"
#include "base/DayDate.h"
#include "base/TextUtil.h"
#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/files/StateImage.h"
#include "platform/FileHandle.h"
#include "tests/support/BinFolder.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/MethodBuilder.h"

namespace stationsim {
namespace {

namespace fs = std::filesystem;

// Adds the encoded time of day to the floored current day count, so the result depends only on
// today's date and not on the hour the tool runs.
double todayAt(int hour, int minute) {
    double time = 0;
    base::encodeTime(hour, minute, 0, 0, time);
    return std::floor(base::nowDayCount()) + time;
}

void writeFile(const std::string& path, const void* data, std::size_t n) {
    if (!platform::writeWholeFile(path, data, n)) throw std::runtime_error("cannot write " + path);
}

// The chromatograms of one list in a folder of their own, renamed in analysis order and
// analysed a few minutes apart this morning.
void writeList(const testsupport::CalcSetBuilder& set, int first, int count, const std::string& folder, int startHour) {
    fs::create_directories(folder);
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        // The prefix test matches any extension that starts with ".chr", so files like ".chr3" are
        // removed along with ".chr".
        if (e.is_regular_file() && e.path().extension().string().rfind(".chr", 0) == 0) fs::remove(e.path());
    }
    for (int i = 0; i < count; ++i) {
        testsupport::ChromSpec file = set.chromSpec(first + i);
        // Spaces the analyses ten minutes apart: with startHour 9, the third file (i=2) gets 9:20.
        file.setAnalysisDate(todayAt(startHour, 10 * i));
        char name[32];
        // Produces 0001.chr, 0002.chr and so on, so name order matches analysis order.
        std::snprintf(name, sizeof name, "%04d.chr", i + 1);
        testsupport::ChromBuilder(file).write(base::withTrailingSlash(folder) + name);
    }
}

void selectFirst(measurement::StateImage& state, measurement::SelectionList which, int count) {
    // Marks list entries 0..count-1 in selection slots 0..count-1; the count set afterwards tells
    // the state how many slots are in use.
    for (int k = 0; k < count; ++k)
        state.setSelected(which, k, k);
    state.setSelCount(which, count);
}

}  // namespace

DemoFolder writeDemoFolder(const std::string& folder, const std::string& programSource) {
    const std::string root = base::withTrailingSlash(folder);
    const std::string chroms = root + "Chroms/Chrom1/";
    fs::create_directories(chroms);
    fs::create_directories(root + "Journals_Dravik");

    DemoFolder demo;
    // The program is installed from the directory that contains programSource, not from
    // programSource itself.
    demo.program = testsupport::installMeasurementProgram(root, fs::path(programSource).parent_path().string());

    // Chromatograms of an earlier demo run carry its verdict: start from a clean folder.
    for (const fs::directory_entry& e : fs::directory_iterator(chroms)) {
        if (e.is_regular_file() && e.path().extension().string().rfind(".chr", 0) == 0) fs::remove(e.path());
    }

    // Three parallels of a helium cylinder this morning, the last the analysis just made;
    // and an earlier measurement with a hydrogen outlier, evaluated negative and kept by the
    // station under its ".chr3" name (too old to be a parallel).
    const testsupport::CalcSetBuilder set(testsupport::CalcSetSpec::helium(3));
    testsupport::CalcSetSpec earlierSpec = testsupport::CalcSetSpec::helium(3);
    // Sets the second component's three parallel concentrations; 0.30 stands apart from 0.44 and
    // 0.43.
    earlierSpec.components[1].concs = {0.30, 0.44, 0.43};
    testsupport::ChromSpec earlier = testsupport::CalcSetBuilder(earlierSpec).chromSpec(0);
    earlier.setAnalysisDate(todayAt(8, 0));
    // The chained assignment sets both flags, marking the earlier result as stored and negative.
    earlier.resultStored = earlier.resultNegative = true;
    // The ".chr3" file is written after the cleanup loop, which would otherwise remove it.
    testsupport::ChromBuilder(earlier).write(chroms + "0001.chr3");

    const struct {
        const char* name;
        int hour, minute;
    } parallels[] = {{"0002.chr", 10, 0}, {"0003.chr", 10, 40}, {"0004.chr", 11, 20}};
    for (int i = 0; i < 3; ++i) {
        testsupport::ChromSpec file = set.chromSpec(i);
        file.setAnalysisDate(todayAt(parallels[i].hour, parallels[i].minute));
        // Overwritten on each pass, so it ends as 0004.chr, the 11:20 parallel.
        demo.givenChrom = chroms + parallels[i].name;
        testsupport::ChromBuilder(file).write(demo.givenChrom);
    }
    return demo;
}

std::string writeWindowDemoFolder(const std::string& folder, const std::string& programSource) {
    using measurement::SelectionList;
    const std::string root = base::withTrailingSlash(folder);
    const std::string chroms = root + "Chroms/Chrom1/";
    fs::create_directories(chroms);
    const std::string program =
        testsupport::installMeasurementProgram(root, fs::path(programSource).parent_path().string());
    // The printing program and the journal viewer beside it, so the report and journal
    // commands work in the demo.
    for (const char* companion : {"VentrixPrintDravik", "VentrixJournalGas"}) {
        const fs::path built = fs::path(programSource).parent_path() / companion;
        // A companion is copied only when it was built beside programSource; an existing copy is
        // overwritten.
        if (fs::exists(built)) fs::copy_file(built, root + companion, fs::copy_options::overwrite_existing);
    }

    const testsupport::CalcSetBuilder measurementSet(testsupport::CalcSetSpec::helium(3));
    const testsupport::CalcSetBuilder calibration(testsupport::CalcSetSpec::calibration());
    const testsupport::CalcSetBuilder accuracy(testsupport::CalcSetSpec::accuracy());
    const std::string calcFolder = chroms + "Measurement";
    const std::string mixFolders[3] = {chroms + "Mixture1", chroms + "Mixture2", chroms + "Mixture3"};
    const std::string accuracyFolder = chroms + "Accuracy";
    writeList(measurementSet, 0, 3, calcFolder, 8);
    for (int m = 0; m < 3; ++m)
        writeList(calibration, 4 * m, 4, mixFolders[m], 9 + m);
    writeList(accuracy, 0, 3, accuracyFolder, 12);

    const std::string method1 = root + "Methods/Method1.met";
    const std::string method2 = root + "Methods/Method2.met";
    fs::create_directories(root + "Methods");
    testsupport::MethodBuilder(calibration.methodSpec(0)).write(method1);
    // Both method files come from the same calibration method spec, so they are identical.
    testsupport::MethodBuilder(calibration.methodSpec(0)).write(method2);

    // The reference data of the calibration: synonyms and the four mixtures' concentrations.
    const measurement::ReferenceData reference = calibration.reference();
    std::string synonyms;
    for (std::size_t i = 0; i < measurement::kComponentCount; ++i)
        synonyms += base::toCp1251(reference.SynonymList.at(i)) + "\r\n";
    writeFile(root + std::string(measurement::texts::kSynonymFileName), synonyms.data(), synonyms.size());
    writeFile(root + std::string(measurement::texts::kGradFileName), reference.MixConcArray.data(),
              measurement::kGradFileSize);

    measurement::StateImage state;
    // Defaults are applied first so that every field not set below still has a defined value in
    // the written image.
    state.setDefaults();
    state.setCalcFolder(calcFolder);
    state.setGradFolder1(mixFolders[0]);
    state.setGradFolder2(mixFolders[1]);
    state.setGradFolder3(mixFolders[2]);
    state.setAccuracyFolder(accuracyFolder);
    state.setMethodFile1(method1);
    state.setMethodFile2(method2);
    selectFirst(state, SelectionList::Calc, 3);
    selectFirst(state, SelectionList::Grad1, 4);
    selectFirst(state, SelectionList::Grad2, 4);
    selectFirst(state, SelectionList::Grad3, 4);
    selectFirst(state, SelectionList::Accuracy, 3);
    // The raw image of kSize bytes is written as the program's state file.
    writeFile(root + std::string(measurement::texts::kStateFileName), state.data(), measurement::StateImage::kSize);
    // Only the program copy is returned; the chromatogram paths exist only in the state file.
    return program;
}

}  // namespace stationsim
