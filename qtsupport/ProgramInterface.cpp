#include "qtsupport/ProgramInterface.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QTranslator>

#include <clocale>

namespace qtsupport {

namespace {

class DesignMetricsStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
            case PM_TabBarTabVSpace: return 8;
            // An item view's text margin is this and one.
            case PM_FocusFrameHMargin: return 1;
            default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

}  // namespace

bool installRussianQtTranslation(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

void substituteDesignFonts() {
    for (const char* family : {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma"})
        QFont::insertSubstitution(QString::fromLatin1(family), QStringLiteral("Liberation Sans"));
}

void useDesignMetrics() {
    // The application owns its style.
    QApplication::setStyle(new DesignMetricsStyle);
}

void useCNumberConversions() { std::setlocale(LC_NUMERIC, "C"); }

void prepareProgramInterface(QApplication& app) {
    useCNumberConversions();
    // Without the file Qt's own texts stay English; the program works all the same.
    static_cast<void>(installRussianQtTranslation(app));
    substituteDesignFonts();
    useDesignMetrics();
}

}  // namespace qtsupport
