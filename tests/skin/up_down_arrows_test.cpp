// Qt's own hook for tests: QPixmapCache::totalUsed().
#define Q_TEST_QPIXMAPCACHE

#include "up_down_arrows.h"

#include <QLineEdit>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTest>

#include "render.h"
#include "skin_test_main.h"

// A field with its arrows against its right edge, as on the window.
class Field : public QWidget {
public:
    Field() {
        edit = new QLineEdit(this);
        edit->setGeometry(0, 0, 40, 21);
        arrows = new UpDownArrows(this);
        arrows->setGeometry(40, 0, 17, 21);
        arrows->setBuddy(edit);
        resize(60, 25);
    }
    QLineEdit* edit;
    UpDownArrows* arrows;
};

class UpDownArrowsTest : public QObject {
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void keepsFocusInTheField();
    void holdingRepeats();
    void repaintingKeepsTheStyleCacheFlat();
    void arrowsFollowAPaletteChange();
};

void UpDownArrowsTest::steps_data() {
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("after");

    for (bool byKey : {false, true}) {
        const char* how = byKey ? "key" : "click";
        auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s %s", how, name) << byKey;
        };
        row("0 up") << 0 << 9 << "0" << +1 << "1";
        row("0 down stays") << 0 << 9 << "0" << -1 << "0";
        row("5 up") << 0 << 9 << "5" << +1 << "6";
        row("5 down") << 0 << 9 << "5" << -1 << "4";
        row("9 up stays") << 0 << 9 << "9" << +1 << "9";
        row("9 down") << 0 << 9 << "9" << -1 << "8";
        row("letter up from 0") << 0 << 9 << "x" << +1 << "1";
        row("letter down to 0") << 0 << 9 << "x" << -1 << "0";
        row("empty up from 0") << 0 << 9 << "" << +1 << "1";
        row("empty down to 0") << 0 << 9 << "" << -1 << "0";
        row("above range up") << 0 << 9 << "12" << +1 << "9";
        row("above range down") << 0 << 9 << "12" << -1 << "8";
        row("below range up") << 2 << 4 << "-1" << +1 << "3";
        row("no number below range") << 2 << 4 << "" << -1 << "2";
        row("range top") << 2 << 4 << "4" << +1 << "4";
    }
}

void UpDownArrowsTest::steps() {
    QFETCH(bool, byKey);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, before);
    QFETCH(int, direction);
    QFETCH(QString, after);

    Field field;
    field.arrows->setRange(minimum, maximum);
    field.edit->setText(before);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QSignalSpy changes(field.edit, &QLineEdit::textChanged);

    if (byKey) {
        QTest::keyClick(field.edit, direction > 0 ? Qt::Key_Up : Qt::Key_Down);
    } else {
        const QPoint arrow(8, direction > 0 ? 5 : 15);
        QTest::mouseClick(field.arrows, Qt::LeftButton, {}, arrow);
    }
    QCOMPARE(field.edit->text(), after);
    QCOMPARE(changes.count(), after == before ? 0 : 1);
}

void UpDownArrowsTest::keepsFocusInTheField() {
    Field field;
    field.show();
    field.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&field));
    field.edit->setFocus();
    QTest::mouseClick(field.arrows, Qt::LeftButton, {}, QPoint(8, 5));
    QCOMPARE(QApplication::focusWidget(), field.edit);
    QVERIFY(!field.arrows->focusPolicy());
}

void UpDownArrowsTest::holdingRepeats() {
    Field field;
    field.edit->setText("0");
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QTest::mousePress(field.arrows, Qt::LeftButton, {}, QPoint(8, 5));
    QCOMPARE(field.edit->text(), "1");
    QTRY_VERIFY(field.edit->text().toInt() >= 3);
    QTest::mouseRelease(field.arrows, Qt::LeftButton, {}, QPoint(8, 5));
    const QString released = field.edit->text();
    QTest::qWait(300);
    QCOMPARE(field.edit->text(), released);
}

// The style caches arrow pictures by palette: one made anew at every paint
// would add a picture each time, without end.
void UpDownArrowsTest::repaintingKeepsTheStyleCacheFlat() {
    Field field;
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QPixmapCache::clear();
    renderAlone(field.arrows);
    const int before = QPixmapCache::totalUsed();
    QVERIFY(before > 0);
    for (int i = 0; i < 3000; ++i) {
        field.arrows->repaint();
        renderAlone(field.arrows);
    }
    QCOMPARE(QPixmapCache::totalUsed(), before);
}

// The prepared palette is made again when the widget's palette changes.
void UpDownArrowsTest::arrowsFollowAPaletteChange() {
    Field field;
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // Arrows are smoothed: count pixels that lean clearly to red or to blue.
    const auto tinted = [&](bool red) {
        const QImage image = renderAlone(field.arrows);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const int lead = red ? c.red() - std::max(c.green(), c.blue())
                                     : c.blue() - std::max(c.red(), c.green());
                count += lead > 60;
            }
        }
        return count;
    };
    for (const bool red : {true, false}) {
        QPalette palette = field.arrows->palette();
        palette.setColor(QPalette::ButtonText, red ? Qt::red : Qt::blue);
        field.arrows->setPalette(palette);
        QVERIFY(tinted(red) > 0);
        QCOMPARE(tinted(!red), 0);
    }
}

SKIN_TEST_MAIN(UpDownArrowsTest)

#include "up_down_arrows_test.moc"
