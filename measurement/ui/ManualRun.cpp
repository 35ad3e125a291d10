#include "measurement/ui/ManualRun.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "measurement/core/program/StateFile.h"
#include "measurement/core/windows/StartupListScans.h"
#include "measurement/ui/TFormMain.h"
#include "qtsupport/ProgramInterface.h"

namespace measurement {

int runMainWindow(ProgramContext& ctx, int& argc, char** argv) {
    QApplication app(argc, argv);
    qtsupport::prepareProgramInterface(app);
    // The lists' folders are scanned while the window is made; the threads start once the
    // application has set the process's locale.
    std::unique_ptr<StartupListScans> early;
    if (!ctx.ExeFolder.empty()) early = std::make_unique<StartupListScans>(stateFilePath(ctx));
    TFormMain window(ctx);
    window.FormCreate(early.get());
    window.show();
    if (std::getenv(kStartupProbeVariable)) {
        QTimer::singleShot(0, &window, [&window] {
            window.repaint();
            std::printf("%s\n", kStartupProbeLine);
            std::fflush(stdout);
            window.close();
        });
    }
    return app.exec();
}

}  // namespace measurement
