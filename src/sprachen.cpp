#include "sprachen.h"

#include "containers.h"

std::int32_t Language = 0;

std::optional<TextSet> textSetOf(std::int32_t n) {
    if (n == 1) return TextSet::kGerman;
    if (n == 2) return TextSet::kEnglish;
    return std::nullopt;
}

TextSet textSetInForce(std::int32_t n) { return textSetOf(n).value_or(TextSet::kGerman); }

// Turned into the window's text explicitly, whatever the locale says.
QString LanguageText::in(TextSet set) const {
    return QString::fromUtf8(set == TextSet::kEnglish ? english : german);
}

QString refusalText(std::int32_t n) {
    const std::optional<TextSet> set = textSetOf(n);
    return set ? texts::kRefusal.in(*set) : QString();
}

FilmDialogTexts filmDialogTexts() {
    const TextSet set = textSetInForce(Language);
    // The containers ffprobe is let read.
    return {texts::kFilmDialogTitle.in(set),
            texts::kFilmDialogFilter.in(set).arg(filmFilePatterns())};
}
