// The skin's named colours and its font, each defined once for the window and
// the widget layer alike.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

inline const QColor kClMedGray(160, 160, 164);  // the window's colour, made see-through
inline const QColor kClGray(128, 128, 128);     // the group boxes and the result labels
inline const QColor kClRed(255, 0, 0);          // a result that does not fit
inline const QColor kClWhite(255, 255, 255);
inline const QColor kClBlack(0, 0, 0);

// Liberation Sans at a size in pixels: it has the metrics the layout was drawn for.
QFont pixelFont(int pixels, bool bold = false, bool italic = false);

// Sets one colour role of the widget's own palette, in every colour group.
void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);
