#include "see_through_mask.h"

#include <QImage>
#include <QList>
#include <QWidget>
#include <utility>

#include "keyed_picture.h"

namespace {

bool sameRuns(const QRect* a, const QRect* b, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        if (a[i].left() != b[i].left() || a[i].right() != b[i].right()) return false;
    }
    return true;
}

// The pixels of a 32-bit image for which `solid` holds, as runs row by row; rows
// repeating the row above only make the band above taller, which is the form
// QRegion keeps internally.
template <typename Solid>
QRegion regionWhere(const QImage& image, Solid solid) {
    QList<QRect> rects;
    qsizetype bandStart = 0;
    qsizetype bandSize = 0;
    const int width = image.width();  // QImage's getters are calls, not inlined
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const qsizetype rowStart = rects.size();
        for (int x = 0; x < width;) {
            if (!solid(line[x])) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < width && solid(line[x])) ++x;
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

}  // namespace

QRegion seeThroughMask(const QImage& rendered, const QColor& key) {
    const QRgb keyPixel = key.rgb();
    return regionWhere(rendered.convertToFormat(QImage::Format_RGB32),
                       [keyPixel](QRgb pixel) { return pixel != keyPixel; });
}

QRegion opaqueRegion(const QImage& picture) {
    return regionWhere(picture.convertToFormat(QImage::Format_ARGB32),
                       [](QRgb pixel) { return qAlpha(pixel) != 0; });
}

void applySeeThroughMask(QWidget* window, const QColor& key) {
    QRegion solid;
    QList<QWidget*> others;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisibleTo(window)) continue;
        if (auto* picture = qobject_cast<KeyedPicture*>(child))
            solid += opaqueRegion(picture->image()).translated(child->pos()) & child->geometry();
        else
            others << child;
    }
    bool cleared = false;
    for (QWidget* child : others) {
        if ((QRegion(child->geometry()) - solid).isEmpty()) continue;  // adds nothing
        if (!std::exchange(cleared, true)) window->clearMask();  // it would clip the rendering
        // Ratio 1 whatever the screen: the mask is in device-independent pixels.
        QImage rendered(child->size(), QImage::Format_RGB32);
        rendered.setDevicePixelRatio(1);
        rendered.fill(key);
        child->render(&rendered, QPoint(), QRegion(), QWidget::DrawChildren);
        solid += seeThroughMask(rendered, key).translated(child->pos());
    }
    window->setMask(solid);
}
