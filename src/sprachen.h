// The window's German and English texts.
#pragma once

#include <cstdint>

// Puts all captions and hints of language n (1 German, 2 English) on Form1
// with the accessible names and descriptions that go with them, and translates a
// shown refusal text; any other n changes nothing.
// Leaves Language alone: the callers set it.
void ApplyLanguage(std::int32_t n);

// Only the accessible names and descriptions of language n, for the designed
// texts (German) that stay when no language can be applied.
void nameForAssistiveTechnology(std::int32_t n);

// The disc type's label also says the disc chosen: a screen reader reads no value
// of that list when it gets the focus. Call after each change of the choice.
void nameDiscType();
