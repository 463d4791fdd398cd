/*
 * Supplies the noise, colour arithmetic, masking, blurring, text outlines and byte encoding that
 * the painters build on. Noise runs from a hashed lattice through smooth interpolation to a
 * weighted sum of octaves, and depends only on seed and position. Colour results pass through one
 * rounding and clamping step and come out opaque. Masking and BMP encoding read image rows
 * directly as QRgb, so they need images with 32-bit pixels in that layout.
 */
#include "paintkit.h"

#include <QFile>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace skin {

// Hashes a lattice point and the seed to a repeatable value from 0 to 1 inclusive. The unsigned
// casts make negative coordinates and overflowing products wrap in a defined way.
double ValueNoise::lattice(int x, int y) const {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u;
    h ^= static_cast<std::uint32_t>(y) * 0xd8163841u;
    h ^= m_seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<double>(h) / 4294967295.0;
}

double ValueNoise::at(double x, double y) const {
    // Floor, not truncation, keeps the fraction in 0 to 1 for negative input: -0.25 falls in cell
    // -1 with fraction 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    // Smoothstep is flat at both ends, so neighbouring cells join without a crease along the
    // lattice lines.
    const double tx = smoothstep(0.0, 1.0, x - fx);
    const double ty = smoothstep(0.0, 1.0, y - fy);
    const double top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * tx;
    const double bottom =
        lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

// Each octave has half the weight of the one before; four weigh 1.875 in total, and dividing by
// that keeps the result in 0 to 1. It needs at least one octave, or the division is 0 by 0.
double ValueNoise::fractal(double x, double y, int octaves) const {
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        // Offset each octave so the lattice points of different scales don't line up.
        sum += amplitude * at(x + 17.3 * i, y - 9.1 * i);
        total += amplitude;
        amplitude *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / total;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Gives 0 at edge0 and 1 at edge1, and holds those values beyond them. The edges must differ,
// since their difference is the divisor.
double smoothstep(double edge0, double edge1, double v) {
    const double t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

static int channel(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

QRgb mix(QRgb a, QRgb b, double t) {
    t = clamp01(t);
    return qRgb(channel(qRed(a) + (qRed(b) - qRed(a)) * t),
                channel(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                channel(qBlue(a) + (qBlue(b) - qBlue(a)) * t));
}

QRgb shade(QRgb c, double delta) {
    return qRgb(channel(qRed(c) + delta), channel(qGreen(c) + delta), channel(qBlue(c) + delta));
}

// Shrinks the box by the radius, measures to that inner box, then subtracts the radius. For a 10 x
// 10 box with radius 2, a point 5 right of the centre has qx 2 and qy -3, giving 0, exactly on the
// edge; the centre gives -5.
double roundedBoxDistance(QPointF p, const QRectF& box, double radius) {
    const QPointF c = box.center();
    const double qx = std::abs(p.x() - c.x()) - (box.width() / 2 - radius);
    const double qy = std::abs(p.y() - c.y()) - (box.height() / 2 - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

static QRgb nudged(QRgb c, QRgb key) {
    // This loops because stepping off one forbidden colour can land on the other, as when the key
    // is one level above the window colour.
    while (c == key || c == kWindowColour) {
        const int step = qRed(c) < 255 ? 1 : -1;
        c = qRgb(qRed(c) + step, qGreen(c) + step, qBlue(c) + step);
    }
    return c;
}

void applyShape(QImage& img, QRgb key, int scale, const std::function<bool(int, int)>& inside) {
    // Pixels are compared with full alpha, so the key needs it too or a match would be missed.
    key |= 0xff000000u;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            line[x] = inside(x / scale, y / scale) ? nudged(line[x] | 0xff000000u, key) : key;
        }
    }
}

// Averages `lines` runs of `count` values; `step` separates values within a run and `stride`
// separates the starts of runs, so the same code serves rows and columns.
static void boxPass(std::vector<float>& plane, int count, int stride, int step, int lines,
                    int radius) {
    std::vector<float> src(static_cast<size_t>(count));
    for (int l = 0; l < lines; ++l) {
        float* base = plane.data() + static_cast<size_t>(l) * stride;
        // The copy keeps the sums on the original values while the plane is being overwritten.
        for (int i = 0; i < count; ++i) src[i] = base[static_cast<size_t>(i) * step];
        for (int i = 0; i < count; ++i) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                const int j = i + k;
                if (j >= 0 && j < count) sum += src[j];
            }
            // The divisor stays the full window even at the ends, so values beyond the plane count
            // as zero and edges fade: with radius 1, a row of ones starts at 2/3.
            base[static_cast<size_t>(i) * step] = sum / static_cast<float>(2 * radius + 1);
        }
    }
}

void blur(std::vector<float>& plane, int width, int height, int radius) {
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(plane, width, width, 1, height, radius);
        boxPass(plane, height, 1, width, width, radius);
    }
}

void putLe16(QByteArray& out, std::uint32_t v) {
    out.append(static_cast<char>(v & 0xffu));
    out.append(static_cast<char>((v >> 8) & 0xffu));
}

void putLe32(QByteArray& out, std::uint32_t v) {
    putLe16(out, v & 0xffffu);
    putLe16(out, v >> 16);
}

// The transforms reach the points in reverse order: the outline's middle moves to the origin, is
// scaled, then moves to `centre`. The text must have an outline of non-zero width, because that
// width is a divisor.
QPainterPath fittedText(const QString& text, const QFont& font, QPointF centre, double width) {
    QPainterPath raw;
    raw.addText(0, 0, font, text);
    const QRectF bounds = raw.boundingRect();
    const double scale = width / bounds.width();
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.scale(scale, scale);
    t.translate(-bounds.center().x(), -bounds.center().y());
    return t.map(raw);
}

QByteArray encodeBmp24(const QImage& img) {
    // BMP rows are padded to a multiple of four bytes: 41 pixels take 123 bytes, stored as 124.
    const int rowBytes = (img.width() * 3 + 3) & ~3;
    const int pixelBytes = rowBytes * img.height();
    QByteArray out;
    out.append("BM");
    putLe32(out, 54 + pixelBytes);
    putLe32(out, 0);
    putLe32(out, 54);
    putLe32(out, 40);
    putLe32(out, img.width());
    putLe32(out, img.height());  // positive: rows stored bottom-up
    putLe16(out, 1);
    putLe16(out, 24);
    putLe32(out, 0);  // BI_RGB
    putLe32(out, pixelBytes);
    putLe32(out, 2835);  // 72 dpi
    putLe32(out, 2835);
    putLe32(out, 0);
    putLe32(out, 0);
    for (int y = img.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            out.append(static_cast<char>(qBlue(line[x])));
            out.append(static_cast<char>(qGreen(line[x])));
            out.append(static_cast<char>(qRed(line[x])));
        }
        out.append(rowBytes - img.width() * 3, '\0');
    }
    return out;
}

// Replaces any existing contents; a failed open or a short write returns false.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

}  // namespace skin
