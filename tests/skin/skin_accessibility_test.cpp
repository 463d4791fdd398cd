// What a screen reader learns of skin widgets, and what its press does.
#include "skin_accessibility.h"

#include <QAccessible>
#include <QTest>

#include "skin_label.h"
#include "skin_test_main.h"

class SkinAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // A label that lets its text be selected has a child of its own (the text
    // control), which must never be taken for the press.
    void pressIsToldFromOtherChildren() {
        QWidget window;
        auto* label = new SkinLabel("Rechnen", &window);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        const QObjectList before = label->children();
        QVERIFY(!before.isEmpty());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QVERIFY(!iface->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));

        int presses = 0;
        setAccessiblePress(
            label, QAccessible::Button, [&presses] { ++presses; }, "Return");
        setAccessiblePress(
            label, QAccessible::Button, [&presses] { presses += 10; }, "Return");
        for (QObject* child : before) QVERIFY(label->children().contains(child));
        QCOMPARE(iface->role(), QAccessible::Button);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(presses, 10);
    }

    // The screen reader's call returns before the press runs, since the press may
    // open a modal box.
    void pressRunsAfterTheCallReturns() {
        QWidget window;
        auto* label = new SkinLabel("Ende", &window);
        bool inCall = false;
        QList<bool> ranInCall;
        setAccessiblePress(label, QAccessible::Button, [&] { ranInCall << inCall; });
        inCall = true;
        QAccessible::queryAccessibleInterface(label)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        inCall = false;
        QVERIFY(ranInCall.isEmpty());
        QTRY_COMPARE(ranInCall, QList<bool>{false});
    }
};

SKIN_TEST_MAIN(SkinAccessibilityTest)

#include "skin_accessibility_test.moc"
