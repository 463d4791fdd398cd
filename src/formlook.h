// How the window looks: frameless and skinned, its place, fonts and colours.
#pragma once

class QWidget;
namespace Ui {
class TForm1;
}

// Frame, place, fonts and palettes of the window and of its form's captions.
void applyFormLook(QWidget* window, const Ui::TForm1& form);

// Makes every pixel of the window that keeps the window's colour see-through.
void updateSeeThrough(QWidget* window);
