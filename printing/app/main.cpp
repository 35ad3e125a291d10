// VentrixPrintDravik: the printing program. Started by the measurement program with the
// number that ends the exchange's mapping names, it takes that one job, outputs it and
// ends; started without an argument, it shows that there is nothing to print.
//
// Exit status (nobody waits for it; it tells scripts and tests what happened):
// 0 the job was output, or the window was closed; 1 no job to take (the argument is not a
// positive number, or nothing was published under it), or no window can be shown; 2 the
// job was taken but not output as it asked: refused, of no known kind, its output failed, or
// output without a title or end block it refused (the report comes out, the reason is shown as
// an output's failure is); or the program met a fault of its own (a broken precondition, told
// on stderr).

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/FatalSignals.h"
#include "printing/app/PrintProgram.h"
#include "printing/app/ReportOutputStage.h"

int main(int argc, char** argv) {
    // A file-size limit makes an export fail, reported as such, instead of ending the program.
    platform::ignoreFileSizeLimitSignal();
    try {
        return printing::runPrintProgram(argc, argv, [](printing::TExcelModule& excel) {
            return std::make_unique<printing::ReportOutputStage>(excel);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VentrixPrintDravik: %s\n", e.what());
        return 2;
    }
}
