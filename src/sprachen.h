// Every text the window shows and a screen reader says in one language or the
// other, German (1) and English (2), and ApplyLanguage, which puts them on the
// window. The settings file's error texts are its own, in one language
// (io_error.h).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "confinement.h"
#include "film_probe.h"

class TForm1;

// Puts language n (1 German, 2 English) on Form1 (TForm1::applyLanguage); any
// other n changes nothing. Leaves Language alone: the callers set it.
void ApplyLanguage(std::int32_t n);

// Puts all captions and hints of language n on the form, marks n in its
// language menu and translates a shown refusal text; any other n changes
// nothing and gives false.
bool putLanguageTexts(TForm1* form, std::int32_t n);

// What the bitrate field says in place of a number when the disc is over-full,
// in language n; empty for any other n, where the number stays.
QString refusalText(std::int32_t n);

// What a screen reader says for each field and the globe in language n; nothing
// for any other n.
struct AccessibleNames {
    QString length;
    QString count1;
    QString bitrate1;
    QString count2;
    QString bitrate2;
    QString medium;
    QString features;
    QString homePage;
};
std::optional<AccessibleNames> accessibleNames(std::int32_t n);

// What a read film or DVD filled in, one part a line, as the fields show it now,
// that its audio could not be read, or that nothing could be read: the words a
// screen reader hears, in the language shown.
QStringList filmReadWords(const TForm1* form, const FilmFacts& facts);

// That no film can be read here, and why, in the language shown.
QString unreadableHereWords(ReaderTrouble trouble);

// The title and the file filter of the dialog that opens a film, in the language
// shown (German while none is applied).
struct FilmDialogTexts {
    QString title;
    QString filter;
};
FilmDialogTexts filmDialogTexts();
