#include "measurement/core/WorkObjects.h"

namespace measurement {

void CreateWorkObjects(ProgramContext& ctx) {
    ctx.StateImage = std::make_unique<measurement::StateImage>();
    // In this order after the state image: the exchange worker (MainHandle := AppHandle),
    // the printer object, the pool of 50 journal events (zero-filled), the measurement,
    // calibration and accuracy report streams, the RTF composer and its output stream.
}

void FreeWorkObjects(ProgramContext& ctx) {
    ctx.Station.close();
    ctx.StateImage.reset();
    // In this order after the state image: the exchange worker (closing its mappings), the
    // journal event pool, the reference data lists, the three report streams and the RTF
    // stream, the RTF composer.
}

}  // namespace measurement
