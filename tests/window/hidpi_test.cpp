// At a device pixel ratio of 2 the window, pictures included, grows as one
// piece, and the see-through outline stays in place.
#include <QTest>

#include "form_fixture.h"
#include "keyed_picture.h"

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void scalesAsOnePiece() {
        FormFixture fixture;
        TForm1* form = fixture.start();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->devicePixelRatio(), 2.0);
        const QImage shown = form->grab().toImage();
        QCOMPARE(shown.size(), QSize(990, 816));
        // The background picture covers twice its pixels, not just its own.
        const QImage picture(QStringLiteral(RESOURCES_DIR "/background.bmp"));
        for (const QPoint p : {QPoint(20, 200), QPoint(250, 60), QPoint(480, 390)}) {
            QCOMPARE(shown.pixelColor(2 * p + QPoint(1, 1)), picture.pixelColor(p));
        }
        // The mask counts device-independent pixels: the rounded corners are out.
        QCOMPARE(form->mask().boundingRect(), QRect(0, 3, 494, 402));
        QVERIFY(!form->mask().contains(QPoint(1, 4)));
        QVERIFY(form->mask().contains(QPoint(247, 200)));
    }
};

QTEST_MAIN(HiDpiTest)
#include "hidpi_test.moc"
