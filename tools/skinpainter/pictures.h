// The pictures of the window's skin and the program icon.
#pragma once

#include <QByteArray>
#include <QImage>

namespace skin {

inline constexpr QRgb kBackgroundKey = 0xff787878;  // RGB(120,120,120)
inline constexpr QRgb kButtonKey = 0xff000000;
inline constexpr QRgb kGlobeKey = 0xff808080;  // RGB(128,128,128)

// Each picture is drawn for `scale` device pixels per pixel (1 or 2): the same artwork
// with finer detail, and key pixels exactly where the 1x picture has them.
QImage paintBackground(int scale);
QImage paintButton(bool pressed, int scale);
QImage paintGlobe(int scale);

// The sizes the icon is drawn at, each on its own pixel grid.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The icon with a transparent surround, drawn for a square of `size` pixels.
QImage paintIcon(int size);
// The detailed icon as SVG, painted by the same calls as the pictures.
QByteArray paintIconSvg();
// A one-image .ico: 32 x 32, 256-colour palette, 1-bit transparency mask.
QByteArray encodeIco256(const QImage& icon32);

}  // namespace skin
