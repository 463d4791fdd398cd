/*
 * Sends clicks, double clicks and context menu events to the skin's components and checks where
 * they end up. One test puts each component on a window that counts what reaches it, since Qt
 * hands a mouse or context menu event that a widget ignores on to its parent. The other test spies
 * on the signals of a RoundShape and a SkinLabel and checks that each gesture gives the right
 * number of clicks. Both are driven by data rows and build a fresh window for each row.
 */
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "keyed_picture.h"
#include "round_shape.h"
#include "skin_group_box.h"
#include "skin_label.h"
#include "skin_test_main.h"
#include "up_down_arrows.h"

namespace {

// Stands for the window: it must never see what its components take.
class Window : public QWidget {
public:
    int received = 0;

protected:
    // These handlers run only for events the child has ignored, because the test never sends any
    // to the window itself.
    void mousePressEvent(QMouseEvent*) override { ++received; }
    void mouseReleaseEvent(QMouseEvent*) override { ++received; }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++received; }
    void contextMenuEvent(QContextMenuEvent*) override { ++received; }
};

// What a widget gets from a double click: press, release, double-click, release.
void doubleClick(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Builds a component on the window and returns the widget the mouse lands on.
using Build = std::function<QWidget*(QWidget* window)>;

// The bottom-left pixel decides the key colour, so the pixel at 4,4 in the same colour becomes a
// hole in the middle of the blue.
QWidget* keyedPictureWithHole(QWidget* window) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.setPixel(0, 7, qRgb(255, 0, 255));
    image.setPixel(4, 4, qRgb(255, 0, 255));
    auto* picture = new KeyedPicture(window);
    picture->setImage(image);
    picture->setGeometry(10, 10, 8, 8);
    return picture;
}

}  // namespace

// QTest stores column values as QVariants, which need a metatype for Build. The macro specializes
// a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Build)

class MouseRoutingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void componentsKeepTheirEvents_data();
    void componentsKeepTheirEvents();
    void reportsGestures_data();
    void reportsGestures();
};

void MouseRoutingTest::initTestCase() {
    // QSignalSpy records signal arguments as QVariants, so the pointer types the signals carry
    // must be registered before a spy is made.
    qRegisterMetaType<QMouseEvent*>();
    qRegisterMetaType<QContextMenuEvent*>();
}

void MouseRoutingTest::componentsKeepTheirEvents_data() {
    QTest::addColumn<Build>("build");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("windowSees");

    // Shows that the counting works: a plain QWidget ignores the mouse, so the window must see
    // something. The lambda is wrapped in Build because a value has to have exactly the type of
    // its column.
    QTest::newRow("plain widget (control)") << Build([](QWidget* w) {
        auto* plain = new QWidget(w);
        plain->setGeometry(10, 10, 30, 20);
        return plain;
    }) << QPoint(5, 5) << true;
    QTest::newRow("picture on a key pixel") << Build(keyedPictureWithHole) << QPoint(4, 4) << false;
    // The point 0,0 lies in the widget's rectangle but outside the rounded corner; the shape must
    // keep the events there too.
    QTest::newRow("round shape outside its corner") << Build([](QWidget* w) {
        auto* shape = new RoundShape(w);
        shape->setGeometry(10, 10, 80, 60);
        return shape;
    }) << QPoint(0, 0) << false;
    QTest::newRow("label") << Build([](QWidget* w) {
        auto* label = new SkinLabel("Calculate", w);
        label->setGeometry(10, 10, 60, 14);
        return label;
    }) << QPoint(3, 3) << false;
    QTest::newRow("group box") << Build([](QWidget* w) {
        auto* box = new SkinGroupBox("Disc", w);
        box->setGeometry(10, 10, 100, 60);
        return box;
    }) << QPoint(50, 40) << false;
    // The QLabel is the target and lets the events pass, so here it is the group box behind it
    // that has to stop them.
    QTest::newRow("plain label in a group box") << Build([](QWidget* w) {
        auto* box = new SkinGroupBox("Disc", w);
        box->setGeometry(10, 10, 100, 60);
        auto* label = new QLabel("MB", box);
        label->setGeometry(10, 20, 30, 14);
        return label;
    }) << QPoint(3, 3) << false;
    QTest::newRow("Qt group box made to keep them") << Build([](QWidget* w) {
        auto* box = new QGroupBox("Disc", w);
        box->setGeometry(10, 10, 100, 60);
        swallowContextMenuAndClicks(box);
        return box;
    }) << QPoint(50, 40) << false;
    QTest::newRow("arrows") << Build([](QWidget* w) {
        auto* arrows = new UpDownArrows(w);
        arrows->setGeometry(10, 10, 17, 21);
        return arrows;
    }) << QPoint(8, 5) << false;
}

void MouseRoutingTest::componentsKeepTheirEvents() {
    QFETCH(Build, build);
    QFETCH(QPoint, at);
    QFETCH(bool, windowSees);

    Window window;
    window.resize(200, 120);
    QWidget* target = build(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QTest::mouseClick(target, Qt::RightButton, {}, at);
    doubleClick(target, at);
    // QTest's right click brings only press and release, so the context menu event is sent by
    // hand.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &menu);

    // One event that gets through is enough to fail a component's row; the exact number doesn't
    // matter.
    QCOMPARE(window.received > 0, windowSees);
}

void MouseRoutingTest::reportsGestures_data() {
    QTest::addColumn<bool>("label");  // SkinLabel has its own copy of the handlers
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("clicks");

    for (bool label : {false, true}) {
        const char* kind = label ? "label" : "shape";
        // Each gesture stands with the number of clicked() signals it must give. A double click
        // gives 1, not 2, although the button goes down twice.
        const char* gestures[][2] = {
            {"click", "1"}, {"press and leave", "0"}, {"right click", "0"}, {"double click", "1"}};
        for (auto [gesture, clicks] : gestures)
            QTest::addRow("%s %s", kind, gesture) << label << gesture << atoi(clicks);
    }
}

void MouseRoutingTest::reportsGestures() {
    QFETCH(bool, label);
    QFETCH(QString, gesture);
    QFETCH(int, clicks);

    QWidget window;
    window.resize(200, 120);
    // The cast gives both branches a common type, as the two classes are otherwise unrelated
    // pointers to the conditional operator.
    QWidget* component = label ? static_cast<QWidget*>(new SkinLabel("Calculate", &window))
                               : new RoundShape(&window);
    component->setGeometry(10, 10, 60, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The component is known here only as a QWidget, which has none of these signals. The SIGNAL()
    // form looks them up by name at run time, so the same spies serve both classes.
    QSignalSpy pressed(component, SIGNAL(pressed(QMouseEvent*)));
    QSignalSpy released(component, SIGNAL(released(QMouseEvent*)));
    QSignalSpy moved(component, SIGNAL(moved(QMouseEvent*)));
    QSignalSpy doubleClicked(component, SIGNAL(doubleClicked(QMouseEvent*)));
    QSignalSpy clicked(component, SIGNAL(clicked()));
    QSignalSpy menu(component, SIGNAL(contextMenuRequested(QContextMenuEvent*)));

    const QPoint inside(5, 5);
    if (gesture == "click") {
        QTest::mouseClick(component, Qt::LeftButton, {}, inside);
    } else if (gesture == "press and leave") {
        QTest::mousePress(component, Qt::LeftButton, {}, inside);
        // 100,50 is in the component's own coordinates and outside its 60 by 20 pixels. The move
        // and the release must still be reported, but not as a click.
        QTest::mouseMove(component, QPoint(100, 50));
        QTest::mouseRelease(component, Qt::LeftButton, {}, QPoint(100, 50));
        QVERIFY(moved.count() > 0);
    } else if (gesture == "right click") {
        QTest::mouseClick(component, Qt::RightButton, {}, inside);
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, component->mapToGlobal(inside));
        QApplication::sendEvent(component, &event);
        QCOMPARE(menu.count(), 1);
    } else if (gesture == "double click") {
        doubleClick(component, inside);
        QCOMPARE(doubleClicked.count(), 1);
    }
    QCOMPARE(clicked.count(), clicks);
    QVERIFY(pressed.count() > 0);
    // Holds for every gesture, including a release outside the component and the second half of a
    // double click.
    QCOMPARE(released.count(), pressed.count());
}

SKIN_TEST_MAIN(MouseRoutingTest)

#include "mouse_routing_test.moc"
