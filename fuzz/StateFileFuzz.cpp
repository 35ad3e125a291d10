// Any bytes as the state file "statedravik.dat": the reader must take what the sizes allow
// and no more, leave every stored value in its range, and write the image back whole.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "measurement/core/program/StateFile.h"
#include "platform/FileHandle.h"

using measurement::SelectionList;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    measurement::ProgramContext ctx;
    ctx.ExeFolder = fuzzsupport::scratchFolder();
    ctx.StateImage = std::make_unique<measurement::StateImage>();
    const std::string path = measurement::stateFilePath(ctx);
    if (!platform::writeWholeFile(path, data, size)) return 0;

    measurement::ReadStateFile(ctx);
    const measurement::StateImage& s = *ctx.StateImage;

    // What the program indexes with must be in range after every read.
    for (int list = 0; list <= static_cast<int>(SelectionList::Accuracy); ++list) {
        const auto l = static_cast<SelectionList>(list);
        const std::int32_t count = s.selCount(l);
        if (count < 0 || count > measurement::statelayout::kMaxSelected) std::abort();
        for (int k = 0; k < count; ++k)
            static_cast<void>(s.selected(l, k));
    }
    if (s.ReportFormat() > 6 || s.NumChrom() > 2) std::abort();
    for (std::uint8_t d : {s.NumDigitCalc(), s.NumDigitGrad(), s.NumDigitAccuracy()})
        if (d < 4 || d > 8) std::abort();

    std::size_t sink = 0;
    for (int m = 0; m < 3; ++m)
        sink += s.gradFolder(m).size();
    for (const std::string& t :
         {s.CalcFolder(), s.AccuracyFolder(), s.ReportPath(), s.CommentCalc(), s.CommentGrad(), s.CommentAccuracy(),
          s.MethodFile1(), s.MethodFile2(), s.TitleRTFFileName(), s.EndRTFFileName()})
        sink += t.size();
    static_cast<void>(sink);

    static_cast<void>(measurement::WriteStateFile(ctx));
    return 0;
}
