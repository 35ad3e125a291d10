// VentrixJournalGas: the journal viewer. The measurement program starts it with
// "<instrument index> /H" from the program folder, finds its window by the title that
// contains "Журнал VentrixDravik", brings it to the front and closes it at its own end.
// The viewer only reads: it lists the instrument's day files, newest first, and shows the
// chosen day's events decoded.
//
// Exit status: 0 the window was closed (or SIGTERM, SIGINT, SIGHUP ended it); 2 the arguments
// were refused, after a box that says why.

#include <QApplication>
#include <QMessageBox>

#include <string>
#include <vector>

#include "journalviewer/ViewerArguments.h"
#include "journalviewer/ViewerTexts.h"
#include "journalviewer/app/JournalViewerWindow.h"
#include "journalviewer/app/TerminationSignal.h"
#include "platform/ProgramFolder.h"
#include "qtsupport/ProgramInterface.h"
#include "qtsupport/QtText.h"

int main(int argc, char** argv) {
    // Qt takes its own options (-platform, ...) out of argv first.
    QApplication app(argc, argv);
    qtsupport::prepareProgramInterface(app);
    // Only the name: a display name would be appended to the window title.
    QApplication::setApplicationName(QStringLiteral("VentrixJournalGas"));
    journalviewer::TerminationSignal termination;

    const journalviewer::ViewerArguments args =
        journalviewer::parseViewerArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!args.accepted) {
        QMessageBox box(QMessageBox::Critical, qtsupport::qs(journalviewer::texts::kErrorCaption),
                        qtsupport::qs(args.errorString), QMessageBox::Ok);
        box.exec();
        return 2;
    }

    journalviewer::JournalViewerWindow window(platform::executableFolder(), args.instrumentIndex);
    window.show();
    return QApplication::exec();
}
