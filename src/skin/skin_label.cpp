#include "skin_label.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

SkinLabel::SkinLabel(QWidget* parent) : SkinLabel(QString(), parent) {}

SkinLabel::SkinLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizeMode(AutoLeft);
    setText(text);
}

void SkinLabel::setSizeMode(SizeMode mode) {
    m_mode = mode;
    // In the automatic modes the width is the text's, so only Fixed really needs
    // the alignment; the others keep the text against the edge that stays put.
    static constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    setAlignment(horizontal[mode] | Qt::AlignTop);
    fit();
}

void SkinLabel::setText(const QString& text) {
    QLabel::setText(text);
    fit();
}

void SkinLabel::fit() {
    if (m_mode == Fixed) return;
    const int textWidth = fontMetrics().horizontalAdvance(text());
    if (width() == textWidth) return;
    if (m_mode == AutoLeft) {
        resize(textWidth, height());
    } else {
        setGeometry(x() + width() - textWidth, y(), textWidth, height());
    }
}

void SkinLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) fit();
}

// A new geometry keeps its left or right edge and is refitted from there.
void SkinLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void SkinLabel::mousePressEvent(QMouseEvent* event) {
    m_clicks.press(event);
    emit pressed(event);
}

void SkinLabel::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event);
    if (m_clicks.releaseClicks(event, rect())) emit clicked();
}

void SkinLabel::mouseMoveEvent(QMouseEvent* event) { emit moved(event); }

// The second press of a double click: one click was already reported.
void SkinLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    m_clicks.doublePress();
    emit pressed(event);
    emit doubleClicked(event);
}

void SkinLabel::contextMenuEvent(QContextMenuEvent* event) { emit contextMenuRequested(event); }
