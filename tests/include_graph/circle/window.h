// Puts the texts on itself.
#pragma once

void showTexts();
