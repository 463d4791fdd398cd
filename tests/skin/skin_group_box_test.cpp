#include "skin_group_box.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "render.h"
#include "skin_test_main.h"
#include "up_down_arrows.h"

namespace {

const QRgb kGrey = qRgb(128, 128, 128);

bool isNear(QRgb pixel, QRgb colour, int tolerance) {
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

int countNear(const QImage& image, const QRect& area, QRgb colour, int tolerance = 16) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isNear(image.pixel(x, y), colour, tolerance);
    return count;
}

}  // namespace

class SkinGroupBoxTest : public QObject {
    Q_OBJECT

private slots:
    void colours();
};

// Rendered through Fusion, so a style that ignores a palette role shows up here.
void SkinGroupBoxTest::colours() {
    SkinGroupBox box("Audio");
    box.resize(200, 100);
    auto* label = new QLabel("kbps", &box);
    label->setGeometry(10, 25, 40, 16);
    auto* edit = new QLineEdit("888", &box);
    edit->setGeometry(60, 25, 50, 21);
    auto* combo = new QComboBox(&box);
    combo->addItem("888");
    combo->setGeometry(60, 55, 80, 21);
    auto* arrows = new UpDownArrows(&box);
    arrows->setGeometry(110, 25, 17, 21);
    box.ensurePolished();

    QCOMPARE(box.font().pixelSize(), 11);
    const QImage image = renderAlone(&box);
    // The same grey inside the frame as behind the labels, so they do not stand out.
    QCOMPARE(image.pixel(190, 90), kGrey);
    QCOMPARE(image.pixel(label->geometry().bottomRight()), kGrey);
    QVERIFY(countNear(image, label->geometry(), qRgb(255, 255, 255)) > 5);

    const QRect caption(0, 0, 80, 14);
    QVERIFY(countNear(image, caption, qRgb(255, 255, 255)) > 5);
    QCOMPARE(countNear(image, caption, qRgb(0, 0, 0), 60), 0);

    for (QWidget* field : {static_cast<QWidget*>(edit), static_cast<QWidget*>(combo)}) {
        const QRect inside = field->geometry().adjusted(3, 3, -3, -3);
        const char* kind = field->metaObject()->className();
        QVERIFY2(countNear(image, inside, qRgb(255, 255, 255), 24) >
                     inside.width() * inside.height() / 2,
                 kind);
        QVERIFY2(countNear(image, inside, qRgb(0, 0, 0), 60) > 5, kind);
    }

    // The arrows stay dark on their buttons, not white like the box's text.
    const QRect upFace(112, 27, 13, 6);
    const QRect downFace(112, 37, 13, 6);
    QVERIFY(countNear(image, upFace, qRgb(0, 0, 0), 100) > 3);
    QVERIFY(countNear(image, downFace, qRgb(0, 0, 0), 100) > 3);
}

SKIN_TEST_MAIN(SkinGroupBoxTest)

#include "skin_group_box_test.moc"
