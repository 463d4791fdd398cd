#pragma once

#include <QWidget>

#include "mouse_reporting.h"

// A widget that keeps every mouse and context-menu event it gets and reports them
// as signals (see MouseReporting). Handlers can be connected from outside without
// subclassing.
class MouseSurface : public MouseReporting<MouseSurface, QWidget> {
    Q_OBJECT

public:
    explicit MouseSurface(QWidget* parent = nullptr);

signals:
    void pressed(QMouseEvent* event);
    void released(QMouseEvent* event);
    void moved(QMouseEvent* event);
    void doubleClicked(QMouseEvent* event);
    void clicked();
    void contextMenuRequested(QContextMenuEvent* event);
};

// Keeps mouse presses and context-menu requests that reach `widget` (on itself or
// on a child that ignores them) from travelling on to its parent, for widgets
// that are not MouseSurfaces, such as group boxes.
void swallowContextMenuAndClicks(QWidget* widget);
