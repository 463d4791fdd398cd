// The program icon: a screen casting a rainbow beam onto a disc, plus its .ico encoding.
#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "paintkit.h"
#include "pictures.h"

namespace skin {
namespace {

// The artwork comes in two compositions, each on its own grid: the detailed one for
// large sizes and a compact one, with a bigger screen and disc and fewer parts, that
// still reads at 16 pixels. Each size places every edge on a whole pixel of its own
// and draws its lines whole pixels wide, so nothing is a blurred copy of another size.
const QColor kSpectrum[] = {QColor(235, 30, 30), QColor(255, 140, 0),  QColor(255, 235, 0),
                            QColor(40, 200, 60), QColor(30, 110, 255), QColor(150, 50, 220)};
const QColor kPrimaries[] = {QColor(235, 30, 30), QColor(255, 235, 0), QColor(30, 110, 255)};

struct Design {
    double grid;  // units across the icon
    QRectF screen, glass, neck, foot;
    double screenRound, footRound;
    double line;       // outline of the case, the stand and the disc, in units
    double glassLine;  // dark rim round the picture; 0 for none
    QPointF discCentre;
    double discRadius, hubRadius, holeRadius;
    QPointF beamFrom, beamTo;
    double beamNear, beamFar;  // width of the whole beam at each end
    std::span<const QColor> bands;
};

constexpr int kCompactBelow = 48;
constexpr int kSvgSize = 128;
constexpr int kBeamFrom = 20;  // below this the beam is a smudge between screen and disc

const Design kDetailed{
    .grid = 128,
    .screen = QRectF(2.5, 4.5, 63, 53),
    .glass = QRectF(10, 12, 48, 38),
    .neck = QRectF(24.5, 54.5, 19, 13),
    .foot = QRectF(12.5, 62.5, 43, 11),
    .screenRound = 7.5,
    .footRound = 4.5,
    .line = 3,
    .glassLine = 2,
    .discCentre = QPointF(84, 84),
    .discRadius = 41.5,
    .hubRadius = 15,
    .holeRadius = 6,
    .beamFrom = QPointF(46, 38),
    .beamTo = QPointF(72, 70),
    .beamNear = 8.4,
    .beamFar = 30,
    .bands = kSpectrum,
};

// The screen fills most of the top left and the disc's hub stays clear of the stand.
const Design kCompact{
    .grid = 16,
    .screen = QRectF(0, 1, 10, 7),
    .glass = QRectF(1.4, 2.4, 7.2, 4.2),
    .neck = QRectF(4, 8, 2, 1),
    .foot = QRectF(2, 9, 6, 1.5),
    .screenRound = 1,
    .footRound = 0.5,
    .line = 1,
    .glassLine = 0,
    .discCentre = QPointF(10.5, 10.5),
    .discRadius = 5.5,
    .hubRadius = 2.5,
    .holeRadius = 0.6,
    .beamFrom = QPointF(9, 4.5),
    .beamTo = QPointF(13, 7.3),
    .beamNear = 1.5,
    .beamFar = 2.4,
    .bands = kPrimaries,
};

// One size of the artwork, in pixels.
struct Layout {
    const Design& design;
    double scale;  // pixels per unit
    double line;   // whole pixels
    double glassLine;

    double px(double units) const { return std::round(units * scale); }
    QRectF edges(const QRectF& r) const {
        const double left = px(r.left()), top = px(r.top());
        return QRectF(left, top, std::max(1.0, px(r.right()) - left),
                      std::max(1.0, px(r.bottom()) - top));
    }
    // The path of a line `width` wide whose outer edge is the rectangle's edge.
    static QRectF inset(const QRectF& r, double width) {
        return r.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    }
};

Layout layoutFor(int size) {
    const Design& d = size < kCompactBelow ? kCompact : kDetailed;
    const double scale = size / d.grid;
    const double glass = d.glassLine > 0 ? std::max(1.0, std::round(d.glassLine * scale)) : 0;
    return Layout{d, scale, std::max(1.0, std::round(d.line * scale)), glass};
}

void paintDisc(QPainter& p, const Layout& l) {
    const Design& d = l.design;
    const QPointF centre = d.discCentre * l.scale;
    const double radius = d.discRadius * l.scale - l.line / 2;
    QRadialGradient gold(centre - QPointF(radius, radius) * 0.35, radius * 1.5);
    gold.setColorAt(0.0, QColor(255, 246, 150));
    gold.setColorAt(0.45, QColor(255, 214, 30));
    gold.setColorAt(1.0, QColor(214, 150, 0));
    p.setPen(QPen(QColor(128, 82, 0), l.line));
    p.setBrush(gold);
    p.drawEllipse(centre, radius, radius);
    // The clear hub ring and the spindle hole.
    const double hubLine = std::max(1.0, std::round(l.line * 2 / 3));
    const double hub = d.hubRadius * l.scale - hubLine / 2;
    p.setPen(QPen(QColor(150, 110, 20), hubLine));
    p.setBrush(QColor(236, 232, 214));
    p.drawEllipse(centre, hub, hub);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 60, 40));
    p.drawEllipse(centre, d.holeRadius * l.scale, d.holeRadius * l.scale);
}

void paintScreen(QPainter& p, const Layout& l) {
    const Design& d = l.design;
    p.setPen(QPen(QColor(34, 36, 44), l.line));
    p.setBrush(QColor(176, 180, 190));
    p.drawRect(Layout::inset(l.edges(d.neck), l.line));
    const double footRound = std::max(0.0, d.footRound * l.scale - l.line / 2);
    p.drawRoundedRect(Layout::inset(l.edges(d.foot), l.line), footRound, footRound);
    const double screenRound = std::max(0.0, d.screenRound * l.scale - l.line / 2);
    p.drawRoundedRect(Layout::inset(l.edges(d.screen), l.line), screenRound, screenRound);
    const QRectF glass = l.edges(d.glass);
    QLinearGradient shine(glass.topLeft(), glass.bottomRight());
    shine.setColorAt(0.0, QColor(120, 200, 255));
    shine.setColorAt(1.0, QColor(20, 70, 170));
    p.setBrush(shine);
    if (l.glassLine > 0) {
        p.setPen(QPen(QColor(20, 24, 30), l.glassLine));
        p.drawRect(Layout::inset(glass, l.glassLine));
    } else {
        p.setPen(Qt::NoPen);
        p.drawRect(glass);
    }
}

// Coloured bands fanning out from the screen onto the disc, beside the hub.
void paintBeam(QPainter& p, const Layout& l) {
    const Design& d = l.design;
    const QPointF from = d.beamFrom * l.scale;
    const QPointF to = d.beamTo * l.scale;
    const QPointF dir = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF across(-dir.y(), dir.x());
    const double count = static_cast<double>(d.bands.size());
    const double near = d.beamNear * l.scale / count;
    const double far = d.beamFar * l.scale / count;
    p.setPen(Qt::NoPen);
    for (size_t i = 0; i < d.bands.size(); ++i) {
        const double a = static_cast<double>(i) - count / 2;
        const QPolygonF quad({from + across * (a * near), from + across * ((a + 1) * near),
                              to + across * ((a + 1) * far), to + across * (a * far)});
        p.setBrush(d.bands[i]);
        p.drawPolygon(quad);
    }
}

void paintIconOn(QPainter& p, int size) {
    const Layout layout = layoutFor(size);
    p.setRenderHint(QPainter::Antialiasing);
    paintDisc(p, layout);
    paintScreen(p, layout);
    if (size >= kBeamFrom) paintBeam(p, layout);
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
    paintIconOn(p, size);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

QByteArray paintIconSvg() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(kSvgSize, kSvgSize));
    svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
    svg.setTitle(QStringLiteral("Mirandel"));
    svg.setDescription(QStringLiteral("A screen casting a rainbow beam onto a disc"));
    QPainter p(&svg);
    paintIconOn(p, kSvgSize);
    p.end();
    return bytes;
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
