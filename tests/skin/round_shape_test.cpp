/*
 * Draws a RoundShape alone into an image and checks it pixel by pixel against geometry worked out
 * here, not against a stored picture. The first pass over the image covers symmetry, the one-pixel
 * outline and the fill; the second compares the top-left corner with a true ellipse. Because
 * symmetry has been checked by then, one corner stands for all four.
 */
#include "round_shape.h"

#include <QTest>
#include <cmath>

#include "render.h"
#include "skin_test_main.h"

namespace {

const QRgb kFill = qRgb(200, 220, 90);
const QRgb kOutline = qRgb(30, 0, 120);

// Points off the image count as unpainted, so shape pixels along the image border qualify as
// outline, and pixel() is never asked for a point outside.
bool painted(const QImage& image, int x, int y) {
    return image.rect().contains(x, y) && qAlpha(image.pixel(x, y)) != 0;
}

}  // namespace

class RoundShapeTest : public QObject {
    Q_OBJECT

private slots:
    void pixels_data();
    void pixels();
    void defaultColours();
};

void RoundShapeTest::pixels_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("ellipse");  // width and height of the corner ellipse
    // In each row the ellipse is a quarter of the shorter side, rounded down: 139 / 4 gives 34.
    QTest::newRow("372x139") << QSize(372, 139) << 34;
    QTest::newRow("329x96") << QSize(329, 96) << 24;
    QTest::newRow("tall 40x200") << QSize(40, 200) << 10;
    QTest::newRow("odd ellipse 60x60") << QSize(60, 60) << 15;
    QTest::newRow("too small to round") << QSize(7, 5) << 1;
}

void RoundShapeTest::pixels() {
    QFETCH(QSize, size);
    QFETCH(int, ellipse);
    const double radius = ellipse / 2.0;
    // Rounded up for odd ellipses: 15 gives a radius of 7.5 and a corner of 8 pixels.
    const int corner = std::ceil(radius);  // how far each curve reaches along an edge
    RoundShape shape;
    shape.setProperty("fillColour", QColor(kFill));
    shape.setProperty("outlineColour", QColor(kOutline));
    shape.resize(size);
    const QImage image = renderAlone(&shape);
    const int w = size.width();
    const int h = size.height();

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QString where = QString("pixel %1,%2").arg(x).arg(y);
            // Mirror images across both axes.
            QVERIFY2(image.pixel(x, y) == image.pixel(w - 1 - x, y), qPrintable(where));
            QVERIFY2(image.pixel(x, y) == image.pixel(x, h - 1 - y), qPrintable(where));
            if (!painted(image, x, y)) {
                // Only the corners are left out.
                QVERIFY2(std::min(x, w - 1 - x) < corner && std::min(y, h - 1 - y) < corner,
                         qPrintable(where));
                continue;
            }
            // The outline is exactly the painted pixels next to an unpainted one.
            const bool edge = !painted(image, x - 1, y) || !painted(image, x + 1, y) ||
                              !painted(image, x, y - 1) || !painted(image, x, y + 1);
            QVERIFY2(image.pixel(x, y) == (edge ? kOutline : kFill), qPrintable(where));
        }
    }

    // The top-left curve follows the quarter ellipse: pixels clearly outside it are
    // left alone, those clearly inside are painted.
    for (int y = 0; y < corner; ++y) {
        for (int x = 0; x < corner; ++x) {
            const double dx = (radius - (x + 0.5)) / radius;
            const double dy = (radius - (y + 0.5)) / radius;
            // Measured from the pixel's centre, positive outside the curve. With ellipse 34, pixel
            // 0,0 has dx = dy = 16.5 / 17 and lies about 6.3 pixels outside.
            const double distance = (std::sqrt(dx * dx + dy * dy) - 1) * radius;  // in pixels
            const QString where = QString("pixel %1,%2 at %3").arg(x).arg(y).arg(distance);
            // Pixels within 0.6 of the curve may fall either way, as rounding decides them.
            if (distance > 0.6) QVERIFY2(!painted(image, x, y), qPrintable(where));
            if (distance < -0.6) QVERIFY2(painted(image, x, y), qPrintable(where));
        }
    }
    // With ellipse 1 the corner pixel's centre is the ellipse's centre, so nothing need be cut
    // off.
    if (ellipse >= 4) QVERIFY(!painted(image, 0, 0));
    QVERIFY(painted(image, corner, 0));
    QVERIFY(painted(image, 0, corner));
}

void RoundShapeTest::defaultColours() {
    RoundShape shape;
    shape.resize(40, 20);
    const QImage image = renderAlone(&shape);
    // 20,0 is on the top edge well past the corner, so it shows the outline; 20,10 shows the fill.
    QCOMPARE(image.pixel(20, 0), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(20, 10), qRgb(255, 255, 255));
}

SKIN_TEST_MAIN(RoundShapeTest)

#include "round_shape_test.moc"
