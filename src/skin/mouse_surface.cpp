#include "mouse_surface.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

MouseSurface::MouseSurface(QWidget* parent) : QWidget(parent) {}

// The events arrive accepted; not handing them to QWidget (which ignores them) is
// what keeps them here.
void MouseSurface::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_leftPressed = true;
    emit pressed(event);
}

void MouseSurface::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event);
    if (event->button() != Qt::LeftButton) return;
    const bool click = m_leftPressed && rect().contains(event->position().toPoint());
    m_leftPressed = false;
    if (click) emit clicked();
}

void MouseSurface::mouseMoveEvent(QMouseEvent* event) { emit moved(event); }

// The second press of a double click: one click was already reported.
void MouseSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    m_leftPressed = false;
    emit pressed(event);
    emit doubleClicked(event);
}

void MouseSurface::contextMenuEvent(QContextMenuEvent* event) { emit contextMenuRequested(event); }

void swallowContextMenuAndClicks(QWidget* widget) {
    // Qt stops handing ignored mouse and context-menu events up at such a widget.
    widget->setAttribute(Qt::WA_NoMousePropagation);
}
