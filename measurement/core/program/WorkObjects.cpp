#include "measurement/core/program/WorkObjects.h"

namespace measurement {

void CreateWorkObjects(ProgramContext& ctx) {
    ctx.StateImage = std::make_unique<measurement::StateImage>();
    ctx.MemoryWorker = std::make_unique<exchange::TMemoryWorker>(exchange::TMemoryWorker::Build::Measurement);
    ctx.MemoryWorker->MainHandle = static_cast<std::uint32_t>(ctx.AppHandle);
    ctx.EventPool = std::make_unique<TEventPool>();
    if (ctx.DataModuleLog) installJournal(ctx.DataModuleLog.get(), ctx.EventPool.get());
    // The printer object comes between the pool and the report streams once the windows exist.
    ctx.ReportStreams = std::make_unique<TabReportStreams>();
    ctx.RtfEdit = std::make_unique<RtfComposer>();
    ctx.ChromImage = std::make_unique<measurement::ChromImage>();
    ctx.MethodEngine = std::make_unique<measurement::MethodEngine>();
}

void FreeWorkObjects(ProgramContext& ctx) {
    ctx.Station.close();
    ctx.StateImage.reset();
    ctx.MemoryWorker.reset();
    installJournal(ctx.DataModuleLog.get(), nullptr);
    ctx.EventPool.reset();
    ctx.Reference = ReferenceData{};
    ctx.ReportStreams.reset();
    ctx.RtfEdit.reset();
    ctx.CalcContext.reset();
    ctx.ChromImage.reset();
    ctx.MethodEngine.reset();
    // In this order after the state image: the exchange worker (closing its mappings), the
    // journal event pool, the reference data lists, the three report streams and the RTF
    // stream, the RTF composer; then the single slots (closing a file still open in them).
}

}  // namespace measurement
