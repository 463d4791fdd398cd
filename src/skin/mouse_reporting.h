#pragma once

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

// The mouse handling that skin widgets share: every mouse and context-menu event
// the widget gets is kept there, so none travels on to the window behind it, and
// reported through the signals of `Widget`, which must declare
//     pressed(QMouseEvent*), released(QMouseEvent*), moved(QMouseEvent*),
//     doubleClicked(QMouseEvent*), clicked(), contextMenuRequested(QContextMenuEvent*).
// moc allows no signals in a template, so each widget class declares them itself.
//
// A double click arrives as pressed, released, clicked, pressed, doubleClicked,
// released: presses and releases pair up, and it counts as one click. clicked() is
// a left release inside the widget after a left press on it.
template <typename Widget, typename Base>
class MouseReporting : public Base {
public:
    using Base::Base;

    // Opened at the pointer when the right button is released over the widget.
    QMenu* popupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu* menu) { m_popupMenu = menu; }

protected:
    // The events arrive accepted; not handing them to the base (which ignores them)
    // is what keeps them here.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) m_leftPressed = true;
        emit self()->pressed(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        emit self()->released(event);
        const bool inside = this->rect().contains(event->position().toPoint());
        if (event->button() == Qt::LeftButton) {
            const bool click = m_leftPressed && inside;
            m_leftPressed = false;
            if (click) emit self()->clicked();
        } else if (event->button() == Qt::RightButton && m_popupMenu && inside) {
            m_popupMenu->popup(event->globalPosition().toPoint());
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override { emit self()->moved(event); }
    // The second press of a double click: one click was already reported.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        m_leftPressed = false;
        emit self()->pressed(event);
        emit self()->doubleClicked(event);
    }
    // Only with the default context-menu policy; other policies work as in QWidget.
    void contextMenuEvent(QContextMenuEvent* event) override {
        emit self()->contextMenuRequested(event);
    }

private:
    Widget* self() { return static_cast<Widget*>(this); }

    bool m_leftPressed = false;
    QPointer<QMenu> m_popupMenu;
};
