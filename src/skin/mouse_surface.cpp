#include "mouse_surface.h"

MouseSurface::MouseSurface(QWidget* parent) : MouseReporting(parent) {}

void swallowContextMenuAndClicks(QWidget* widget) {
    // Qt stops handing ignored mouse and context-menu events up at such a widget.
    widget->setAttribute(Qt::WA_NoMousePropagation);
}
