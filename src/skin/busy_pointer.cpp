#include "busy_pointer.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include "running_qt.h"

namespace {

// The cursor theme's busy pointer turns; this one is still: an arrow with an
// hourglass beside it, black in a white outline, 24 pixels at 100 %.
QCursor stillBusyPointer(qreal scale) {
    constexpr int kSize = 24;
    QPixmap picture(QSize(kSize, kSize) * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shapes;
    shapes.addPolygon(QPolygonF({{1.5, 1.5},
                                 {1.5, 16},
                                 {5, 12.5},
                                 {8, 19},
                                 {10.5, 18},
                                 {7.5, 11.5},
                                 {12, 11.5},
                                 {1.5, 1.5}}));
    shapes.addPolygon(QPolygonF({{13.5, 11.5},
                                 {22.5, 11.5},
                                 {18, 17},
                                 {22.5, 22.5},
                                 {13.5, 22.5},
                                 {18, 17},
                                 {13.5, 11.5}}));
    painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::black);
    painter.drawPath(shapes);
    painter.end();
    return QCursor(picture, 1, 1);
}

}  // namespace

void setBusy(QWidget* widget, bool busy) {
    if (!busy) {
        widget->unsetCursor();
        return;
    }
    // QTBUG-117067: Qt's Wayland client before 6.6.1 uses an animated pointer's frame after freeing
    // it.
    if (onWayland() && qtOlderThan(6, 6, 1)) {
        widget->setCursor(stillBusyPointer(widget->devicePixelRatioF()));
        return;
    }
    widget->setCursor(Qt::BusyCursor);
}
