// The window's German and English texts.
#pragma once

#include <QString>
#include <cstdint>

// Puts all captions and hints of language n (1 German, 2 English) on Form1,
// translates a shown refusal text and tells the window's listeners
// (TForm1::languageApplied); any other n changes nothing.
// Leaves Language alone: the callers set it.
void ApplyLanguage(std::int32_t n);

// What the bitrate field says in place of a number when the disc is over-full,
// in language n; empty for any other n, where the number stays.
QString refusalText(std::int32_t n);

// The title and the file filter of the dialog that opens a film, in the language
// shown (German while none is applied).
struct FilmDialogTexts {
    QString title;
    QString filter;
};
FilmDialogTexts filmDialogTexts();
