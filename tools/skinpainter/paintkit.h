// Shared helpers for painting the skin: noise, distance fields, masks and file writers.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace skin {

// The window colour that the window manager makes see-through; no picture may use it.
inline constexpr QRgb kWindowColour = 0xffa0a0a4;

// Smooth lattice noise in [0, 1]; a seed always gives the same field.
class ValueNoise {
public:
    explicit ValueNoise(std::uint32_t seed) : m_seed(seed) {}
    double at(double x, double y) const;
    double fractal(double x, double y, int octaves) const;

private:
    double lattice(int x, int y) const;
    std::uint32_t m_seed;
};

double clamp01(double v);
double smoothstep(double edge0, double edge1, double v);
QRgb mix(QRgb a, QRgb b, double t);
QRgb shade(QRgb c, double delta);  // adds delta to every channel

// Signed distance from p to the edge of a rounded box: negative inside.
double roundedBoxDistance(QPointF p, const QRectF& box, double radius);

// Where the centre of pixel `device` of a picture drawn `scale` times larger lies, in
// pixels of the 1x picture; pixel centres there lie on whole numbers.
inline double logical(int device, int scale) { return (device + 0.5) / scale - 0.5; }

// Everything outside `inside` becomes the key colour; pixels inside that happen to equal
// the key or the window colour are nudged by one level so they stay opaque. `inside` is
// asked about pixels of the 1x picture, so at any scale the key covers exactly the 1x
// key pixels, each grown to scale x scale: the window's outline stays the same.
void applyShape(QImage& img, QRgb key, int scale, const std::function<bool(int, int)>& inside);

// Separable box blur run three times, which is close to a Gaussian.
void blur(std::vector<float>& plane, int width, int height, int radius);

// Little-endian writers for the Windows file formats.
void putLe16(QByteArray& out, std::uint32_t v);
void putLe32(QByteArray& out, std::uint32_t v);

// The outline of `text`, scaled evenly so it is `width` wide and centred on `centre`.
QPainterPath fittedText(const QString& text, const QFont& font, QPointF centre, double width);

QByteArray encodeBmp24(const QImage& img);
bool writeFile(const QString& path, const QByteArray& bytes);

}  // namespace skin
