#include "sprachen.h"

std::int32_t Language = 0;

std::optional<TextSet> textSetOf(std::int32_t n) {
    for (const WindowLanguage& language : kLanguages) {
        if (language.number == n) return language.set;
    }
    return std::nullopt;
}

TextSet textSetInForce(std::int32_t n) { return textSetOf(n).value_or(kDesignedSet); }

// Turned into the window's text explicitly, whatever the locale says.
QString LanguageText::in(TextSet set) const {
    return QString::fromUtf8(m_texts[static_cast<std::size_t>(set)]);
}

QString refusalText(std::int32_t n) {
    const std::optional<TextSet> set = textSetOf(n);
    return set ? texts::kRefusal.in(*set) : QString();
}
