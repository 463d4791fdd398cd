#pragma once

#include <QImage>
#include <QWidget>

// What the widget paints by itself: pixels it leaves alone stay fully transparent.
// `ratio` device pixels per pixel, as on a scaled screen.
inline QImage renderAlone(QWidget* widget, qreal ratio = 1) {
    QImage image((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}
