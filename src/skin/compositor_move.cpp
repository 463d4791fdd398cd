#include "compositor_move.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "running_qt.h"

namespace {

// Lets the left button go that the compositor's move kept, and takes it out of the
// window's pointer events until the button is next pressed or let go for real.
class KeptButton : public QObject {
public:
    explicit KeptButton(QWindow* window) : QObject(window), m_window(window) {
        const QPointF at = window->mapFromGlobal(QCursor::pos());
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, QCursor::pos(), Qt::LeftButton,
                            Qt::NoButton, QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(window, &release);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (m_handingOn || watched != m_window ||
            (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
             type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)) {
            return false;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton || !(mouse->buttons() & Qt::LeftButton)) {
            deleteLater();  // Qt knows the button's state again
            return false;
        }
        QMouseEvent without(type, mouse->position(), mouse->scenePosition(),
                            mouse->globalPosition(), mouse->button(),
                            mouse->buttons() & ~Qt::LeftButton, mouse->modifiers(),
                            mouse->pointingDevice());
        m_handingOn = true;
        QCoreApplication::sendEvent(m_window, &without);
        m_handingOn = false;
        return true;
    }

private:
    QWindow* m_window;
    bool m_handingOn = false;
};

}  // namespace

bool moveByCompositor(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle || !handle->startSystemMove()) return false;
    // QTBUG-97037: Qt's Wayland client before 6.7.1 never hands on the release the compositor kept.
    if (onWayland() && qtOlderThan(6, 7, 1)) new KeptButton(handle);
    return true;
}
