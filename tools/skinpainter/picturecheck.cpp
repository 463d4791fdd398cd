/*
 * Compares committed picture files with freshly drawn ones by their decoded pixels, so different
 * encodings of the same picture still match. The file name's suffix selects how both byte arrays
 * are decoded, and each resulting pair of images is compared within a tolerance. Differences come
 * back as readable text, and an empty string means a match. An optional key colour is held to a
 * stricter rule, because a pixel may not enter or leave it.
 */
#include "picturecheck.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdlib>

namespace skin {
namespace {

// The icon's SVG is judged as it renders at the largest size the icon is drawn at.
constexpr int kSvgRenderSize = 256;

// Takes the worst channel rather than an average, so a large change in one channel cannot hide
// behind three equal ones.
int largestStep(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

QString channels(QRgb c) {
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(qRed(c))
        .arg(qGreen(c))
        .arg(qBlue(c))
        .arg(qAlpha(c));
}

// Every picture the .ico holds, or none when one of them cannot be read.
QList<QImage> icoImages(const QByteArray& bytes) {
    QBuffer buffer;
    // The data has to be set before the buffer is opened; QBuffer ignores setData while open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QList<QImage> images;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QImage image;
        // One unreadable entry discards those already read, so the caller sees an unreadable file
        // rather than a shorter one.
        if (!reader.jumpToImage(i) || (image = reader.read()).isNull()) return {};
        images.append(image);
    }
    return images;
}

QImage svgImage(const QByteArray& bytes) {
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid()) return {};
    QImage image(kSvgRenderSize, kSvgRenderSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Expects a lower-case suffix. An empty list means the bytes could not be decoded.
QList<QImage> pictures(const QString& suffix, const QByteArray& bytes) {
    if (suffix == QLatin1String("ico")) return icoImages(bytes);
    const QImage image = suffix == QLatin1String("svg")
                             ? svgImage(bytes)
                             : QImage::fromData(bytes, suffix.toLatin1().constData());
    return image.isNull() ? QList<QImage>() : QList<QImage>{image};
}

}  // namespace

// Sizes are settled first because the pixel loop uses the same coordinates in both images.
QString pictureDifference(const QImage& committed, const QImage& drawn, std::optional<QRgb> key) {
    if (committed.size() != drawn.size()) {
        return QStringLiteral("%1 x %2 pixels, drawn %3 x %4")
            .arg(committed.width())
            .arg(committed.height())
            .arg(drawn.width())
            .arg(drawn.height());
    }
    const QImage was = committed.convertToFormat(QImage::Format_ARGB32);
    const QImage now = drawn.convertToFormat(QImage::Format_ARGB32);
    // Steps are measured on premultiplied colour, so colour hidden under zero alpha does not
    // count: (200, 0, 0, 0) and (0, 0, 0, 0) are equal here.
    const QImage wasPremultiplied = was.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage nowPremultiplied = now.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int off = 0, keyMoved = 0, most = 0;
    QPoint first;
    for (int y = 0; y < was.height(); ++y) {
        for (int x = 0; x < was.width(); ++x) {
            // Crossing the key counts even within the tolerance, since one level decides whether a
            // pixel is the key. Without a key this is false.
            const bool moved = key && (was.pixel(x, y) == *key) != (now.pixel(x, y) == *key);
            const int step =
                largestStep(wasPremultiplied.pixel(x, y), nowPremultiplied.pixel(x, y));
            if (!moved && step <= kPictureTolerance) continue;
            if (off++ == 0) first = QPoint(x, y);
            keyMoved += moved;
            most = std::max(most, step);
        }
    }
    if (off == 0) return {};
    QString text = QStringLiteral("%1 pixels differ, by up to %2 of 255").arg(off).arg(most);
    if (keyMoved > 0) text += QStringLiteral(", %1 of them in or out of the key").arg(keyMoved);
    // These are the unpremultiplied channels, so on translucent pixels they can lie further apart
    // than the reported step.
    return text + QStringLiteral("; the first, at %1,%2, is (r, g, b, a) %3, drawn %4")
                      .arg(first.x())
                      .arg(first.y())
                      .arg(channels(was.pixel(first)), channels(now.pixel(first)));
}

QString fileDifference(const QString& name, const QByteArray& committed, const QByteArray& drawn,
                       std::optional<QRgb> key) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    const QList<QImage> was = pictures(suffix, committed);
    const QList<QImage> now = pictures(suffix, drawn);
    // The drawn bytes are checked first, so a decoder that cannot read the format is not blamed on
    // the committed file.
    if (now.isEmpty()) return QStringLiteral("what the painter draws cannot be read back");
    if (was.isEmpty()) return QStringLiteral("cannot be read as a picture");
    if (was.size() != now.size()) {
        return QStringLiteral("holds %1 pictures, the painter draws %2")
            .arg(was.size())
            .arg(now.size());
    }
    // Stops at the first picture that differs and gives its position, counted from 1, only when
    // the file holds several.
    for (qsizetype i = 0; i < was.size(); ++i) {
        const QString difference = pictureDifference(was[i], now[i], key);
        if (difference.isEmpty()) continue;
        return was.size() == 1 ? difference
                               : QStringLiteral("picture %1 of %2: %3")
                                     .arg(i + 1)
                                     .arg(was.size())
                                     .arg(difference);
    }
    return {};
}

}  // namespace skin
