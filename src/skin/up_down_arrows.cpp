#include "up_down_arrows.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "mouse_surface.h"

namespace {
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 80;
}  // namespace

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Clicks of any button and context menus stop here, not at the window behind.
    swallowContextMenuAndClicks(this);
}

void UpDownArrows::setBuddy(QLineEdit* buddy) {
    if (m_buddy) m_buddy->removeEventFilter(this);
    m_buddy = buddy;
    if (m_buddy) m_buddy->installEventFilter(this);
}

void UpDownArrows::setRange(int minimum, int maximum) {
    m_min = minimum;
    m_max = std::max(minimum, maximum);
}

void UpDownArrows::stepBy(int steps) {
    if (!m_buddy) return;
    bool isNumber = false;
    const int current = m_buddy->text().toInt(&isNumber);
    const int from = isNumber ? std::clamp(current, m_min, m_max) : std::clamp(0, m_min, m_max);
    const QString text = QString::number(std::clamp(from + steps, m_min, m_max));
    if (text != m_buddy->text()) m_buddy->setText(text);
}

bool UpDownArrows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            if (m_buddy) emit keyStepped(m_buddy->text().toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

UpDownArrows::Part UpDownArrows::partAt(const QPoint& pos) const {
    if (partRect(Up).contains(pos)) return Up;
    if (partRect(Down).contains(pos)) return Down;
    return None;
}

QRect UpDownArrows::partRect(Part part) const {
    const int upHeight = height() / 2;
    if (part == Up) return {0, 0, width(), upHeight};
    if (part == Down) return {0, upHeight, width(), height() - upHeight};
    return {};
}

void UpDownArrows::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (Part part : {Up, Down}) {
        QStyleOptionButton bevel;
        bevel.initFrom(this);
        bevel.rect = partRect(part);
        bevel.state |= (m_held == part && m_overHeld) ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &bevel, &painter, this);

        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = bevel.rect.adjusted(2, 1, -2, -1);
        arrow.palette = arrowPalette();
        arrow.palette.setCurrentColorGroup(palette().currentColorGroup());
        const auto element =
            part == Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown;
        style()->drawPrimitive(element, &arrow, &painter, this);
    }
}

const QPalette& UpDownArrows::arrowPalette() {
    if (m_arrowPaletteStale) {
        m_arrowPalette = palette();
        // Styles draw arrows in WindowText, which is white inside the grey boxes.
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            m_arrowPalette.setColor(group, QPalette::WindowText,
                                    m_arrowPalette.color(group, QPalette::ButtonText));
        }
        m_arrowPaletteStale = false;
    }
    return m_arrowPalette;
}

void UpDownArrows::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_held = partAt(event->position().toPoint());
    if (m_held == None) return;
    m_overHeld = true;
    stepBy(m_held == Up ? 1 : -1);
    m_repeat.start(kRepeatDelayMs, this);
    update();
}

void UpDownArrows::mouseMoveEvent(QMouseEvent* event) {
    const bool over = m_held != None && partAt(event->position().toPoint()) == m_held;
    if (over != m_overHeld) {
        m_overHeld = over;
        update();
    }
}

void UpDownArrows::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) release();
}

void UpDownArrows::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_repeat.timerId()) return QWidget::timerEvent(event);
    // Holding keeps stepping, but only while the pointer stays on the held arrow.
    if (m_overHeld) stepBy(m_held == Up ? 1 : -1);
    m_repeat.start(kRepeatIntervalMs, this);
}

void UpDownArrows::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) release();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        m_arrowPaletteStale = true;
    }
    QWidget::changeEvent(event);
}

void UpDownArrows::release() {
    m_repeat.stop();
    m_held = None;
    m_overHeld = false;
    update();
}
