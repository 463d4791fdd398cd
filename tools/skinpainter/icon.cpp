// The program icon: a screen casting a rainbow beam onto a disc, plus its .ico encoding.
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "paintkit.h"
#include "pictures.h"

namespace skin {
namespace {

// All drawing happens on a 128-unit square scaled to the requested size.
constexpr double kUnits = 128.0;
const QPointF kDiscCentre(84, 84);
constexpr double kDiscRadius = 40;

void paintDisc(QPainter& p) {
    QRadialGradient gold(kDiscCentre - QPointF(14, 14), kDiscRadius * 1.5);
    gold.setColorAt(0.0, QColor(255, 246, 150));
    gold.setColorAt(0.45, QColor(255, 214, 30));
    gold.setColorAt(1.0, QColor(214, 150, 0));
    p.setPen(QPen(QColor(128, 82, 0), 3));
    p.setBrush(gold);
    p.drawEllipse(kDiscCentre, kDiscRadius, kDiscRadius);
    // The clear hub ring and the spindle hole.
    p.setPen(QPen(QColor(150, 110, 20), 2));
    p.setBrush(QColor(236, 232, 214));
    p.drawEllipse(kDiscCentre, 14, 14);
    p.setBrush(QColor(70, 60, 40));
    p.drawEllipse(kDiscCentre, 5, 5);
}

void paintScreen(QPainter& p) {
    p.setPen(QPen(QColor(34, 36, 44), 3));
    p.setBrush(QColor(176, 180, 190));
    p.drawRect(QRectF(26, 56, 16, 10));  // neck
    p.drawRoundedRect(QRectF(14, 64, 40, 8), 3, 3);
    p.drawRoundedRect(QRectF(4, 6, 60, 50), 6, 6);
    QLinearGradient glass(QPointF(12, 12), QPointF(56, 48));
    glass.setColorAt(0.0, QColor(120, 200, 255));
    glass.setColorAt(1.0, QColor(20, 70, 170));
    p.setPen(QPen(QColor(20, 24, 30), 2));
    p.setBrush(glass);
    p.drawRect(QRectF(11, 13, 46, 36));
}

// Six coloured bands fanning out from the screen onto the disc, beside the hub.
void paintBeam(QPainter& p) {
    static const std::array<QColor, 6> bands = {QColor(235, 30, 30),  QColor(255, 140, 0),
                                                QColor(255, 235, 0),  QColor(40, 200, 60),
                                                QColor(30, 110, 255), QColor(150, 50, 220)};
    const QPointF from(46, 38);
    const QPointF to(72, 70);
    const QPointF dir = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF across(-dir.y(), dir.x());
    p.setPen(Qt::NoPen);
    for (size_t i = 0; i < bands.size(); ++i) {
        const double a = static_cast<double>(i) - 3.0;
        const QPolygonF quad({from + across * (a * 1.4), from + across * ((a + 1) * 1.4),
                              to + across * ((a + 1) * 5.0), to + across * (a * 5.0)});
        p.setBrush(bands[i]);
        p.drawPolygon(quad);
    }
}

QRgb averageOf(const std::vector<QRgb>& colours, size_t begin, size_t end) {
    long r = 0, g = 0, b = 0;
    for (size_t i = begin; i < end; ++i) {
        r += qRed(colours[i]);
        g += qGreen(colours[i]);
        b += qBlue(colours[i]);
    }
    const long n = static_cast<long>(end - begin);
    return qRgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                static_cast<int>((b + n / 2) / n));
}

int channelOf(QRgb c, int which) {
    return which == 0 ? qRed(c) : which == 1 ? qGreen(c) : qBlue(c);
}

struct Box {
    size_t begin;
    size_t end;
    int widestChannel;
    int range;
};

Box measure(const std::vector<QRgb>& colours, size_t begin, size_t end) {
    Box box{begin, end, 0, -1};
    for (int ch = 0; ch < 3; ++ch) {
        int lo = 255, hi = 0;
        for (size_t i = begin; i < end; ++i) {
            lo = std::min(lo, channelOf(colours[i], ch));
            hi = std::max(hi, channelOf(colours[i], ch));
        }
        if (hi - lo > box.range) box = Box{begin, end, ch, hi - lo};
    }
    return box;
}

// Median cut over every opaque pixel, so frequent colours get more palette room.
std::vector<QRgb> medianCut(std::vector<QRgb> colours, size_t maxColours) {
    std::sort(colours.begin(), colours.end());
    std::vector<Box> boxes{measure(colours, 0, colours.size())};
    while (boxes.size() < maxColours) {
        auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return a.range < b.range;
        });
        if (widest->range <= 0) break;
        const Box box = *widest;
        const auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.begin);
        const auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.end);
        std::sort(first, last, [&](QRgb a, QRgb b) {
            const int ca = channelOf(a, box.widestChannel), cb = channelOf(b, box.widestChannel);
            return ca != cb ? ca < cb : a < b;
        });
        size_t mid = box.begin + (box.end - box.begin) / 2;
        // Keep equal values together so a colour never straddles two boxes.
        const int split = channelOf(colours[mid], box.widestChannel);
        while (mid > box.begin && channelOf(colours[mid - 1], box.widestChannel) == split) --mid;
        if (mid == box.begin) {
            while (mid < box.end && channelOf(colours[mid], box.widestChannel) == split) ++mid;
        }
        *widest = measure(colours, box.begin, mid);
        boxes.push_back(measure(colours, mid, box.end));
    }
    std::vector<QRgb> palette;
    for (const Box& box : boxes) palette.push_back(averageOf(colours, box.begin, box.end));
    return palette;
}

int nearest(const std::vector<QRgb>& palette, QRgb c) {
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        const long dr = qRed(c) - qRed(palette[i]);
        const long dg = qGreen(c) - qGreen(palette[i]);
        const long db = qBlue(c) - qBlue(palette[i]);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

bool opaque(QRgb c) { return qAlpha(c) >= 128; }

// Index 0 stays black for the transparent pixels; the drawn colours share the rest.
std::vector<QRgb> iconPalette(const QImage& icon) {
    std::vector<QRgb> colours;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb c = icon.pixel(x, y);
            if (opaque(c)) colours.push_back(c | 0xff000000u);
        }
    }
    std::vector<QRgb> palette{qRgb(0, 0, 0)};
    for (QRgb c : medianCut(colours, 255)) palette.push_back(c);
    palette.resize(256, qRgb(0, 0, 0));
    return palette;
}

}  // namespace

QImage paintIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kUnits, size / kUnits);
    paintDisc(p);
    paintScreen(p);
    paintBeam(p);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

QByteArray encodeIco256(const QImage& icon32) {
    const QImage icon = icon32.convertToFormat(QImage::Format_ARGB32);
    const int side = icon.width();
    const std::vector<QRgb> palette = iconPalette(icon);
    const int maskRowBytes = ((side + 31) / 32) * 4;
    const int xorRowBytes = (side + 3) & ~3;
    const std::uint32_t imageBytes =
        40 + 256 * 4 + static_cast<std::uint32_t>((xorRowBytes + maskRowBytes) * side);

    QByteArray out;
    putLe16(out, 0);  // ICONDIR
    putLe16(out, 1);
    putLe16(out, 1);
    out.append(static_cast<char>(side));  // ICONDIRENTRY
    out.append(static_cast<char>(side));
    out.append('\0');  // 256 colours
    out.append('\0');
    putLe16(out, 1);
    putLe16(out, 8);
    putLe32(out, imageBytes);
    putLe32(out, 22);
    putLe32(out, 40);  // BITMAPINFOHEADER; the height counts colour and mask rows
    putLe32(out, static_cast<std::uint32_t>(side));
    putLe32(out, static_cast<std::uint32_t>(side * 2));
    putLe16(out, 1);
    putLe16(out, 8);
    putLe32(out, 0);
    putLe32(out, imageBytes - 40 - 256 * 4);
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 256);
    putLe32(out, 0);
    for (QRgb c : palette) putLe32(out, c & 0x00ffffffu);  // stored as B, G, R, 0
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            const QRgb c = icon.pixel(x, y);
            out.append(static_cast<char>(opaque(c) ? nearest(palette, c | 0xff000000u) : 0));
        }
        out.append(xorRowBytes - side, '\0');
    }
    for (int y = side - 1; y >= 0; --y) {
        QByteArray row(maskRowBytes, '\0');
        for (int x = 0; x < side; ++x) {
            if (!opaque(icon.pixel(x, y)))
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

}  // namespace skin
