#include "measurement/core/program/StationSetup.h"

#include <algorithm>

namespace measurement {

void OpenStationBlock(ProgramContext& ctx) {
    ctx.InstrumentCount = 1;
    if (!ctx.Station.open(ctx.StationBlockName) || ctx.AutoMode) return;

    // The station's values index arrays of eight instruments: never trust them unbounded.
    const std::int32_t index = ctx.Station.StationInstrument();
    if (index >= 0 && index < platform::StationBlock::kInstruments) ctx.InstrumentIndex = index;
    ctx.InstrumentCount =
        std::clamp<std::int32_t>(ctx.Station.StationInstrumentCount(), 1, platform::StationBlock::kInstruments);
}

}  // namespace measurement
