/*
 * Checks which hint text a widget under the mouse gets, and whether a tooltip event then shows
 * that text or nothing. The lookup tests give three nested widgets a hint and a flag, then ask
 * hintFor about the innermost one or about a line edit inside a Qt widget. The tooltip test goes
 * the whole way: it installs a HintRule on the application, sends a help event to the field and
 * reads the result from QToolTip. That filter and the tooltip are shared by the whole process, so
 * the test takes both down again at its end.
 */
#include "hint_rule.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>

#include "skin_test_main.h"

namespace {

// window > box > field, each with a hint and a hints-on flag.
struct Nest {
    // The box and the field belong to their Qt parents, so they go when window does; nothing else
    // may delete them.
    Nest() {
        window.setObjectName("window");
        box = new QGroupBox(&window);
        box->setObjectName("box");
        field = new QLineEdit(box);
        field->setObjectName("field");
    }
    void set(QWidget* widget, const QString& hint, bool on) {
        widget->setToolTip(hint);
        setHintsOn(widget, on);
    }
    QWidget window;
    QGroupBox* box;
    QLineEdit* field;
};

}  // namespace

class HintRuleTest : public QObject {
    Q_OBJECT

private slots:
    void hintFor_data();
    void hintFor();
    void partsOfQtWidgetsStandForTheWidget();
    void showsOrSuppressesTooltips_data();
    void showsOrSuppressesTooltips();
};

void HintRuleTest::hintFor_data() {
    QTest::addColumn<QString>("windowHint");
    QTest::addColumn<bool>("windowOn");
    QTest::addColumn<QString>("boxHint");
    QTest::addColumn<bool>("boxOn");
    QTest::addColumn<QString>("fieldHint");
    QTest::addColumn<bool>("fieldOn");
    QTest::addColumn<QString>("expected");

    QTest::newRow("own hint") << "W" << true << "B" << true << "F\rline 2" << true << "F\rline 2";
    // The flags only choose where the search starts: the field is on, so it starts there. From
    // then on only empty hints are passed over, which is why "B" counts although the box is off.
    QTest::newRow("empty own hint: the box's, though its hints are off")
        << "W" << false << "B" << false << "" << true << "B";
    QTest::newRow("empty up to the window") << "W" << false << "" << false << "" << true << "W";
    QTest::newRow("hints off: the box is the component")
        << "W" << false << "B" << true << "F" << false << "B";
    QTest::newRow("box component without a hint: the window's")
        << "W" << false << "" << true << "F" << false << "W";
    // Here the flags do matter: the box is passed over despite its text, because no widget with
    // hints on has been found yet.
    QTest::newRow("only the window on") << "W" << true << "B" << false << "F" << false << "W";
    QTest::newRow("all hints off") << "W" << false << "B" << false << "F" << false << "";
    QTest::newRow("no hint anywhere") << "" << true << "" << true << "" << true << "";
}

void HintRuleTest::hintFor() {
    QFETCH(QString, windowHint);
    QFETCH(bool, windowOn);
    QFETCH(QString, boxHint);
    QFETCH(bool, boxOn);
    QFETCH(QString, fieldHint);
    QFETCH(bool, fieldOn);
    QFETCH(QString, expected);

    Nest nest;
    nest.set(&nest.window, windowHint, windowOn);
    nest.set(nest.box, boxHint, boxOn);
    nest.set(nest.field, fieldHint, fieldOn);
    // Without the :: the name would find this test slot instead of the function under test.
    QCOMPARE(::hintFor(nest.field), expected);
}

// Over the text of an editable combo box or a spin box, the widget under the mouse
// is the line edit Qt builds into it.
void HintRuleTest::partsOfQtWidgetsStandForTheWidget() {
    Nest nest;
    nest.set(nest.box, "box", true);
    auto* combo = new QComboBox(nest.box);
    combo->setEditable(true);
    nest.set(combo, "combo", true);
    auto* spin = new QSpinBox(nest.box);
    nest.set(spin, "spin\rrange", true);
    QCOMPARE(::hintFor(combo->lineEdit()), "combo");
    // QSpinBox keeps its lineEdit() accessor protected, so the line edit is looked up as a child.
    QCOMPARE(::hintFor(spin->findChild<QLineEdit*>()), "spin\rrange");

    // The combo box keeps its text, but with its flag off the search goes on to the box.
    setHintsOn(combo, false);
    QCOMPARE(::hintFor(combo->lineEdit()), "box");
}

void HintRuleTest::showsOrSuppressesTooltips_data() {
    QTest::addColumn<bool>("fieldOn");
    QTest::addColumn<QString>("shown");  // empty: no tooltip at all
    // The hint is set with \r between its lines and must reach the tooltip with \n.
    QTest::newRow("hint with two lines") << true << "first\nsecond";
    QTest::newRow("hints off: not even Qt's own tooltip") << false << "";
}

void HintRuleTest::showsOrSuppressesTooltips() {
    QFETCH(bool, fieldOn);
    QFETCH(QString, shown);

    HintRule rule;
    qApp->installEventFilter(&rule);
    Nest nest;
    nest.set(nest.field, "first\rsecond", fieldOn);
    nest.window.resize(200, 100);
    nest.box->setGeometry(0, 0, 200, 100);
    nest.field->setGeometry(10, 30, 80, 21);
    nest.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nest.window));

    QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), nest.field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(nest.field, &event);
    if (shown.isEmpty()) {
        QTRY_VERIFY(!QToolTip::isVisible());
    } else {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), shown);
    }
    qApp->removeEventFilter(&rule);
    // hideText() may take effect with a delay, so wait until the tooltip is gone before the next
    // row starts.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

SKIN_TEST_MAIN(HintRuleTest)

#include "hint_rule_test.moc"
