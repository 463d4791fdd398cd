#include "see_through_mask.h"

#include <QTest>

#include "round_shape.h"
#include "skin_test_main.h"

namespace {
const QColor kKey(160, 160, 164);
}

class SeeThroughMaskTest : public QObject {
    Q_OBJECT

private slots:
    void maskOfAnImage();
    void maskOfAWindow();
};

void SeeThroughMaskTest::maskOfAnImage() {
    QImage image(7, 4, QImage::Format_ARGB32);
    image.fill(kKey);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(6, 3, qRgb(255, 255, 255));
    image.setPixel(3, 1, qRgb(160, 160, 165));  // one step off is not the key
    for (int x = 1; x < 6; ++x) image.setPixel(x, 2, qRgb(1, 2, 3));
    image.setPixel(3, 2, kKey.rgb());  // a hole inside a run

    const QRegion region = seeThroughMask(image, kKey);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool solid = image.pixel(x, y) != kKey.rgb();
            QVERIFY2(region.contains(QPoint(x, y)) == solid,
                     qPrintable(QString("%1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(!region.contains(QPoint(7, 0)));
    QVERIFY(seeThroughMask(QImage(), kKey).isEmpty());
}

// A shape on a key-coloured window: the window and the shape's rounded-off corners
// become holes; after moving the shape, a second call follows it.
void SeeThroughMaskTest::maskOfAWindow() {
    QWidget window;
    window.resize(60, 40);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, kKey);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto* shape = new RoundShape(&window);
    shape->setGeometry(10, 10, 20, 16);

    applySeeThroughMask(&window, kKey);
    QVERIFY(!window.mask().contains(QPoint(5, 5)));
    QVERIFY(!window.mask().contains(QPoint(10, 10)));  // the shape's corner
    QVERIFY(window.mask().contains(QPoint(20, 10)));   // its top edge
    QVERIFY(window.mask().contains(QPoint(20, 18)));

    shape->move(35, 10);
    applySeeThroughMask(&window, kKey);
    QVERIFY(!window.mask().contains(QPoint(20, 18)));
    QVERIFY(window.mask().contains(QPoint(45, 18)));
}

SKIN_TEST_MAIN(SeeThroughMaskTest)

#include "see_through_mask_test.moc"
