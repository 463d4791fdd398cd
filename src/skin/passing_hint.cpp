#include "passing_hint.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "running_qt.h"
#include "skin_accessibility.h"

PassingHint::PassingHint(QWidget* window)
    : QLabel(window, Qt::ToolTip | Qt::BypassGraphicsProxyWidget | Qt::WindowTransparentForInput) {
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

namespace {

// The top-left corner of a hint of this size nearest `wanted` that covers none
// of keepClear, on the screen's room; `wanted` itself kept on the room when no
// place is clear.
QPoint clearPlace(const QPoint& wanted, const QSize& size, const QRect& room,
                  const QList<QRect>& keepClear) {
    // The room's far edges, but never before its near ones, for a hint larger than the room.
    const auto onRoom = [&](QPoint at) {
        at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - size.width())));
        at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - size.height())));
        return at;
    };
    const auto isClear = [&](const QPoint& at) {
        const QRect hint(at, size);
        return std::none_of(keepClear.begin(), keepClear.end(),
                            [&](const QRect& kept) { return kept.intersects(hint); });
    };
    // Beside each kept rectangle, on any side, as near to where it is wanted as can be.
    constexpr int kGap = 4;
    QList<QPoint> places = {wanted};
    for (const QRect& kept : keepClear) {
        places << QPoint(wanted.x(), kept.bottom() + 1 + kGap)
               << QPoint(wanted.x(), kept.top() - kGap - size.height())
               << QPoint(kept.right() + 1 + kGap, wanted.y())
               << QPoint(kept.left() - kGap - size.width(), wanted.y());
    }
    std::optional<QPoint> nearest;
    for (const QPoint& place : places) {
        const QPoint at = onRoom(place);
        if (isClear(at) &&
            (!nearest || (at - wanted).manhattanLength() < (*nearest - wanted).manhattanLength())) {
            nearest = at;
        }
    }
    return nearest.value_or(onRoom(wanted));
}

}  // namespace

void PassingHint::showAt(const QPoint& globalPos, const QString& text,
                         const QList<QRect>& keepClear, int msecs) {
    const QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen) screen = this->screen();
    const QRect room = screen->availableGeometry();
    // No line wider than a long sentence, nor than the screen: a sentence wraps
    // at its spaces, a word alone (a file's name, say) is shortened in its middle.
    const int frame = 2 * (margin() + frameWidth());
    const int widest = std::min(fontMetrics().averageCharWidth() * 60, room.width() - frame);
    QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (QString& line : lines) {
        if (!line.contains(QLatin1Char(' ')))
            line = fontMetrics().elidedText(line, Qt::ElideMiddle, widest);
        width = std::max(width, std::min(fontMetrics().horizontalAdvance(line), widest));
    }
    setText(lines.join(QLatin1Char('\n')));
    setWordWrap(true);
    // A pixel to spare, so that a line that just fits is not wrapped by rounding.
    const int outer = width + frame + 1;
    resize(outer, heightForWidth(outer));
    // Below and right of the point, as a tooltip sits under the pointer; shown anew
    // where a shown one would stay put.
    if (shownPopupsStayPut()) hide();
    move(clearPlace(globalPos + QPoint(2, 16), size(), room, keepClear));
    show();
    raise();
    // Qt's Wayland client before 6.6.0 ignores Qt::WindowTransparentForInput: an input
    // region off the surface lets the pointer through, and a drag (under mutter a drag
    // over the hint ended the connection at its drop).
    if (onWayland() && qtOlderThan(6, 6, 0) && windowHandle()) {
        windowHandle()->setMask(QRegion());  // a new surface each showing: set it anew
        windowHandle()->setMask(QRegion(-2, -2, 1, 1));
    }
    qApp->installEventFilter(this);
    m_timer.start(msecs);
}

bool PassingHint::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::Wheel:
            hide();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A press on the hint itself is handed on, and the hint goes at its release.
            if (!m_handingOn && watched != this && watched != windowHandle()) hide();
            break;
        case QEvent::MouseButtonRelease:
            // Where the widget that took the press grabbed the pointer, the release goes
            // straight to it; the hint goes once it is delivered.
            if (m_pressed && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
                m_pressed = false;
                QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
            }
            break;
        default:
            break;
    }
    return QLabel::eventFilter(watched, event);
}

void PassingHint::hideEvent(QHideEvent* event) {
    m_pressed = false;
    m_timer.stop();
    qApp->removeEventFilter(this);
    QLabel::hideEvent(event);
}

// Where a click still reaches the hint (a Qt that lets no click through a window
// may not take the region above), it hands it on to the window below. It stays
// until the release, which the compositor sends where the press went.
void PassingHint::mousePressEvent(QMouseEvent* event) {
    m_pressed = true;
    m_timer.stop();
    handOn(event);
}

void PassingHint::mouseMoveEvent(QMouseEvent* event) { handOn(event); }

void PassingHint::mouseReleaseEvent(QMouseEvent* event) { handOn(event); }

void PassingHint::mouseDoubleClickEvent(QMouseEvent* event) { handOn(event); }

void PassingHint::handOn(QMouseEvent* event) {
    QWidget* window = parentWidget()->window();
    if (!window->windowHandle()) return;
    const QPointF at = window->mapFromGlobal(event->globalPosition());
    QMouseEvent below(event->type(), at, at, event->globalPosition(), event->button(),
                      event->buttons(), event->modifiers(), event->pointingDevice());
    m_handingOn = true;
    QCoreApplication::sendEvent(window->windowHandle(), &below);
    m_handingOn = false;
}
