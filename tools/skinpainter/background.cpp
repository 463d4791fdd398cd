// The window's background: a marbled panel with bevelled rounded edges and the title.
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <cmath>

#include "paintkit.h"
#include "pictures.h"

namespace skin {
namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 409;
// Columns 0..493 and rows 3..404: the region the window shape is cut from.
const QRectF kPanel(0, 3, 494, 402);
constexpr double kCornerRadius = 30;

double panelDistance(double x, double y) {
    return roundedBoxDistance(QPointF(x + 0.5, y + 0.5), kPanel, kCornerRadius);
}

// 1 on the vein's centre line, falling off faster the sharper it is.
double vein(double phase, double sharpness) {
    return std::pow(1.0 - std::abs(std::sin(M_PI * phase)), sharpness);
}

// Soft grey marble: cloudy base with dark veins, hairlines and a few pale veins, kept light
// enough for black text to stay readable on it.
QRgb marble(const ValueNoise& clouds, const ValueNoise& warp, double x, double y) {
    const double cloud = clouds.fractal(x / 110.0, y / 90.0, 4);
    const double broad = warp.fractal(x / 150.0, y / 130.0, 5);
    const double fine = warp.fractal(x / 55.0 + 40.0, y / 55.0, 4);
    const double darkVein = vein(x * 0.008 + y * 0.014 + 2.8 * broad, 6.0);
    const double hairline = vein(x * 0.013 - y * 0.006 + 2.2 * fine + 1.4 * broad, 18.0);
    const double paleVein = vein(x * -0.005 + y * 0.010 + 3.5 * broad + 0.3, 10.0);
    const double grain = clouds.at(x * 0.8, y * 0.8) - 0.5;
    const double level = 178.0 + 30.0 * (cloud - 0.5) - 24.0 * darkVein - 12.0 * hairline +
                         14.0 * paleVein + 4.0 * grain;
    // A faint cool cast keeps the grey from looking dead.
    return qRgb(static_cast<int>(level), static_cast<int>(level + 1), static_cast<int>(level + 4));
}

// Darkens the outermost pixel into a rim and shades a bevel inside it, lit from the
// upper left.
QRgb bevel(QRgb base, double x, double y) {
    const double d = panelDistance(x, y);
    const double depth = -d;
    const double nx = panelDistance(x + 1, y) - panelDistance(x - 1, y);
    const double ny = panelDistance(x, y + 1) - panelDistance(x, y - 1);
    const double len = std::hypot(nx, ny);
    const double facing = len > 0 ? (-0.55 * nx - 0.83 * ny) / len : 0.0;
    const double falloff = 1.0 - smoothstep(1.0, 7.0, depth);
    QRgb c = shade(base, 60.0 * facing * falloff);
    // An engraved line a little way in frames the panel.
    const double groove = 1.0 - smoothstep(0.0, 0.9, std::abs(depth - 9.5));
    const double ridge = 1.0 - smoothstep(0.0, 0.9, std::abs(depth - 10.7));
    c = shade(c, -38.0 * groove * facing - 10.0 * groove + 22.0 * ridge * facing);
    return mix(c, qRgb(70, 70, 74), 1.0 - smoothstep(0.8, 1.8, depth));
}

bool insidePanel(int x, int y) { return panelDistance(x, y) < 0; }

void paintMarblePanel(QImage& img, int scale) {
    const ValueNoise clouds(0x5eed01u);
    const ValueNoise warp(0x5eed02u);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const double v = logical(y, scale);
        for (int x = 0; x < img.width(); ++x) {
            const double u = logical(x, scale);
            line[x] = insidePanel(x / scale, y / scale) ? bevel(marble(clouds, warp, u, v), u, v)
                                                        : kBackgroundKey;
        }
    }
}

QPainterPath titlePath() {
    QFont font("Liberation Serif");
    font.setPixelSize(64);
    font.setBold(true);
    font.setItalic(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    return fittedText("Mirandel", font, QPointF(242, 45), 272);
}

// A blurred, widened copy of the title's outline, tinted orange under the letters.
void paintGlow(QImage& img, const QPainterPath& title, int scale) {
    const int width = img.width(), height = img.height();
    QImage mask(img.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::white);
        p.drawPath(title);
    }
    std::vector<float> glow(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < width; ++x) glow[static_cast<size_t>(y) * width + x] = line[x];
    }
    blur(glow, width, height, 4 * scale);
    const QRgb orange = qRgb(255, 138, 20);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double a = clamp01(glow[static_cast<size_t>(y) * width + x] / 255.0 * 1.7);
            if (a > 0) line[x] = mix(line[x], orange, 0.92 * a);
        }
    }
}

void paintSilverLetters(QImage& img, const QPainterPath& title, int scale) {
    const QRectF box = title.boundingRect();
    QLinearGradient silver(box.topLeft(), box.bottomLeft());
    silver.setColorAt(0.00, QColor(252, 252, 254));
    silver.setColorAt(0.40, QColor(214, 216, 222));
    silver.setColorAt(0.52, QColor(150, 153, 160));
    silver.setColorAt(0.60, QColor(176, 179, 186));
    silver.setColorAt(0.85, QColor(236, 237, 240));
    silver.setColorAt(1.00, QColor(200, 202, 208));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 20, 110));
    p.drawPath(title.translated(1.5, 2));  // drop shadow
    p.setBrush(silver);
    p.setPen(QPen(QColor(58, 58, 64), 1.1));
    p.drawPath(title);
}

}  // namespace

QImage paintBackground(int scale) {
    QImage img(kWidth * scale, kHeight * scale, QImage::Format_RGB32);
    paintMarblePanel(img, scale);
    const QPainterPath title = titlePath();
    paintGlow(img, title, scale);
    paintSilverLetters(img, title, scale);
    applyShape(img, kBackgroundKey, scale, insidePanel);
    return img;
}

}  // namespace skin
