#include "skin_group_box.h"

#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include "colours_and_fonts.h"
#include "mouse_surface.h"

namespace {

constexpr int kCaptionIndent = 8;

QPalette fieldPalette(QPalette palette) {
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, kClWhite);
        palette.setColor(group, QPalette::Text, kClBlack);
        // A combo box that cannot be edited is drawn as a button in the Fusion style.
        palette.setColor(group, QPalette::Button, kClWhite);
        palette.setColor(group, QPalette::ButtonText, kClBlack);
    }
    return palette;
}

void styleChild(QWidget* child) {
    if (auto* label = qobject_cast<QLabel*>(child)) {
        label->setAutoFillBackground(true);
    } else if (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child) ||
               qobject_cast<QAbstractSpinBox*>(child)) {
        child->setPalette(fieldPalette(child->palette()));
    }
}

}  // namespace

SkinGroupBox::SkinGroupBox(QWidget* parent) : SkinGroupBox(QString(), parent) {}

SkinGroupBox::SkinGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    setFont(pixelFont(11));

    QPalette grey = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        grey.setColor(group, QPalette::Window, kClGray);
    grey.setColor(QPalette::Active, QPalette::WindowText, kClWhite);
    grey.setColor(QPalette::Inactive, QPalette::WindowText, kClWhite);
    setPalette(grey);
    setAutoFillBackground(true);
    swallowContextMenuAndClicks(this);
}

bool SkinGroupBox::event(QEvent* event) {
    // Polishing comes after construction, so the child's real type is known by now.
    if (event->type() == QEvent::ChildPolished) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            styleChild(child);
    }
    return QGroupBox::event(event);
}

void SkinGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int top = title().isEmpty() ? 0 : metrics.height() / 2;
    const QColor window = palette().color(QPalette::Window);

    // Etched: a dark line with a light one one pixel to the lower right.
    const QRect frame(0, top, width() - 2, height() - top - 2);
    painter.setPen(window.darker(150));
    painter.drawRect(frame);
    painter.setPen(window.lighter(150));
    painter.drawRect(frame.translated(1, 1));

    if (title().isEmpty()) return;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
    const QRect caption =
        metrics.boundingRect(QRect(kCaptionIndent, 0, width(), height()), flags, title());
    painter.fillRect(caption.adjusted(-2, 0, 2, 0), window);
    style()->drawItemText(&painter, caption, flags, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}
