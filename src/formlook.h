// How the window looks: frameless and skinned, its fonts and colours.
#pragma once

#include <QColor>

class QWidget;
class TForm1;

inline const QColor kClMedGray(160, 160, 164);  // the window's colour, made see-through
inline const QColor kClGray(128, 128, 128);
inline const QColor kClRed(255, 0, 0);
inline const QColor kClWhite(255, 255, 255);
inline const QColor kClBlack(0, 0, 0);

// Frame, place, fonts and palettes of the window and its components.
void applyFormLook(TForm1* form);

// Makes every pixel of the window that keeps the window's colour see-through.
void updateSeeThrough(QWidget* window);

bool isWayland();
