#pragma once

#include <QColor>
#include <QRegion>

class QImage;
class QWidget;

// The region of the pixels whose colour is not exactly `key` (alpha ignored).
QRegion seeThroughMask(const QImage& rendered, const QColor& key);

// The region of the pixels of an ARGB32 picture that are not fully transparent.
QRegion opaqueRegion(const QImage& picture);

// Masks `window`, whose own colour is `key`, so that every pixel its components
// leave in that colour is see-through and lets clicks through. The mask counts
// device-independent pixels.
//
// Pictures give their opaque pixels; any other component is rendered on its own,
// and only where the pictures leave part of it clear, so a window built on a
// background picture is masked without painting its texts before it is shown.
//
// The mask is a snapshot: call this once the window's children are in place and
// before it is shown, and again only after a visible change that touches the
// see-through area (a new background picture, a component moved or resized over
// it, a change of the window's size). Changes inside opaque areas never need it.
// A component that paints the key colour itself gets holes there on a bare X
// server, unless another component covers them; on an alpha window, which leaves
// only its own colour unpainted, they stay.
void applySeeThroughMask(QWidget* window, const QColor& key);
