// Any bytes as the acquisition station's shared block: opening it must refuse a block too
// small for its layout, bring the station's instrument and count into range, and every
// field an automatic run reads or writes must stay inside the block. The station's
// earliest time also narrows the search window of a real candidate chromatogram.

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "measurement/core/program/StationSetup.h"
#include "measurement/core/runs/AutomaticRun.h"
#include "measurement/core/runs/ParallelSearch.h"
#include "tests/support/ChromBuilder.h"

using platform::StationBlock;

namespace {

constexpr double kCandidateDate = 46000.5;  // a chromatogram analysed at noon

const std::string& candidate() {
    static const std::string path = [] {
        const std::string p = fuzzsupport::scratchFolder() + "0001.chr";
        testsupport::ChromSpec spec = testsupport::ChromSpec::example();
        spec.analysisDate = kCandidateDate;
        spec.resultStored = false;
        testsupport::ChromBuilder(spec).write(p);
        return p;
    }();
    return path;
}

void readEverything(const StationBlock& b) {
    std::size_t sink = 0;
    for (int i = 0; i < StationBlock::kInstruments; ++i) {
        sink += b.DoneFlag(i) + b.CurrentFileUsed(i) + b.EarliestTimeSet(i) + static_cast<std::size_t>(b.stateCode(i));
        sink += b.ResultText(i).size() + b.currentFileName(i).size() + b.currentFileNameRaw(i).size();
        for (int k = 0; k < StationBlock::kFileSlots; ++k)
            sink += b.NameChanged(i, k) + b.inputFileName(i, k).size() + b.outputFileName(i, k).size();
    }
    static_cast<void>(sink);
}

}  // namespace

// Input: a control byte (bit 0: automatic mode; bit 1: the block is only as long as the
// input; bits 2..4: the instrument of an automatic run; bits 5..7: the outcome code), then
// the block's bytes, zero-filled to the layout's size unless bit 1 says otherwise.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t control = data[0];
    const std::uint8_t* bytes = data + 1;
    const std::size_t length = size - 1;
    const std::size_t blockSize = (control & 2) ? length : std::max(length, StationBlock::kMinimumSize);
    if (blockSize == 0) return 0;

    static const std::string name = "ventrix-fuzz-station-" + std::to_string(::getpid());
    platform::SharedMemory station;
    if (!station.create(name, blockSize)) return 0;
    std::memcpy(station.data(), bytes, length);

    measurement::ProgramContext ctx;
    ctx.StationBlockName = name;
    ctx.AutoMode = control & 1;
    ctx.InstrumentIndex = ctx.AutoMode ? (control >> 2) & 7 : 0;
    measurement::OpenStationBlock(ctx);
    if (ctx.InstrumentIndex < 0 || ctx.InstrumentIndex >= StationBlock::kInstruments) std::abort();
    if (ctx.InstrumentCount < 1 || ctx.InstrumentCount > StationBlock::kInstruments) std::abort();
    if (!ctx.Station.isOpen()) {
        if (blockSize >= StationBlock::kMinimumSize) std::abort();
        return 0;
    }
    readEverything(ctx.Station);

    // The search for parallels with the station's earliest time of this instrument.
    ctx.AfterAnalysis = true;
    ctx.GivenAnalysisDate = kCandidateDate + 1.0 / 24;
    measurement::CandidateStream found;
    measurement::CheckCandidate(measurement::parallelSearchRunOf(ctx), candidate(), found);

    // The outcome written back, with the station's own current file as the given one.
    const int i = ctx.InstrumentIndex;
    ctx.ChromPaths = {ctx.Station.currentFileName(i), candidate(), ""};
    ctx.CalcPaths = ctx.ChromPaths;
    ctx.LastErrorText = ctx.Station.ResultText((i + 1) % StationBlock::kInstruments);
    measurement::writeStationOutcome(measurement::automaticRunSlotsOf(ctx), (control >> 5) % 5, 3);
    readEverything(ctx.Station);
    return 0;
}
