// Whether a committed picture is what the painter draws now. Pictures are judged,
// not bytes: the same Qt built for another processor may round a few pixels of a
// smooth edge or gradient one step the other way.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace skin {

// How far any channel of a pixel may be off, out of 255, in premultiplied form.
inline constexpr int kPictureTolerance = 2;

// What differs between two pictures, or an empty text when they agree: their sizes,
// a pixel further off than the tolerance, or (given the picture's key colour) a pixel
// that is the key in one but not in the other, since the key is the window's outline.
// Channels are compared premultiplied, so a nearly clear pixel, whose colour counts
// for nothing, does not magnify a rounding step.
QString pictureDifference(const QImage& committed, const QImage& drawn,
                          std::optional<QRgb> key = std::nullopt);

// The same for two files of a picture named `name`: a .bmp or .png, a .ico with each
// of its images, an .svg as it renders.
QString fileDifference(const QString& name, const QByteArray& committed, const QByteArray& drawn,
                       std::optional<QRgb> key = std::nullopt);

}  // namespace skin
