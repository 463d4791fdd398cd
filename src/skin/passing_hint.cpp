#include "passing_hint.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

#include "skin_accessibility.h"

PassingHint::PassingHint(QWidget* window)
    : QLabel(window, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // The skin's hints are Qt's tooltips.
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this) + 2);
    setTextFormat(Qt::PlainText);
    // Whoever says it to a screen reader says it there; this is what a reader sees.
    setDecorative(this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
}

void PassingHint::showAt(const QPoint& globalPos, const QString& text, int msecs) {
    setText(text);
    adjustSize();
    // Below and right of the point, as a tooltip sits under the pointer.
    QPoint at = globalPos + QPoint(2, 16);
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect room = screen->availableGeometry();
        at.setX(qBound(room.left(), at.x(), room.right() + 1 - width()));
        at.setY(qBound(room.top(), at.y(), room.bottom() + 1 - height()));
    }
    move(at);
    show();
    raise();
    qApp->installEventFilter(this);
    m_timer.start(msecs);
}

bool PassingHint::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            hide();
            break;
        default:
            break;
    }
    return QLabel::eventFilter(watched, event);
}

void PassingHint::hideEvent(QHideEvent* event) {
    m_timer.stop();
    qApp->removeEventFilter(this);
    QLabel::hideEvent(event);
}
