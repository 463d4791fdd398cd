#include "picture_file.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QResource>
#include <QtEndian>
#include <optional>

namespace {

constexpr qint64 kFileHeader = 14;
constexpr qint64 kInfoHeader = 40;    // BITMAPINFOHEADER
constexpr qint64 kV4Header = 108;     // BITMAPV4HEADER: colour masks with alpha
constexpr qint64 kKeyedPixels = 124;  // the keyed form's pixels, 4-byte aligned
constexpr quint32 kBitFields = 3;
constexpr quint32 kMasks[4] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};  // R G B A

quint32 le(const uchar* p, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// What both of the skin's forms read of a BMP's headers, checked so far as they
// agree: none for anything else, or headers that do not fit in `size` bytes.
struct BmpHeader {
    qint64 pixels = 0;  // where the pixels start
    qint64 width = 0;
    qint64 rows = 0;
    bool bottomUp = true;
    quint32 bits = 0;
    quint32 compression = 0;
};

std::optional<BmpHeader> readHeader(const uchar* data, qint64 size, qint64 infoHeader) {
    if (size < kFileHeader + infoHeader || data[0] != 'B' || data[1] != 'M') return {};
    BmpHeader header;
    header.pixels = le(data + 10, 4);
    const qint64 headerSize = le(data + 14, 4);
    header.width = static_cast<qint32>(le(data + 18, 4));
    const qint64 height = static_cast<qint32>(le(data + 22, 4));
    header.bottomUp = height > 0;
    header.rows = header.bottomUp ? height : -height;
    header.bits = le(data + 28, 2);
    header.compression = le(data + 30, 4);
    if (headerSize < infoHeader || le(data + 26, 2) != 1 || header.width <= 0 ||
        header.width > 32768 || header.rows <= 0 || header.rows > 32768 ||
        header.pixels < kFileHeader + headerSize || header.pixels > size)
        return {};
    return header;
}

// The skin's drawn form: 24 bits a pixel, no compression, rows bottom-up or
// top-down. Null for anything else, or anything that does not fit in `size` bytes.
QImage decodeBmp24(const uchar* data, qint64 size) {
    const auto header = readHeader(data, size, kInfoHeader);
    if (!header || header->bits != 24 || header->compression != 0) return {};
    const qint64 width = header->width, rows = header->rows;
    const qint64 rowBytes = (width * 3 + 3) & ~qint64(3);
    if ((size - header->pixels) / rowBytes < rows) return {};
    QImage image(int(width), int(rows), QImage::Format_RGB32);
    if (image.isNull()) return {};
    for (int y = 0; y < rows; ++y) {
        const uchar* in = data + header->pixels + rowBytes * (header->bottomUp ? rows - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 3) out[x] = qRgb(in[2], in[1], in[0]);
    }
    return image;
}

// The keyed form, as an image over `data` itself: valid only as long as the bytes
// are. Null for anything else, or pixels that do not fit or are not 4-byte aligned.
QImage keyedBmpOver(const uchar* data, qint64 size) {
    const auto header = readHeader(data, size, kV4Header);
    if (!header || header->bits != 32 || header->compression != kBitFields || header->bottomUp)
        return {};
    for (int i = 0; i < 4; ++i) {
        if (le(data + 54 + 4 * i, 4) != kMasks[i]) return {};
    }
    const uchar* pixels = data + header->pixels;
    if ((size - header->pixels) / (header->width * 4) < header->rows || quintptr(pixels) % 4 != 0)
        return {};
    return QImage(pixels, int(header->width), int(header->rows), int(header->width * 4),
                  QImage::Format_ARGB32);
}

// From memory that outlives the image: a keyed BMP is not copied.
QImage readBmp(const uchar* data, qint64 size, bool lasting) {
    if (QImage keyed = keyedBmpOver(data, size); !keyed.isNull())
        return lasting ? keyed : keyed.copy();
    return decodeBmp24(data, size);
}

}  // namespace

// Left to find a handler itself, Qt loads and asks every image format plugin first,
// which costs the program's start a good part of its time: anything but the skin's
// BMPs goes to the handler its suffix names. A file whose suffix does not fit its
// contents is still read.
QImage readPicture(const QString& path) {
    if (path.startsWith(QLatin1Char(':'))) {
        // Built-in resources stay where they are for the program's life.
        const QResource resource(path);
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression &&
            resource.data()) {
            const QImage image = readBmp(resource.data(), resource.size(), true);
            if (!image.isNull()) return image;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QImage image;
    if (const uchar* data = file.map(0, file.size())) {
        image = readBmp(data, file.size(), false);
    } else if (file.peek(2) == "BM") {
        const QByteArray bytes = file.readAll();
        image = readBmp(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), false);
    }
    if (!image.isNull() || !file.seek(0)) return image;
    QImageReader reader(&file, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    image = reader.read();
    if (image.isNull()) image.load(path);
    return image;
}

QImage keyedPicture(QImage image, std::optional<QRgb>& key) {
    if (image.isNull()) return image;
    image = std::move(image).convertToFormat(QImage::Format_ARGB32);
    const QRgb corner = image.pixel(0, image.height() - 1);
    if (qAlpha(corner) == 0) {
        if (!key) key = corner | 0xff000000u;
        return image;
    }
    if (!key) key = corner;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (line[x] == *key) line[x] &= 0x00ffffffu;
        }
    }
    return image;
}

QByteArray keyedBmp(const QImage& keyed) {
    const QImage image = keyed.convertToFormat(QImage::Format_ARGB32);
    const qint64 rowBytes = qint64(image.width()) * 4;
    QByteArray bytes(kKeyedPixels + rowBytes * image.height(), '\0');
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    const auto put = [out](qint64 at, quint32 value) { qToLittleEndian(value, out + at); };
    out[0] = 'B';
    out[1] = 'M';
    put(2, quint32(bytes.size()));
    put(10, quint32(kKeyedPixels));
    put(14, quint32(kV4Header));
    put(18, quint32(image.width()));
    put(22, quint32(-image.height()));  // top-down
    qToLittleEndian(quint16(1), out + 26);
    qToLittleEndian(quint16(32), out + 28);
    put(30, kBitFields);
    put(34, quint32(rowBytes * image.height()));
    put(38, 2835);  // 72 dots an inch
    put(42, 2835);
    for (int i = 0; i < 4; ++i) put(54 + 4 * i, kMasks[i]);
    put(70, 0x73524742);  // 'sRGB'
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) put(kKeyedPixels + rowBytes * y + 4 * x, line[x]);
    }
    return bytes;
}
