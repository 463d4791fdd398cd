#pragma once

#include <QMouseEvent>
#include <QRect>

// Tells a click from other releases: a left press, then a left release inside.
// The second press of a double click starts no click of its own.
class ClickTracker {
public:
    void press(const QMouseEvent* event) {
        if (event->button() == Qt::LeftButton) m_leftPressed = true;
    }
    void doublePress() { m_leftPressed = false; }
    bool releaseClicks(const QMouseEvent* event, const QRect& area) {
        if (event->button() != Qt::LeftButton) return false;
        const bool click = m_leftPressed && area.contains(event->position().toPoint());
        m_leftPressed = false;
        return click;
    }

private:
    bool m_leftPressed = false;
};
