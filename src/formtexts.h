// The window's words on the window: the texts it is designed with, which caption
// and hint of a language goes on which component, the refusal translated in
// place, what a read film filled in, or why a reader cannot run, in the words a
// screen reader hears, and the film dialog's title and filter. The words
// themselves are sprachen.h's.
#pragma once

#include <QStringList>

#include "film_facts.h"
#include "reader_trouble.h"
#include "sprachen.h"

namespace Ui {
class TForm1;
}

// The texts the window keeps while no language is in force: the designed set's,
// but for the results' hints, and the version. Once the language menu has its items.
void putDesignedTexts(const Ui::TForm1& form);

// Marks the set in the language menu, puts its captions and hints on the form
// and translates a shown refusal; numbers and colours stay. The menu's items
// carry their languages' numbers as their data.
void putLanguageTexts(const Ui::TForm1& form, TextSet set);

// What a read film filled in, one part a line, as the fields show it now, and
// whether it fits on the disc chosen now, or that nothing could be read; in the
// language in force.
QStringList filmReadWords(const Ui::TForm1& form, const FilmFacts& facts);

// That no film (ffprobe) or no DVD (the DVD reader) can be read here, and why,
// naming the program, in the language in force; `lookedIn` are the two folders
// where the DVD reader was looked for, should it be missing.
QString unreadableHereWords(Reader reader, ReaderTrouble trouble, const QStringList& lookedIn);

// The title and the file filter of the dialog that opens a film, in the language
// in force (German while none is).
struct FilmDialogTexts {
    QString title;
    QString filter;
};
FilmDialogTexts filmDialogTexts();
