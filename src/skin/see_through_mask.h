#pragma once

#include <QColor>
#include <QRegion>

class QImage;
class QWidget;

// The region of the pixels whose colour is not exactly `key` (alpha ignored).
QRegion seeThroughMask(const QImage& rendered, const QColor& key);

// Renders `window` at one image pixel per device-independent pixel and masks it so
// that every pixel left in the key colour is see-through and lets clicks through.
//
// The mask is a snapshot: call this once the window's children are in place and
// before it is shown, and again only after a visible change that touches the
// see-through area (a new background picture, a component moved or resized over
// it, a change of the window's size). Changes inside opaque areas never need it.
// A component that paints the key colour itself gets holes there on a bare X
// server; on an alpha window, which leaves only its own colour unpainted, it stays.
void applySeeThroughMask(QWidget* window, const QColor& key);
