#pragma once
// How a window's command looks on its tool bar: the desktop theme's icon by its freedesktop
// name (Qt's standard icon where the theme has none) and the hint, which names the command's
// key. The tool bars of both programs' windows take their commands' looks from here.

#include <QIcon>
#include <QKeySequence>
#include <QString>
#include <QStyle>

namespace qtsupport {

// The desktop theme's icon of that name, or the style's standard icon where the theme has
// none (or no name is given). A desktop that names only "hicolor" gets the default theme's.
QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle& style);

// A tool button's hint: the text, then the key in brackets when there is one ("Печать
// отчета (Ctrl+P)").
QString commandHint(const QString& text, const QKeySequence& key);

}  // namespace qtsupport
