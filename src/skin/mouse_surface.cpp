#include "mouse_surface.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

MouseSurface::MouseSurface(QWidget* parent) : QWidget(parent) {}

// The events arrive accepted; not handing them to QWidget (which ignores them) is
// what keeps them here.
void MouseSurface::mousePressEvent(QMouseEvent* event) {
    m_clicks.press(event);
    emit pressed(event);
}

void MouseSurface::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event);
    if (m_clicks.releaseClicks(event, rect())) emit clicked();
}

void MouseSurface::mouseMoveEvent(QMouseEvent* event) { emit moved(event); }

// The second press of a double click: one click was already reported.
void MouseSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    m_clicks.doublePress();
    emit pressed(event);
    emit doubleClicked(event);
}

void MouseSurface::contextMenuEvent(QContextMenuEvent* event) { emit contextMenuRequested(event); }

void swallowContextMenuAndClicks(QWidget* widget) {
    // Qt stops handing ignored mouse and context-menu events up at such a widget.
    widget->setAttribute(Qt::WA_NoMousePropagation);
}
