#pragma once

#include <QImage>
#include <QWidget>

// What the widget paints by itself: pixels it leaves alone stay fully transparent.
inline QImage renderAlone(QWidget* widget) {
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}
