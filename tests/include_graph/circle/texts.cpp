#include "texts.h"

#include "window.h"

void putTexts() {}
