// Qt's own texts: its dialogs' and a field's edit menu, which Qt words in
// English unless its translations are loaded.
#pragma once

#include <QLocale>

// Puts Qt's own texts in `language` (Debian's qt6-translations-l10n has them),
// or back in English; only what Qt has translated changes.
void useQtTextsIn(QLocale::Language language);
