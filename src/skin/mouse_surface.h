#pragma once

#include <QWidget>

#include "click_tracker.h"

class QContextMenuEvent;
class QMouseEvent;

// A widget that keeps every mouse and context-menu event it gets, so none of them
// travels on to the window behind it, and reports them as signals. Handlers can be
// connected from outside without subclassing.
//
// A double click arrives as pressed, released, clicked, pressed, doubleClicked,
// released: presses and releases pair up, and it counts as one click.
class MouseSurface : public QWidget {
    Q_OBJECT

public:
    explicit MouseSurface(QWidget* parent = nullptr);

signals:
    void pressed(QMouseEvent* event);
    void released(QMouseEvent* event);
    void moved(QMouseEvent* event);
    void doubleClicked(QMouseEvent* event);
    // Left button released inside the widget after a left press on it.
    void clicked();
    // Only with the default context-menu policy; other policies work as in QWidget.
    void contextMenuRequested(QContextMenuEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ClickTracker m_clicks;
};

// Keeps mouse presses and context-menu requests that reach `widget` (on itself or
// on a child that ignores them) from travelling on to its parent, for widgets
// that are not MouseSurfaces, such as group boxes.
void swallowContextMenuAndClicks(QWidget* widget);
