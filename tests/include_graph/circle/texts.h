// Writes the window's texts.
#pragma once

void putTexts();
