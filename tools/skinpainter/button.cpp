// The pill-shaped push button, normal and pressed.
#include <cmath>

#include "paintkit.h"
#include "pictures.h"

namespace skin {
namespace {

constexpr int kWidth = 109;
constexpr int kHeight = 37;
// The button is shown clipped to 106 columns, so the pill stays within columns 1..104.
const QRectF kPill(1, 1, 104, 35);
constexpr double kRadius = 17.5;

double pillDistance(double x, double y) {
    return roundedBoxDistance(QPointF(x + 0.5, y + 0.5), kPill, kRadius);
}

struct Look {
    QRgb body;
    QRgb rim;
    double specular;
};

// Lights a smooth dome over the pill from the upper left. The dome follows a superellipse
// rather than the pill's own outline, whose caps would leave shading seams.
double lighting(double x, double y, double specularStrength) {
    const double halfWidth = kPill.width() / 2, halfHeight = kPill.height() / 2;
    const double u = (x + 0.5 - kPill.center().x()) / halfWidth;
    const double v = (y + 0.5 - kPill.center().y()) / halfHeight;
    const double gx = 8.0 * std::pow(u, 7) / halfWidth;
    const double gy = 2.0 * v / halfHeight;
    const double len = std::hypot(gx, gy);
    const double tilt = 0.85 * std::min(1.0, std::sqrt(std::pow(u, 8) + v * v));
    const double nx = len > 0 ? gx / len * tilt : 0.0;
    const double ny = len > 0 ? gy / len * tilt : 0.0;
    const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
    const double lx = -0.45, ly = -0.65, lz = 0.61;  // unit vector towards the light
    const double lambert = std::max(0.0, nx * lx + ny * ly + nz * lz);
    // Blinn-Phong highlight with the viewer straight in front.
    const double hx = lx, hy = ly, hz = lz + 1.0;
    const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double specular = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 14.0);
    return (lambert - 0.6) * 90.0 + specular * specularStrength;
}

QRgb pixel(const Look& look, double x, double y) {
    const double depth = -pillDistance(x, y);
    const QRgb lit = shade(look.body, lighting(x, y, look.specular));
    return mix(lit, look.rim, 1.0 - smoothstep(0.7, 1.9, depth));
}

}  // namespace

bool insidePill(int x, int y) { return pillDistance(x, y) < 0; }

QImage paintButton(bool pressed, int scale) {
    const Look look = pressed ? Look{qRgb(148, 150, 156), qRgb(226, 228, 234), 35.0}
                              : Look{qRgb(116, 118, 124), qRgb(38, 38, 42), 55.0};
    QImage img(kWidth * scale, kHeight * scale, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = pixel(look, logical(x, scale), logical(y, scale));
    }
    applyShape(img, kButtonKey, scale, insidePill);
    return img;
}

}  // namespace skin
