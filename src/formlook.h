// How the window looks: frameless and skinned, its place, icon, fonts and colours.
#pragma once

class QWidget;
class TForm1;

// Frame, place, icon, fonts and palettes of the window and its captions.
void applyFormLook(TForm1* form);

// Makes every pixel of the window that keeps the window's colour see-through.
void updateSeeThrough(QWidget* window);
