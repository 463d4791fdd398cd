// The small globe with "WWW" across it.
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "paintkit.h"
#include "pictures.h"

namespace skin {
namespace {

constexpr int kSize = 40;
const QPointF kCentre(20, 20);
constexpr double kRadius = 18.5;

// Negative inside the globe, zero on its rim, in pixels of the 1x picture. Adding 0.5 turns a
// whole-number pixel centre into painter coordinates, so pixels 19 and 20 both lie half a pixel
// from the centre at 20.
double globeDistance(double x, double y) {
    return std::hypot(x + 0.5 - kCentre.x(), y + 0.5 - kCentre.y()) - kRadius;
}

// Orthographic view of a noise-made world, lit from the upper left.
QRgb surface(const ValueNoise& land, double x, double y) {
    const double nx = (x + 0.5 - kCentre.x()) / kRadius;
    const double ny = (y + 0.5 - kCentre.y()) / kRadius;
    // Every pixel of the square is coloured, including corners beyond the sphere, where the root
    // would be of a negative number; there nz becomes 0.
    const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
    const double lon = std::atan2(nx, nz);
    // Picture y grows downwards, so the sign flips to put north on top. The clamp matters in the
    // outer rows, where ny passes 1 and asin would give NaN.
    const double lat = std::asin(std::clamp(-ny, -1.0, 1.0));
    const double height = land.fractal(lon * 2.2 + 4.0, lat * 2.6 + 1.0, 4);
    const double coast = smoothstep(0.50, 0.56, height);
    const QRgb sea = mix(qRgb(26, 92, 200), qRgb(18, 60, 150), std::abs(lat) / 1.6);
    const QRgb ground = mix(qRgb(64, 168, 72), qRgb(140, 150, 60), smoothstep(0.6, 0.75, height));
    const double light = std::max(0.0, -0.5 * nx - 0.55 * ny + 0.67 * nz);
    const double specular = std::pow(std::max(0.0, -0.27 * nx - 0.3 * ny + 0.91 * nz), 40.0);
    // Light of 0.65 leaves the colour unchanged; an unlit pixel with no specular loses 71.5
    // levels.
    return shade(mix(sea, ground, coast), (light - 0.65) * 110.0 + specular * 90.0);
}

// Meridians are ellipses and parallels straight lines when seen side-on.
void paintGrid(QPainter& p) {
    p.setPen(QPen(QColor(220, 240, 255, 95), 0.8));
    p.setBrush(Qt::NoBrush);
    for (int degrees : {30, 60}) {
        const double half = kRadius * std::sin(degrees * M_PI / 180.0);
        p.drawEllipse(kCentre, half, kRadius);
    }
    p.drawLine(QPointF(kCentre.x(), kCentre.y() - kRadius),
               QPointF(kCentre.x(), kCentre.y() + kRadius));
    for (int degrees : {-40, 0, 40}) {
        const double a = degrees * M_PI / 180.0;
        const double y = kCentre.y() - kRadius * std::sin(a);
        const double half = kRadius * std::cos(a);
        p.drawLine(QPointF(kCentre.x() - half, y), QPointF(kCentre.x() + half, y));
    }
}

void paintLetters(QPainter& p) {
    QFont font("Liberation Sans");
    font.setPixelSize(14);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QPainterPath www = fittedText("WWW", font, kCentre + QPointF(0, 0.5), 30);
    // The dark stroke goes down first and the white fill covers its inner half, leaving about 1.1
    // units of outline around the letters.
    p.setPen(QPen(QColor(10, 24, 70), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(www);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(www);
}

bool insideGlobe(int x, int y) { return globeDistance(x, y) < 0; }

}  // namespace

QImage paintGlobe(int scale) {
    const ValueNoise land(0x610be5u);
    QImage img(kSize * scale, kSize * scale, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const double v = logical(y, scale);
        for (int x = 0; x < img.width(); ++x) {
            const double u = logical(x, scale);
            const double depth = -globeDistance(u, v);
            // Up to 0.6 pixels inside the rim the colour is pure dark blue, from 1.7 inwards pure
            // surface.
            line[x] = mix(surface(land, u, v), qRgb(12, 34, 92), 1.0 - smoothstep(0.6, 1.7, depth));
        }
    }
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        QPainterPath inner;
        inner.addEllipse(kCentre, kRadius - 1.2, kRadius - 1.2);
        // The clip keeps grid lines off the dark rim and must be lifted before the letters.
        p.setClipPath(inner);
        paintGrid(p);
        p.setClipping(false);
        paintLetters(p);
    }
    // The mask comes last because it replaces whatever was painted outside the globe with the
    // exact key colour, leaving no blended edge.
    applyShape(img, kGlobeKey, scale, insideGlobe);
    return img;
}

}  // namespace skin
