#include "window.h"

#include "texts.h"

void showTexts() { putTexts(); }
