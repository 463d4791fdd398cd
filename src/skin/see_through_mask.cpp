#include "see_through_mask.h"

#include <QImage>
#include <QList>
#include <QWidget>

namespace {

bool sameRuns(const QRect* a, const QRect* b, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        if (a[i].left() != b[i].left() || a[i].right() != b[i].right()) return false;
    }
    return true;
}

}  // namespace

QRegion seeThroughMask(const QImage& rendered, const QColor& key) {
    const QImage image = rendered.convertToFormat(QImage::Format_RGB32);
    const QRgb keyPixel = key.rgb();

    // Runs of solid pixels, row by row; rows repeating the row above only make the
    // band above taller, which is the form QRegion keeps internally.
    QList<QRect> rects;
    qsizetype bandStart = 0;
    qsizetype bandSize = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const qsizetype rowStart = rects.size();
        for (int x = 0; x < image.width();) {
            if (line[x] == keyPixel) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < image.width() && line[x] != keyPixel) ++x;
            rects.append(QRect(left, y, x - left, 1));
        }
        const qsizetype rowSize = rects.size() - rowStart;
        if (rowSize == 0) {
            bandSize = 0;
        } else if (rowSize == bandSize &&
                   sameRuns(rects.constData() + bandStart, rects.constData() + rowStart, rowSize)) {
            for (qsizetype i = bandStart; i < rowStart; ++i) rects[i].setBottom(y);
            rects.resize(rowStart);
        } else {
            bandStart = rowStart;
            bandSize = rowSize;
        }
    }
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

void applySeeThroughMask(QWidget* window, const QColor& key) {
    // An old mask would clip the rendering and keep its holes.
    window->clearMask();
    // Ratio 1 whatever the screen: the mask is in device-independent pixels.
    QImage rendered(window->size(), QImage::Format_RGB32);
    rendered.setDevicePixelRatio(1);
    rendered.fill(key);
    window->render(&rendered);
    window->setMask(seeThroughMask(rendered, key));
}
