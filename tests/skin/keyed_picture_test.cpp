#include "keyed_picture.h"

#include <QTemporaryDir>
#include <QTest>

#include "render.h"
#include "skin_test_main.h"

namespace {

const QRgb kKey = qRgb(255, 0, 255);

// 6×5 with the key colour at the bottom-left (which makes it the key), in a corner,
// on the bottom row and in the middle, plus a colour one step away from the key.
QImage fixture() {
    QImage image(6, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(10 * x, 20 * y, 100));
    for (QPoint p : {QPoint(0, 4), QPoint(5, 0), QPoint(3, 4), QPoint(2, 2)})
        image.setPixel(p, kKey);
    image.setPixel(3, 2, qRgb(255, 0, 254));
    return image;
}

}  // namespace

class KeyedPictureTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAtNaturalSizeWithoutKeyPixels_data();
    void drawsAtNaturalSizeWithoutKeyPixels();
    void loadsThePictureProperty();
    void unreadablePictureDrawsNothing();
};

void KeyedPictureTest::drawsAtNaturalSizeWithoutKeyPixels_data() {
    QTest::addColumn<QSize>("widgetSize");
    QTest::newRow("larger: not stretched or centred") << QSize(11, 9);
    QTest::newRow("smaller: clipped, not shrunk") << QSize(4, 3);
    QTest::newRow("same size") << QSize(6, 5);
}

void KeyedPictureTest::drawsAtNaturalSizeWithoutKeyPixels() {
    QFETCH(QSize, widgetSize);
    const QImage picture = fixture();
    KeyedPicture widget;
    widget.setImage(picture);
    widget.resize(widgetSize);
    QCOMPARE(widget.keyColour(), QColor(kKey));

    const QImage shown = renderAlone(&widget);
    for (int y = 0; y < widgetSize.height(); ++y) {
        for (int x = 0; x < widgetSize.width(); ++x) {
            const bool onPicture = picture.rect().contains(x, y);
            const QRgb source = onPicture ? picture.pixel(x, y) : kKey;
            const QRgb expected = source == kKey ? 0 : source;
            QVERIFY2(shown.pixel(x, y) == expected,
                     qPrintable(
                         QString("pixel %1,%2 is %3").arg(x).arg(y).arg(shown.pixel(x, y), 8, 16)));
        }
    }
}

void KeyedPictureTest::loadsThePictureProperty() {
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.png");
    QVERIFY(fixture().save(path));

    KeyedPicture widget;
    QVERIFY(widget.setProperty("picture", path));
    QCOMPARE(widget.picture(), path);
    QCOMPARE(widget.image().size(), QSize(6, 5));
    QCOMPARE(widget.keyColour(), QColor(kKey));
    widget.resize(6, 5);
    QCOMPARE(renderAlone(&widget).pixel(2, 2), 0u);
    QCOMPARE(renderAlone(&widget).pixel(1, 1), fixture().pixel(1, 1));
}

void KeyedPictureTest::unreadablePictureDrawsNothing() {
    KeyedPicture widget;
    widget.setImage(fixture());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot load"));
    widget.setPicture("/nonexistent/picture.png");
    QVERIFY(widget.image().isNull());
    QVERIFY(!widget.keyColour().isValid());
    widget.resize(6, 5);
    QCOMPARE(renderAlone(&widget).pixel(1, 1), 0u);
}

SKIN_TEST_MAIN(KeyedPictureTest)

#include "keyed_picture_test.moc"
