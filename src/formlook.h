// How the window looks: frameless and skinned, its place, fonts and colours.
#pragma once

class QWidget;
class TForm1;

// Frame, place, fonts and palettes of the window and its captions.
void applyFormLook(TForm1* form);

// Makes every pixel of the window that keeps the window's colour see-through.
void updateSeeThrough(QWidget* window);
