#pragma once
// What every program of the system sets up on its QApplication before its first window:
// the C library's number conventions back to "C", Qt's own texts in Russian, the Russian
// conventions where no locale is chosen (file dialogs too), the Windows fonts the windows are
// designed in resolved to a metric-close installed family, and the Windows metrics the
// designed sizes count on.

class QApplication;
class QCoreApplication;

namespace qtsupport {

// Loads and installs Qt's Russian translation (qtbase_ru.qm, from Qt's translations folder)
// whatever the user's locale: the interface is Russian only. The translator lives as long
// as `app`. False when the file is missing or cannot be read.
bool installRussianQtTranslation(QCoreApplication& app);

// Where the user chose no locale for numbers and dates (base::localeChosen), Qt's own
// widgets and dialogs take the Russian conventions, as the system's texts do: dates as
// 18.12.2026 and "неизвестно" where Qt would say 18 Dec and "unknown". A chosen locale rules.
void useRussianConventionsWithoutAChosenLocale();

// "MS Sans Serif", "Microsoft Sans Serif" and "Tahoma" as Liberation Sans: the widths of the
// windows are counted in letters of those fonts, and fontconfig would pick a wider family.
void substituteDesignFonts();

// The application's style with the Windows metrics the designed sizes count on: a tab as
// high as the font and 8 pixels (a result page of 168 pixels shows its seven rows), an item
// text 2 pixels from its cell's edges (a 60-pixel column shows a whole date).
void useDesignMetrics();

// Sets the C library's number conventions (LC_NUMERIC) back to "C": the QApplication has set
// the process's C locale from the environment, and a conversion through the C library would
// then write and read a decimal comma in ru_RU. The numbers of the programs never go through
// it (base/NumberText.h); this guards against one that does. The user's own conventions are
// read from the environment (base::SystemLocale), not from the process's C locale.
void useCNumberConversions();

// All of the above; call right after the QApplication is made.
void prepareProgramInterface(QApplication& app);

}  // namespace qtsupport
