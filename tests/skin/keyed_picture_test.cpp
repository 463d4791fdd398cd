#include "keyed_picture.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "picture_file.h"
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

// The fixture drawn at 2x: finer colours, and its key exactly where the fixture has it.
QImage fixture2x() {
    const QImage picture = fixture();
    QImage image(picture.size() * 2, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool key = picture.pixel(x / 2, y / 2) == kKey;
            image.setPixel(x, y, key ? kKey : qRgb(5 * x, 10 * y, 200));
        }
    }
    return image;
}

// The fixture and its 2x variant as files, the way Qt names them.
struct PictureFiles {
    QTemporaryDir dir;
    QString path = dir.filePath("picture.png");
    explicit PictureFiles(const QImage& variant) {
        fixture().save(path);
        if (!variant.isNull()) variant.save(dir.filePath("picture@2x.png"));
    }
};

// The fixture as a 24-bit BMP, rows bottom-up as Qt writes them.
QByteArray fixtureBmp() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    fixture().save(&buffer, "BMP");
    return bytes;
}

void putLe32(QByteArray& bytes, int at, qint32 value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((quint32(value) >> (8 * i)) & 0xff);
}

QString describe(const QImage& image, int x, int y) {
    return QString("pixel %1,%2 is %3").arg(x).arg(y).arg(image.pixel(x, y), 8, 16);
}

}  // namespace

class KeyedPictureTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAtNaturalSizeWithoutKeyPixels_data();
    void drawsAtNaturalSizeWithoutKeyPixels();
    void loadsThePictureProperty();
    void unreadablePictureDrawsNothing();
    void readsBmpsAsQtDoes_data();
    void readsBmpsAsQtDoes();
    void drawsTheVariantAtItsRatio();
    void resamplesTheVariantWithTheOutlineKept_data();
    void resamplesTheVariantWithTheOutlineKept();
    void stretchesWithoutAFittingVariant_data();
    void stretchesWithoutAFittingVariant();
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

void KeyedPictureTest::readsBmpsAsQtDoes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("intact");
    const QByteArray bmp = fixtureBmp();
    QVERIFY(bmp.size() == 54 + 5 * 20);  // 24 bits a pixel, rows padded to 20 bytes
    QTest::newRow("bottom-up") << bmp << true;
    QByteArray topDown = bmp.left(54);
    putLe32(topDown, 22, -5);
    for (int row = 4; row >= 0; --row) topDown += bmp.mid(54 + 20 * row, 20);
    QTest::newRow("top-down") << topDown << true;
    QByteArray changed = bmp;
    changed.replace(0, 2, "XX");
    QTest::newRow("not a BMP") << changed << true;
    // Damaged files: Qt may fill in what is missing with anything, so only whether
    // there is a picture, and its size, can agree.
    QTest::newRow("pixels cut short") << bmp.left(bmp.size() - 1) << false;
    QTest::newRow("header only") << bmp.left(54) << false;
    QTest::newRow("file header only") << bmp.left(14) << false;
    changed = bmp;
    putLe32(changed, 10, 1 << 30);
    QTest::newRow("pixels beyond the end") << changed << false;
    changed = bmp;
    putLe32(changed, 10, 20);
    QTest::newRow("pixels inside the header") << changed << false;
    changed = bmp;
    putLe32(changed, 18, 0);
    QTest::newRow("no columns") << changed << false;
    changed = bmp;
    putLe32(changed, 18, 1 << 30);
    QTest::newRow("huge width") << changed << false;
    changed = bmp;
    putLe32(changed, 22, std::numeric_limits<qint32>::min());
    QTest::newRow("most negative height") << changed << false;
    changed = bmp;
    putLe32(changed, 30, 1);
    QTest::newRow("compressed") << changed << false;
    changed = bmp;
    changed[28] = 32;
    QTest::newRow("32 bits a pixel") << changed << false;

    // The form the build keys pictures into: a BMP any reader takes.
    std::optional<QRgb> key;
    const QByteArray keyed = keyedBmp(keyedPicture(fixture(), key));
    QTest::newRow("keyed") << keyed << true;
    QTest::newRow("keyed, pixels cut short") << keyed.left(keyed.size() - 1) << false;
    QByteArray bottomUp = keyed.left(124);
    putLe32(bottomUp, 22, 5);
    for (int row = 4; row >= 0; --row) bottomUp += keyed.mid(124 + 24 * row, 24);
    QTest::newRow("keyed, bottom-up") << bottomUp << true;
    changed = keyed;
    putLe32(changed, 66, 0);  // no alpha mask
    QTest::newRow("keyed without alpha") << changed << true;
}

// The skin reads its own BMPs itself; it must get what Qt's reader gets, whatever
// the bytes, and never read past them.
void KeyedPictureTest::readsBmpsAsQtDoes() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, intact);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.bmp");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    const QImage byQt(path);
    KeyedPicture widget;
    if (byQt.isNull()) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot load"));
    widget.setPicture(path);
    QCOMPARE(widget.image().isNull(), byQt.isNull());
    QCOMPARE(widget.image().size(), byQt.size());
    if (byQt.isNull() || !intact) return;
    KeyedPicture reference;
    reference.setImage(byQt);
    QCOMPARE(widget.image(), reference.image());
    QCOMPARE(widget.keyColour(), reference.keyColour());
    if (QByteArray(QTest::currentDataTag()).startsWith("keyed")) {
        QCOMPARE(widget.keyColour(), QColor(kKey));
        QCOMPARE(widget.image().pixel(0, 4), kKey & 0x00ffffffu);  // transparent, the key kept
    }
}

void KeyedPictureTest::drawsTheVariantAtItsRatio() {
    const PictureFiles files(fixture2x());
    KeyedPicture widget;
    widget.setPicture(files.path);
    widget.resize(6, 5);
    QCOMPARE(widget.sizeHint(), QSize(6, 5));

    const QImage shown = renderAlone(&widget, 2);
    const QImage variant = fixture2x();
    QCOMPARE(shown.size(), variant.size());
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb expected = variant.pixel(x, y) == kKey ? 0 : variant.pixel(x, y);
            QVERIFY2(shown.pixel(x, y) == expected, qPrintable(describe(shown, x, y)));
        }
    }
    // One pixel per pixel, as for the see-through mask: the 1x picture.
    QCOMPARE(renderAlone(&widget).pixel(1, 1), fixture().pixel(1, 1));
}

void KeyedPictureTest::resamplesTheVariantWithTheOutlineKept_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("150 %") << 1.5;
    QTest::newRow("125 %") << 1.25;
    QTest::newRow("300 %") << 3.0;
}

// Device pixels are opaque wherever they overlap an opaque pixel of the picture and
// transparent elsewhere, never in between, and take their colours from the variant.
void KeyedPictureTest::resamplesTheVariantWithTheOutlineKept() {
    QFETCH(qreal, ratio);
    const PictureFiles files(fixture2x());
    KeyedPicture widget;
    widget.setPicture(files.path);
    widget.resize(6, 5);

    const QImage shown = renderAlone(&widget, ratio);
    const QImage picture = fixture();
    const QImage variant = fixture2x();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            bool overlapsOpaque = false;
            for (int py = int(y / ratio); py < std::min(5.0, (y + 1) / ratio); ++py)
                for (int px = int(x / ratio); px < std::min(6.0, (x + 1) / ratio); ++px)
                    overlapsOpaque |= picture.pixel(px, py) != kKey;
            const QRgb pixel = shown.pixel(x, y);
            QVERIFY2(qAlpha(pixel) == (overlapsOpaque ? 255 : 0),
                     qPrintable(describe(shown, x, y)));
            if (!overlapsOpaque) continue;
            // The variant's blue is 200 everywhere, the 1x picture's 100: an edge pixel
            // keeps the variant's colour (within rounding), not a blend with the key.
            QVERIFY2(std::abs(qBlue(pixel) - 200) <= 2, qPrintable(describe(shown, x, y)));
        }
    }
    // Away from key pixels the colours follow the variant's finer steps.
    const QPoint inside = (QPointF(1.5, 1.5) * ratio).toPoint();
    QVERIFY(std::abs(qRed(shown.pixel(inside)) - 5 * 2 * inside.x() / ratio) <= 5);
}

void KeyedPictureTest::stretchesWithoutAFittingVariant_data() {
    QTest::addColumn<QImage>("variant");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no variant") << QImage() << QString();
    QTest::newRow("variant of another size") << fixture2x().copy(0, 0, 11, 10) << "not 2 times";
}

void KeyedPictureTest::stretchesWithoutAFittingVariant() {
    QFETCH(QImage, variant);
    QFETCH(QString, warning);
    const PictureFiles files(variant);
    KeyedPicture widget;
    widget.setPicture(files.path);
    widget.resize(6, 5);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));

    const QImage shown = renderAlone(&widget, 2);
    const QImage picture = fixture();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb source = picture.pixel(x / 2, y / 2);
            QVERIFY2(shown.pixel(x, y) == (source == kKey ? 0 : source),
                     qPrintable(describe(shown, x, y)));
        }
    }
}

SKIN_TEST_MAIN(KeyedPictureTest)

#include "keyed_picture_test.moc"
