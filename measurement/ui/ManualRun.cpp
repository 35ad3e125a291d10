#include "measurement/ui/ManualRun.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "measurement/ui/TFormMain.h"
#include "qtsupport/ProgramInterface.h"

namespace measurement {

int runMainWindow(ProgramContext& ctx, int& argc, char** argv) {
    QApplication app(argc, argv);
    qtsupport::prepareProgramInterface(app);
    TFormMain window(ctx);
    window.FormCreate();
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
