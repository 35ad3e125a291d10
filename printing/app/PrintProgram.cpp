#include "printing/app/PrintProgram.h"

#include <QApplication>
#include <cstdio>
#include <string>

#include "printing/app/ErrorBox.h"
#include "printing/app/MainForm.h"
#include "printing/job/PrintingTexts.h"
#include "printing/report/VizeroPrintDataModule.h"
#include "qtsupport/ProgramInterface.h"
#include "qtsupport/QtText.h"

namespace printing {

namespace {

int exitStatusOf(LoadStatus status) {
    switch (status) {
        case LoadStatus::Done: return 0;
        case LoadStatus::UnknownKind:
        case LoadStatus::Refused:
        case LoadStatus::OutputFailed:
        case LoadStatus::OutputPartly: return 2;
        default: return 1;
    }
}

}  // namespace

int runPrintProgram(int argc, char** argv, const MakeReportOutput& makeOutput) {
    // Taken before Qt removes its own options from the command line.
    const StartupAction action = startupActionOf(argc, argv);
    const std::string firstArgument = argc > 1 && argv[1] ? argv[1] : "";

    // An argument that is no job ends the program before anything else, display or not.
    if (action == StartupAction::LoadJob && ParseMainHandle(firstArgument) <= 0) return 1;

    const bool personCanAnswer = personCanAnswerHere();
    if (action == StartupAction::ShowNoDataWindow && !personCanAnswer) {
        // The window would wait for a close that nobody can give.
        std::fprintf(stderr, "%s\n", std::string(texts::kNoDataText).c_str());
        return 1;
    }
    // Without a display the job is still taken and output; Qt must not look for a screen.
    if (!personCanAnswer) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    qtsupport::prepareProgramInterface(app);
    // Only the name: a display name would be appended to every window title.
    QApplication::setApplicationName(qtsupport::qs(texts::kApplicationTitle));

    TExcelModule ExcelModule;
    TVizeroPrintDataModule VizeroPrintDataModule;

    if (action == StartupAction::ShowNoDataWindow) {
        TMainForm MainForm;
        MainForm.showCentred();
        return QApplication::exec() == 0 ? 0 : 2;
    }

    const std::unique_ptr<ReportOutput> output = makeOutput(ExcelModule);
    ErrorBox errors(personCanAnswer);
    return exitStatusOf(LoadPrintData(VizeroPrintDataModule, firstArgument, *output, errors).status);
}

}  // namespace printing
