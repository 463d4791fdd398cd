// The skin's pictures as files. A picture is drawn as a 24-bit BMP whose
// bottom-left pixel gives its key colour; the build stores it keyed ahead of time,
// as a 32-bit BMP whose key pixels are transparent, which the program then draws
// straight from its resources.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// Any picture Qt reads; the skin's BMPs are read directly. A keyed BMP among the
// program's built-in resources is used where it lies, not copied.
QImage readPicture(const QString& path);

// The picture in ARGB32 with its key pixels made transparent; they keep the key's
// colour, so the key can be read back. An empty `key` becomes the colour of the
// bottom-left pixel. A picture whose bottom-left pixel is transparent is keyed
// already: it comes back as it is, and an empty `key` becomes that pixel made opaque.
QImage keyedPicture(QImage image, std::optional<QRgb>& key);

// A keyed picture (or any with alpha) as the BMP readPicture uses in place: 32 bits
// a pixel with alpha, rows top-down, the pixels 4-byte aligned in the file.
QByteArray keyedBmp(const QImage& keyed);
