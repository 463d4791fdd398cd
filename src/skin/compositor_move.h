// A window moved by the compositor, as Wayland has it: only the compositor may
// place a window, and it must be asked at a press of the pointer's button.
#pragma once

class QWidget;

// Asks the compositor to move `window` with the pointer while the left button
// is held; whether it took the move over.
bool moveByCompositor(QWidget* window);
