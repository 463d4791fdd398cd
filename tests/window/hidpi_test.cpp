// At a device pixel ratio of 2 the window grows as one piece, its pictures are
// drawn from their 2x variants, and the see-through outline stays in place.
#include <QTest>

#include "form_fixture.h"
#include "keyed_picture.h"
#include "skin_test_main.h"

namespace {

QImage resource(const QString& name) { return QImage(QStringLiteral(RESOURCES_DIR "/") + name); }

// What a picture paints by itself at the ratio of its window; its key pixels stay clear.
QImage paintedAlone(QWidget* widget) {
    const qreal ratio = widget->devicePixelRatio();
    QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString describe(const QString& what, QPoint p, QRgb shown, QRgb expected) {
    return QString("%1 at %2,%3: %4 instead of %5")
        .arg(what)
        .arg(p.x())
        .arg(p.y())
        .arg(shown, 8, 16)
        .arg(expected, 8, 16);
}

}  // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void variantsKeepTheOutline_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"background", "button", "button_pressed", "globe"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Key pixels of a 2x picture are exactly the 1x ones doubled, so the mask taken at
    // 1x fits the 2x drawing with neither seam nor fringe.
    void variantsKeepTheOutline() {
        QFETCH(QString, name);
        const QImage picture = resource(name + ".bmp");
        const QImage variant = resource(name + "@2x.bmp");
        QVERIFY(!picture.isNull() && !variant.isNull());
        QCOMPARE(variant.size(), picture.size() * 2);
        const QRgb key = picture.pixel(0, picture.height() - 1);
        QCOMPARE(variant.pixel(0, variant.height() - 1), key);
        for (int y = 0; y < variant.height(); ++y) {
            for (int x = 0; x < variant.width(); ++x) {
                const bool keyed = picture.pixel(x / 2, y / 2) == key;
                if ((variant.pixel(x, y) == key) != keyed)
                    QFAIL(qPrintable(describe("key", QPoint(x, y), variant.pixel(x, y), key)));
            }
        }
    }

    void drawsThe2xPictures() {
        FormFixture fixture;
        TForm1* form = fixture.start();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->devicePixelRatio(), 2.0);
        const QImage window = form->grab().toImage();
        QCOMPARE(window.size(), QSize(990, 816));
        // The window as shown has the background's 2x pixels, not doubled 1x ones.
        const QImage background = resource("background@2x.bmp");
        for (const QPoint p : {QPoint(40, 400), QPoint(501, 120), QPoint(960, 780)}) {
            for (const QPoint next : {p, p + QPoint(1, 0), p + QPoint(0, 1)})
                QCOMPARE(window.pixel(next), background.pixel(next));
        }

        const struct {
            KeyedPicture* widget;
            const char* variant;
        } pictures[] = {{form->Image1, "background@2x.bmp"},
                        {form->Rechnen1, "button@2x.bmp"},
                        {form->Ende1, "button@2x.bmp"},
                        {form->World, "globe@2x.bmp"}};
        for (const auto& picture : pictures) {
            const QImage shown = paintedAlone(picture.widget);
            const QImage variant = resource(QString::fromLatin1(picture.variant));
            const QRgb key = variant.pixel(0, variant.height() - 1);
            QCOMPARE(shown.size(), picture.widget->size() * 2);
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb source = variant.valid(x, y) ? variant.pixel(x, y) : key;
                    const QRgb expected = source == key ? 0 : source;
                    if (shown.pixel(x, y) != expected)
                        QFAIL(qPrintable(describe(picture.widget->objectName(), QPoint(x, y),
                                                  shown.pixel(x, y), expected)));
                }
            }
        }
        // The mask counts device-independent pixels: the rounded corners are out.
        QCOMPARE(form->mask().boundingRect(), QRect(0, 3, 494, 402));
        QVERIFY(!form->mask().contains(QPoint(1, 4)));
        QVERIFY(form->mask().contains(QPoint(247, 200)));
    }
};

SKIN_TEST_MAIN(HiDpiTest)
#include "hidpi_test.moc"
