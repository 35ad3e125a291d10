// VentrixPrintDravik: the printing program. Started by the measurement program with the
// number that ends the exchange's mapping names, it takes that one job, outputs it and
// ends; started without an argument, it shows that there is nothing to print.
//
// Exit status (nobody waits for it; it tells scripts and tests what happened):
// 0 the job was output, or the window was closed; 1 no job to take (the argument is not a
// positive number, or nothing was published under it); 2 the job was refused or its output
// failed, or the program met a fault of its own (a broken precondition, told on stderr).

#include <QApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/FatalSignals.h"
#include "printing/app/ErrorBox.h"
#include "printing/app/MainForm.h"
#include "printing/app/PrintJobLoader.h"
#include "printing/app/ReportOutputStage.h"
#include "printing/export/ExcelModule.h"
#include "printing/job/PrintingTexts.h"
#include "printing/report/VizeroPrintDataModule.h"
#include "qtsupport/QtText.h"

namespace {

int run(int argc, char** argv) {
    // Taken before Qt removes its own options from the command line.
    const printing::StartupAction action = printing::StartupActionOf(argc, argv);
    const std::string firstArgument = argc > 1 && argv[1] ? argv[1] : "";

    QApplication app(argc, argv);
    // Only the name: a display name would be appended to every window title.
    QApplication::setApplicationName(qtsupport::qs(printing::texts::kApplicationTitle));

    printing::TExcelModule ExcelModule;
    printing::TVizeroPrintDataModule VizeroPrintDataModule;

    if (action == printing::StartupAction::ShowNoDataWindow) {
        printing::TMainForm MainForm;
        MainForm.showCentred();
        return QApplication::exec() == 0 ? 0 : 2;
    }

    printing::ReportOutputStage output(ExcelModule);
    printing::ErrorBox errors;
    const printing::LoadResult result = printing::LoadPrintData(VizeroPrintDataModule, firstArgument, output, errors);
    switch (result.status) {
        case printing::LoadStatus::Done: return 0;
        case printing::LoadStatus::Refused:
        case printing::LoadStatus::OutputFailed: return 2;
        default: return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit makes an export fail, reported as such, instead of ending the program.
    platform::ignoreFileSizeLimitSignal();
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VentrixPrintDravik: %s\n", e.what());
    }
    return 2;
}
