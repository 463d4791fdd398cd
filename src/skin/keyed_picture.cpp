#include "keyed_picture.h"

#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "picture_file.h"

namespace {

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
            std::optional<QRgb> under;  // an opaque pixel of the picture beneath, if any
            for (int py = first(y, lastY); py <= beyond(y, lastY) && !under; ++py) {
                const auto* source = reinterpret_cast<const QRgb*>(picture.constScanLine(py));
                for (int px = first(x, lastX); px <= beyond(x, lastX) && !under; ++px) {
                    if (qAlpha(source[px]) != 0) under = source[px];
                }
            }
            if (!under)
                line[x] = 0;
            else if (qAlpha(line[x]) == 0)
                line[x] = *under;
            else
                line[x] |= 0xff000000u;
        }
    }
    result.setDevicePixelRatio(ratio);
    return result;
}

// "name@2x.ext" for "name.ext", in the same folder; "name@2x" for a name without a dot.
QString variantName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= slash) dot = path.size();
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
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
        m_keyed = keyedPicture(std::move(image), key);
        m_keyed.setDevicePixelRatio(1);  // one picture pixel per widget pixel, always
        m_key = QColor::fromRgba(*key);
    }
    updateGeometry();
    update();
}

QImage KeyedPicture::keyedFor(qreal ratio) {
    if (ratio <= 1 || m_path.isEmpty() || m_keyed.isNull()) return m_keyed;
    if (!m_forRatio.isNull() && m_forRatio.devicePixelRatio() == ratio) return m_forRatio;

    // The pictures come drawn at 2x alone, beside them as "name@2x.ext".
    constexpr qreal variantRatio = 2;
    const QString variantPath = variantName(m_path);
    if (!QFile::exists(variantPath)) return m_keyed;  // none: the picture is stretched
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
            m_variant = keyedPicture(image, key);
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
