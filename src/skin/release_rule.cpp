#include "release_rule.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

ReleaseRule::ReleaseRule(QObject* parent) : QObject(parent) {}

bool ReleaseRule::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* release = static_cast<QMouseEvent*>(event);
    if (release->button() != Qt::RightButton && release->button() != Qt::MiddleButton) return false;
    auto* receiver = static_cast<QWidget*>(watched);
    QWidget* window = receiver->window();
    if (window->windowType() == Qt::Popup) return false;

    // From the receiver's own position, not the screen's: a compositor that moved
    // the window may not have told it where to (weston's XWayland).
    const QPointF global = release->globalPosition();
    const QPoint at = receiver->mapTo(window, release->position().toPoint());
    QWidget* under = nullptr;
    if (window->rect().contains(at)) {
        under = window->childAt(at);
        if (!under) under = window;
    }
    // Already on its way to the widget under the pointer, or up from it to a parent.
    if (under && (under == receiver || receiver->isAncestorOf(under))) return false;
    if (under) {
        QMouseEvent moved(QEvent::MouseButtonRelease, QPointF(under->mapFrom(window, at)), global,
                          release->button(), release->buttons(), release->modifiers(),
                          release->pointingDevice());
        QCoreApplication::sendEvent(under, &moved);
    }
    return true;
}
