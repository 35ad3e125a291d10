/*
 * Sets up how each program's QApplication shows text and reads numbers and dates.
 * prepareProgramInterface calls the single steps in a fixed order, and each step can also be
 * called alone. The style is a QProxyStyle that changes two metrics and passes every other metric
 * to the style it wraps.
 */
#include "qtsupport/ProgramInterface.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTranslator>

#include <clocale>

#include "base/Locale.h"
#include "qtsupport/FileDialogLocale.h"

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
    // The translator is parented to the application, and a failed load or install deletes it at
    // once, so no unused translator stays behind.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

void substituteDesignFonts() {
    // All three families map to the same installed family.
    for (const char* family : {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma"})
        QFont::insertSubstitution(QString::fromLatin1(family), QStringLiteral("Liberation Sans"));
}

void useDesignMetrics() {
    // The application owns its style.
    QApplication::setStyle(new DesignMetricsStyle);
}

void useRussianConventionsWithoutAChosenLocale() {
    // One chosen category, numeric or time, is enough to leave the default QLocale untouched.
    if (base::localeChosen(base::LocaleCategory::Numeric) || base::localeChosen(base::LocaleCategory::Time)) return;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void useCNumberConversions() { std::setlocale(LC_NUMERIC, "C"); }

void prepareProgramInterface(QApplication& app) {
    useCNumberConversions();
    // Without the file Qt's own texts stay English; the program works all the same.
    static_cast<void>(installRussianQtTranslation(app));
    useRussianConventionsWithoutAChosenLocale();
    useDefaultLocaleInFileDialogs(app);
    substituteDesignFonts();
    useDesignMetrics();
}

}  // namespace qtsupport
