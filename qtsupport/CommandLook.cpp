#include "qtsupport/CommandLook.h"

namespace qtsupport {

namespace {

// Debian's default theme, which the install step brings.
constexpr const char* kDefaultTheme = "Adwaita";

}  // namespace

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle& style) {
    // A desktop without an icon theme of its own names only "hicolor", the generic fallback
    // that holds no action icons: the default theme stands in for it.
    if (QIcon::themeName() == QLatin1String("hicolor")) QIcon::setThemeName(QString::fromLatin1(kDefaultTheme));
    // The style's own icon decodes its images at once: it is made only when the theme has
    // none (the same choice as QIcon::fromTheme with a fallback).
    if (name) {
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
        if (!themed.isNull() && !themed.availableSizes().isEmpty()) return themed;
    }
    return style.standardIcon(fallback);
}

QString commandHint(const QString& text, const QKeySequence& key) {
    if (key.isEmpty()) return text;
    return text + QStringLiteral(" (") + key.toString(QKeySequence::PortableText) + QLatin1Char(')');
}

}  // namespace qtsupport
