#include "keyed_picture.h"

#include <QPainter>

KeyedPicture::KeyedPicture(QWidget* parent) : MouseSurface(parent) {}

void KeyedPicture::setPicture(const QString& path) {
    QImage image;
    if (!path.isEmpty() && !image.load(path))
        qWarning("KeyedPicture: cannot load %ls", qUtf16Printable(path));
    setImage(image);
    m_path = path;
}

void KeyedPicture::setImage(const QImage& image) {
    m_path.clear();
    m_image = image;
    m_key = QColor();
    m_keyed = QImage();
    if (!image.isNull()) {
        // Keying once here keeps painting a plain blit.
        m_keyed = image.convertToFormat(QImage::Format_ARGB32);
        m_keyed.setDevicePixelRatio(1);  // one picture pixel per widget pixel, always
        const QRgb key = m_keyed.pixel(0, m_keyed.height() - 1);
        m_key = QColor::fromRgba(key);
        for (int y = 0; y < m_keyed.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_keyed.scanLine(y));
            for (int x = 0; x < m_keyed.width(); ++x) {
                if (line[x] == key) line[x] = 0;
            }
        }
    }
    updateGeometry();
    update();
}

QSize KeyedPicture::sizeHint() const { return m_image.isNull() ? QSize() : m_image.size(); }

void KeyedPicture::paintEvent(QPaintEvent*) {
    if (m_keyed.isNull()) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_keyed);
}
