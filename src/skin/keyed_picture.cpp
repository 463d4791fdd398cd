#include "keyed_picture.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

quint32 le(const uchar* p, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The skin's own form of BMP, read straight from memory: 24 bits a pixel, no
// compression, rows bottom-up or top-down. Null for anything else, or anything that
// does not fit in `size` bytes.
QImage decodeBmp24(const uchar* data, qint64 size) {
    constexpr qint64 kFileHeader = 14;
    constexpr qint64 kInfoHeader = 40;
    if (size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M') return {};
    const qint64 pixels = le(data + 10, 4);
    const qint64 headerSize = le(data + 14, 4);
    const qint64 width = static_cast<qint32>(le(data + 18, 4));
    const qint64 height = static_cast<qint32>(le(data + 22, 4));
    const bool bottomUp = height > 0;
    const qint64 rows = bottomUp ? height : -height;
    if (headerSize < kInfoHeader || le(data + 26, 2) != 1 || le(data + 28, 2) != 24 ||
        le(data + 30, 4) != 0 || width <= 0 || width > 32768 || rows <= 0 || rows > 32768)
        return {};
    const qint64 rowBytes = (width * 3 + 3) & ~qint64(3);
    if (pixels < kFileHeader + headerSize || pixels > size || (size - pixels) / rowBytes < rows)
        return {};
    QImage image(int(width), int(rows), QImage::Format_RGB32);
    if (image.isNull()) return {};
    for (int y = 0; y < rows; ++y) {
        const uchar* in = data + pixels + rowBytes * (bottomUp ? rows - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 3) out[x] = qRgb(in[2], in[1], in[0]);
    }
    return image;
}

// The skin's BMPs are read directly (from the program's resources they are mapped,
// not copied); anything else goes to Qt with the handler the suffix names. Left to
// find a handler itself, Qt loads and asks every image format plugin first, which
// costs the program's start a good part of its time. A file whose suffix does not
// fit its contents is still read.
QImage readPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QImage image;
    if (const uchar* data = file.map(0, file.size())) {
        image = decodeBmp24(data, file.size());
    } else if (file.peek(2) == "BM") {
        const QByteArray bytes = file.readAll();
        image = decodeBmp24(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
    }
    if (!image.isNull() || !file.seek(0)) return image;
    QImageReader reader(&file, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    image = reader.read();
    if (image.isNull()) image.load(path);
    return image;
}

// The picture in ARGB32 with its key pixels made transparent, converted in place
// when nothing else shares it. An empty `key` becomes the colour of the bottom-left
// pixel.
QImage keyed(QImage image, std::optional<QRgb>& key) {
    image = std::move(image).convertToFormat(QImage::Format_ARGB32);
    if (!key) key = image.pixel(0, image.height() - 1);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (line[x] == *key) line[x] = 0;
        }
    }
    return image;
}

// The picture for a screen of `ratio` device pixels per pixel, resampled smoothly from
// `variant`, keyed and drawn for another ratio. A device pixel is opaque wherever it
// overlaps an opaque pixel of `picture` (the keyed 1x picture), so whichever way the
// window's mask rounds the outline no window colour shows inside it; an opaque pixel
// has the colour of the picture alone, never a blend with the transparent key.
QImage resampled(const QImage& picture, const QImage& variant, qreal ratio) {
    const QSize size = (QSizeF(picture.size()) * ratio).toSize();
    QImage result = variant.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
    const auto first = [ratio](int device, int last) {
        return std::min(static_cast<int>(device / ratio), last);
    };
    const auto beyond = [ratio](int device, int last) {
        return std::min(static_cast<int>(std::ceil((device + 1) / ratio)) - 1, last);
    };
    const int lastX = picture.width() - 1, lastY = picture.height() - 1;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            QRgb under = 0;  // an opaque pixel of the picture beneath, if any
            for (int py = first(y, lastY); py <= beyond(y, lastY) && !under; ++py) {
                const auto* source = reinterpret_cast<const QRgb*>(picture.constScanLine(py));
                for (int px = first(x, lastX); px <= beyond(x, lastX) && !under; ++px)
                    under = source[px];
            }
            if (!under)
                line[x] = 0;
            else if (qAlpha(line[x]) == 0)
                line[x] = under;
            else
                line[x] |= 0xff000000u;
        }
    }
    result.setDevicePixelRatio(ratio);
    return result;
}

}  // namespace

KeyedPicture::KeyedPicture(QWidget* parent) : MouseSurface(parent) {}

void KeyedPicture::setPicture(const QString& path) {
    QImage image;
    if (!path.isEmpty() && (image = readPicture(path)).isNull())
        qWarning("KeyedPicture: cannot load %ls", qUtf16Printable(path));
    setImage(std::move(image));
    m_path = path;
}

void KeyedPicture::setImage(QImage image) {
    m_path.clear();
    m_variantPath.clear();
    m_variant = QImage();
    m_forRatio = QImage();
    m_key = QColor();
    m_keyed = QImage();
    if (!image.isNull()) {
        // Keying once here keeps painting a plain blit. Only the keyed picture is
        // kept: the window's background would cost its size twice over otherwise.
        std::optional<QRgb> key;
        m_keyed = keyed(std::move(image), key);
        m_keyed.setDevicePixelRatio(1);  // one picture pixel per widget pixel, always
        m_key = QColor::fromRgba(*key);
    }
    updateGeometry();
    update();
}

QImage KeyedPicture::keyedFor(qreal ratio) {
    if (ratio <= 1 || m_path.isEmpty() || m_keyed.isNull()) return m_keyed;
    if (!m_forRatio.isNull() && m_forRatio.devicePixelRatio() == ratio) return m_forRatio;

    qreal variantRatio = 1;
    const QString variantPath = qt_findAtNxFile(m_path, ratio, &variantRatio);
    if (variantRatio <= 1) return m_keyed;  // none: the picture is stretched
    if (variantPath != m_variantPath) {
        m_variantPath = variantPath;
        m_variant = QImage();
        const QImage image = readPicture(variantPath);
        if (image.isNull()) {
            qWarning("KeyedPicture: cannot load %ls", qUtf16Printable(variantPath));
        } else if (image.size() != m_keyed.size() * variantRatio) {
            // It would not cover the picture's place exactly.
            qWarning("KeyedPicture: %ls is not %g times the size of %ls",
                     qUtf16Printable(variantPath), variantRatio, qUtf16Printable(m_path));
        } else {
            std::optional<QRgb> key = m_key.rgba();
            m_variant = keyed(image, key);
            m_variant.setDevicePixelRatio(variantRatio);
        }
    }
    if (m_variant.isNull()) return m_keyed;
    m_forRatio =
        m_variant.devicePixelRatio() == ratio ? m_variant : resampled(m_keyed, m_variant, ratio);
    return m_forRatio;
}

QSize KeyedPicture::sizeHint() const { return m_keyed.isNull() ? QSize() : m_keyed.size(); }

void KeyedPicture::paintEvent(QPaintEvent*) {
    if (m_keyed.isNull()) return;
    QPainter painter(this);
    if (!painter.isActive()) return;
    // The ratio of what is painted on: a rendering for the see-through mask counts
    // one pixel per pixel, whatever the screen.
    const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatio();
    painter.drawImage(QPoint(0, 0), keyedFor(ratio));
}
