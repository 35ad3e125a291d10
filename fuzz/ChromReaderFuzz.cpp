// Any bytes as a chromatogram file: the reader must refuse or load them without reading or
// writing past a buffer, and a loaded image must survive every accessor and a write-back.
// Then the calculation loads the same bytes (its method block walked to every peak's
// component, the methane entries found and merged, the records checked and aligned) and,
// when it takes them, evaluates them: every refusal must be clean, and no arithmetic on a
// value of the file may overflow.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "measurement/core/calc/CalcContext.h"
#include "measurement/core/calc/ComponentTable.h"
#include "measurement/core/calc/Evaluation.h"
#include "measurement/core/common/MessageBox.h"
#include "measurement/core/files/ChromImage.h"
#include "measurement/core/files/MethodEngine.h"
#include "measurement/core/program/WorkObjects.h"
#include "measurement/core/runs/CalcLoader.h"
#include "platform/FileHandle.h"

namespace {

// The input is written as a file of its own folder, in memory where there is /dev/shm: the
// write-back replaces it by name, as it does a station's chromatogram.
struct FuzzFolder {
    std::string folder, path;
    FuzzFolder() {
        std::string tmpl =
            std::string(platform::folderExists("/dev/shm") ? "/dev/shm" : "/tmp") + "/ventrix-fuzz-XXXXXX";
        if (::mkdtemp(tmpl.data())) folder = tmpl;
        path = folder + "/0001.chr";
    }
    ~FuzzFolder() {
        ::unlink(path.c_str());
        ::rmdir(folder.c_str());
    }
    bool fill(const std::uint8_t* data, std::size_t size) const {
        return !folder.empty() && platform::writeWholeFile(path, data, size);
    }
};

// The program's run-time objects with the default state, and the reference data of the
// seeds' calculation sets: synonyms are the formulas.
measurement::ProgramContext& program() {
    static measurement::ProgramContext p = [] {
        measurement::ProgramContext c;
        c.AutoMode = true;
        measurement::CreateWorkObjects(c);
        c.StateImage->setDefaults();
        for (std::size_t t = 0; t < measurement::kComponentCount; ++t) {
            c.Reference.SynonymList.emplace_back(measurement::ComponentTable[t].Formula);
            for (std::size_t m = 0; m < measurement::kMixtureCount; ++m)
                c.Reference.MixConcArray[m * measurement::kComponentCount + t] = 10.0 / static_cast<double>(m + 1);
        }
        return c;
    }();
    return p;
}

void readAndWriteBack(const std::uint8_t* data, std::size_t size, const std::string& path) {
    measurement::ChromImage image;
    measurement::MethodEngine engine;
    if (!measurement::LoadChromFile(image, engine, path)) return;
    const measurement::ChromHeader& h = image.header();
    volatile double sink = h.analysisDate();
    sink = sink + static_cast<double>(h.sampleText().size() + h.pairedFileName().size() + h.operatorName().size());
    for (std::size_t i = 0; i <= image.peakCount(); ++i) {
        if (const auto p = image.peak(i)) sink = sink + p->concentration;
        if (const auto a = image.peakArea(i)) sink = sink + *a;
    }
    for (std::size_t i = 0; i <= image.compRecordCount(); ++i) {
        if (const auto a = image.compArea(i)) sink = sink + *a;
    }
    (void)sink;

    image.header().setResultStored(true);
    image.header().setPairedFileName("0002.chr");
    static const std::uint8_t report[] = "{\\rtf1\\ansi report}";
    if (size > 0 && (data[size / 2] & 1)) image.replaceRtfBlock(base::ConstByteView(report, sizeof report - 1));
    image.saveResult();
    measurement::ReleaseChromFile(image, engine);
}

// The file as each calculation reads it: alone or as every parallel of a measurement, as
// the three of an accuracy control, as the twelve of a calibration.
void calculate(std::uint8_t choice, const std::string& path) {
    measurement::CalcSources sources;
    using measurement::ControlKind;
    measurement::CalculationKind mode = ControlKind::Measurement;
    switch (choice % 4) {
        case 0: sources.paths.assign(1, path); break;
        case 1: sources.paths.assign(3, path); break;
        case 2:
            mode = ControlKind::Accuracy;
            sources.paths.assign(3, path);
            break;
        default:
            mode = ControlKind::Calibration;
            sources.paths.assign(12, path);
            sources.mixtureCounts = {4, 4, 4};
            break;
    }
    measurement::CALC_CONTEXT context;
    measurement::SilentMessageBox silent;
    if (!measurement::LoadCalcChromatograms(program(), context, mode, sources, silent)) return;
    if (mode == ControlKind::Measurement)
        measurement::EvaluateMeasurement(context);
    else if (mode == ControlKind::Accuracy)
        measurement::EvaluateAccuracy(context);
    else
        measurement::EvaluateCalibration(context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzFolder folder;
    if (!folder.fill(data, size)) return 0;
    readAndWriteBack(data, size, folder.path);
    // The write-back changed the file: the calculation reads the input as it came.
    if (!folder.fill(data, size)) return 0;
    calculate(size > 0 ? data[size - 1] : 0, folder.path);
    return 0;
}
