// The window's words on the window: which caption and hint of a language goes on
// which component, the refusal translated in place, and what a read film filled
// in, in the words a screen reader hears. The words themselves are sprachen.h's.
#pragma once

#include <QStringList>

#include "confinement.h"
#include "film_probe.h"
#include "sprachen.h"

namespace Ui {
class TForm1;
}

// Marks the set in the language menu, puts its captions and hints on the form
// and translates a shown refusal; numbers and colours stay.
void putLanguageTexts(const Ui::TForm1& form, TextSet set);

// What a read film filled in, one part a line, as the fields show it now, or
// that nothing could be read; in the language in force.
QStringList filmReadWords(const Ui::TForm1& form, const FilmFacts& facts);

// That no film can be read here, and why, in the language in force.
QString unreadableHereWords(ReaderTrouble trouble);
