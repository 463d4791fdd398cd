// The window at work: fields feeding the calculator, Calculate and Quit, the
// mouse rules of the picture buttons, dragging and the globe.
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include "form_fixture.h"
#include "keyed_picture.h"
#include "skin_label.h"
#include "skin_test_main.h"

namespace {

// Counts how often a widget is hidden: each release on Calculate hides its
// pressed face once, right before it calculates.
class HideCounter : public QObject {
public:
    explicit HideCounter(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) ++count;
        return false;
    }
};

}  // namespace

class BehaviourTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_fixture = std::make_unique<FormFixture>();
        m_form = m_fixture->start();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }
    void cleanup() {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        m_fixture.reset();
    }

    void calculation_data() {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("count1");
        QTest::addColumn<QString>("bitrate1");
        QTest::addColumn<QString>("count2");
        QTest::addColumn<QString>("bitrate2");
        QTest::addColumn<QString>("extras");
        QTest::addColumn<int>("medium");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<bool>("red");
        QTest::newRow("worked example")
            << "90"
            << "1"
            << "448"
            << "0"
            << "0"
            << "0" << 0 << QStringList{"295.3 MB", "4179.6 MB", "6341 kbps"} << false;
        QTest::newRow("hexadecimal minutes")
            << "$5A"
            << "1"
            << "448"
            << "0"
            << "0"
            << "0" << 0 << QStringList{"295.3 MB", "4179.6 MB", "6341 kbps"} << false;
        QTest::newRow("two groups and extras")
            << "120"
            << "1"
            << "448"
            << "2"
            << "224"
            << "200" << 0 << QStringList{"787.5 MB", "3487.4 MB", "3968 kbps"} << false;
        QTest::newRow("over-full")
            << "90"
            << "2"
            << "1536"
            << "0"
            << "0"
            << "0" << 3 << QStringList{"2025.0 MB", "-1375.0 MB", "Vergiss es..."} << true;
        QTest::newRow("huge extras")
            << "90"
            << "0"
            << "0"
            << "0"
            << "0"
            << "9e99" << 0 << QStringList{"0.0 MB", "-9.0E+0099 MB", "Vergiss es..."} << true;
        QTest::newRow("exactly full")
            << "80"
            << "0"
            << "0"
            << "0"
            << "0"
            << "700" << 2 << QStringList{"0.0 MB", "0.0 MB", "0 kbps"} << false;
    }
    void calculation() {
        QFETCH(QString, length);
        QFETCH(QString, count1);
        QFETCH(QString, bitrate1);
        QFETCH(QString, count2);
        QFETCH(QString, bitrate2);
        QFETCH(QString, extras);
        QFETCH(int, medium);
        QFETCH(QStringList, results);
        QFETCH(bool, red);
        type(m_form->ed_Laenge, length);
        type(m_form->ed_Anz1, count1);
        type(m_form->comb_bps1->lineEdit(), bitrate1);
        type(m_form->ed_Anz2, count2);
        type(m_form->comb_bps2->lineEdit(), bitrate2);
        type(m_form->ed_Menu, extras);
        m_form->cb_Medium->setCurrentIndex(medium);
        QCOMPARE(m_form->lb_Film->text(), QStringLiteral("0 MB"));  // nothing until Calculate
        calculate();
        QCOMPARE(shownResults(), results);
        const QColor colour = red ? QColor(255, 0, 0) : QColor(128, 128, 128);
        QCOMPARE(background(m_form->lb_Film), colour);
        QCOMPARE(background(m_form->lb_Bitrate), colour);
        QCOMPARE(background(m_form->lb_Speicher), QColor(128, 128, 128));
    }

    void choosingAListItemCounts() {
        type(m_form->ed_Laenge, "90");
        m_form->ed_Anz1->setText("1");
        m_form->comb_bps1->setCurrentIndex(2);  // "448"
        QCOMPARE(m_form->comb_bps1->currentText(), QStringLiteral("448"));
        calculate();
        QCOMPARE(m_form->lb_Bitrate->text(), QStringLiteral("6341 kbps"));
    }

    void arrowsStepTheCount() {
        type(m_form->ed_Laenge, "90");
        type(m_form->comb_bps1->lineEdit(), "448");
        QTest::keyClick(m_form->ed_Anz1, Qt::Key_Up);
        QCOMPARE(m_form->ed_Anz1->text(), QStringLiteral("1"));
        calculate();
        QCOMPARE(m_form->lb_Speicher->text(), QStringLiteral("295.3 MB"));
    }

    // Whatever a field's room, an emoji is taken whole or not at all.
    void noFieldKeepsHalfACharacter() {
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
        for (QLineEdit* field : m_form->findChildren<QLineEdit*>()) {
            field->setText(QStringLiteral("1"));
            field->end(false);
            for (int i = 0; i < 3; ++i)
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, face, {});
            const QString text = field->text();
            for (qsizetype i = 0; i < text.size(); ++i) {
                const bool half = text.at(i).isHighSurrogate()
                                      ? i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()
                                      : text.at(i).isLowSurrogate() &&
                                            (i == 0 || !text.at(i - 1).isHighSurrogate());
                QVERIFY2(!half, qPrintable(field->parent()->objectName() + field->objectName()));
            }
        }
    }

    void resultsStayUntilTheNextCalculation() {
        type(m_form->ed_Laenge, "90");
        type(m_form->ed_Anz1, "2");
        type(m_form->comb_bps1->lineEdit(), "1536");
        m_form->cb_Medium->setCurrentIndex(3);
        calculate();
        const QStringList red = shownResults();
        type(m_form->ed_Anz1, "0");
        QCOMPARE(shownResults(), red);
        QCOMPARE(background(m_form->lb_Bitrate), QColor(255, 0, 0));
        // Without a running time nothing changes at all.
        type(m_form->ed_Laenge, "0");
        calculate();
        QCOMPARE(shownResults(), red);
        QVERIFY(m_form->Rechnen2->isHidden());
        // A later fitting calculation turns both grey again.
        type(m_form->ed_Laenge, "90");
        calculate();
        QCOMPARE(m_form->lb_Bitrate->text(), QStringLiteral("986 kbps"));
        QCOMPARE(background(m_form->lb_Film), QColor(128, 128, 128));
        QCOMPARE(background(m_form->lb_Bitrate), QColor(128, 128, 128));
    }

    // Only a left press captures the mouse; other releases belong to what
    // lies under the pointer then.
    void releaseRouting_data() {
        QTest::addColumn<QString>("pressOn");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QString>("releaseOver");
        QTest::addColumn<bool>("calculates");
        QTest::addColumn<bool>("pressedFaceShown");
        QTest::addColumn<bool>("menuOpens");
        const Qt::MouseButton L = Qt::LeftButton, R = Qt::RightButton, M = Qt::MiddleButton;
        QTest::newRow("left click") << "lb_Rechnen" << L << "lb_Rechnen" << true << false << false;
        QTest::newRow("left, released outside")
            << "lb_Rechnen" << L << "Image1" << true << false << false;
        QTest::newRow("right click") << "lb_Rechnen" << R << "lb_Rechnen" << true << false << false;
        QTest::newRow("middle click")
            << "lb_Rechnen" << M << "lb_Rechnen" << true << false << false;
        QTest::newRow("right, released on a shape")
            << "lb_Rechnen" << R << "Shape1" << false << true << false;
        QTest::newRow("right, released on background")
            << "lb_Rechnen" << R << "Image1" << false << true << true;
        QTest::newRow("right from background onto Calculate")
            << "Image1" << R << "lb_Rechnen" << true << false << false;
        QTest::newRow("middle from background onto Calculate")
            << "Image1" << M << "lb_Rechnen" << true << false << false;
        QTest::newRow("right from a group box onto Calculate")
            << "GroupBox2" << R << "lb_Rechnen" << true << false << false;
        QTest::newRow("right on background") << "Image1" << R << "Image1" << false << false << true;
        QTest::newRow("middle on background")
            << "Image1" << M << "Image1" << false << false << false;
    }
    void releaseRouting() {
        QFETCH(QString, pressOn);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QString, releaseOver);
        QFETCH(bool, calculates);
        QFETCH(bool, pressedFaceShown);
        QFETCH(bool, menuOpens);
        type(m_form->ed_Laenge, "80");
        m_form->cb_Medium->setCurrentIndex(2);
        QWidget* from = m_form->findChild<QWidget*>(pressOn);
        QWidget* to = m_form->findChild<QWidget*>(releaseOver);
        QTest::mousePress(window(), button, {}, from->mapTo(m_form, spot(from)));
        QTest::mouseRelease(window(), button, {}, to->mapTo(m_form, spot(to)));
        QCOMPARE(m_form->lb_Film->text() == QStringLiteral("700.0 MB"), calculates);
        QCOMPARE(m_form->Rechnen2->isVisible(), pressedFaceShown);
        QCOMPARE(m_form->PopupMenu1->isVisible(), menuOpens);
    }

    void rightReleaseOverQuitEndsTheProgram() {
        QTest::mousePress(window(), Qt::RightButton, {}, QPoint(20, 200));
        QTest::mouseRelease(window(), Qt::RightButton, {}, QPoint(300, 370));
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_fixture->settings(), QByteArray("[Language]\r\n1\r\n"));
    }

    void doubleClickCalculatesTwice() {
        type(m_form->ed_Laenge, "90");
        HideCounter releases(m_form->Rechnen2);
        QTest::mouseDClick(window(), Qt::LeftButton, {}, QPoint(150, 370));
        QCOMPARE(releases.count, 2);
        QCOMPARE(m_form->lb_Film->text(), QStringLiteral("4474.9 MB"));
    }

    void pressShowsThePressedFaceUntilRelease() {
        QTest::mousePress(m_form->lb_Ende, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(m_form->Ende2->isVisible());
        QTest::mousePress(m_form->lb_Rechnen, Qt::RightButton, {}, QPoint(10, 10));
        QVERIFY(m_form->Rechnen2->isVisible());
    }

    void globe_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("opened");
        QTest::newRow("click") << "click" << 1;
        QTest::newRow("double click") << "double" << 1;
        QTest::newRow("released outside") << "outside" << 0;
        QTest::newRow("right click") << "right" << 0;
    }
    void globe() {
        QFETCH(QString, gesture);
        QFETCH(int, opened);
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
        const QPoint inside(20, 20);
        if (gesture == "click") QTest::mouseClick(m_form->World, Qt::LeftButton, {}, inside);
        if (gesture == "double") {
            QTest::mouseDClick(window(), Qt::LeftButton, {}, m_form->World->mapTo(m_form, inside));
        }
        if (gesture == "right") QTest::mouseClick(m_form->World, Qt::RightButton, {}, inside);
        if (gesture == "outside") {
            QTest::mousePress(window(), Qt::LeftButton, {}, m_form->World->mapTo(m_form, inside));
            QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(20, 200));
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(recorder.opened.size(), opened);
        if (opened) {
            QCOMPARE(recorder.opened.first().scheme(), QStringLiteral("http"));
            QCOMPARE(recorder.opened.first().path(), QStringLiteral("/dvd/mirandel.html"));
        }
    }

    void dragRule_data() {
        QTest::addColumn<Qt::MouseButtons>("buttons");
        QTest::addColumn<Qt::KeyboardModifiers>("keys");
        QTest::addColumn<bool>("moves");
        QTest::newRow("left") << Qt::MouseButtons(Qt::LeftButton) << Qt::KeyboardModifiers()
                              << true;
        QTest::newRow("left with a fourth button")
            << (Qt::LeftButton | Qt::BackButton) << Qt::KeyboardModifiers() << true;
        QTest::newRow("left with keypad flag") << Qt::MouseButtons(Qt::LeftButton)
                                               << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
        QTest::newRow("right") << Qt::MouseButtons(Qt::RightButton) << Qt::KeyboardModifiers()
                               << false;
        QTest::newRow("left and right")
            << (Qt::LeftButton | Qt::RightButton) << Qt::KeyboardModifiers() << false;
        QTest::newRow("left and middle")
            << (Qt::LeftButton | Qt::MiddleButton) << Qt::KeyboardModifiers() << false;
        QTest::newRow("shift") << Qt::MouseButtons(Qt::LeftButton)
                               << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("ctrl") << Qt::MouseButtons(Qt::LeftButton)
                              << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        QTest::newRow("alt") << Qt::MouseButtons(Qt::LeftButton)
                             << Qt::KeyboardModifiers(Qt::AltModifier) << false;
        QTest::newRow("no button") << Qt::MouseButtons() << Qt::KeyboardModifiers() << false;
    }
    void dragRule() {
        QFETCH(Qt::MouseButtons, buttons);
        QFETCH(Qt::KeyboardModifiers, keys);
        QFETCH(bool, moves);
        const QPoint start = m_form->pos();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 200), QPointF(30, 200),
                          Qt::RightButton, Qt::RightButton, {});
        m_form->Image1MouseDown(&press);
        QCOMPARE(m_form->DragStartX, 30);
        QCOMPARE(m_form->DragStartY, 200);
        QMouseEvent move(QEvent::MouseMove, QPointF(70, 225),
                         QPointF(m_form->mapToGlobal(QPoint(70, 225))), Qt::NoButton, buttons,
                         keys);
        m_form->Image1MouseMove(&move);
        QCOMPARE(m_form->pos(), moves ? start + QPoint(40, 25) : start);
    }

    void dragWithTheMouse() {
        const QPoint start = m_form->pos();
        QTest::mousePress(m_form->Image1, Qt::LeftButton, {}, QPoint(20, 200));
        QTest::mouseMove(m_form->Image1, QPoint(50, 215));
        QTRY_COMPARE(m_form->pos(), start + QPoint(30, 15));
        QTest::mouseRelease(m_form->Image1, Qt::LeftButton, {}, QPoint(20, 200));
    }

    void quitWritesAndEnds() {
        QTest::mouseClick(m_form->lb_Ende, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_fixture->settings(), QByteArray("[Language]\r\n1\r\n"));
    }

    void closingOtherwiseWritesNothing() {
        m_form->close();
        QVERIFY(!m_form->isVisible());
        QVERIFY(!QFile::exists(m_fixture->settingsPath()));
    }

private:
    static QPoint spot(QWidget* w) {
        if (w == w->window()->findChild<QWidget*>("Image1")) return {20, 200};
        return {qMin(10, w->width() / 2), qMin(10, w->height() / 2)};
    }
    static void type(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClicks(field, text);
        if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->text(), text);
    }
    // Input through the window, as the platform delivers it: Qt's grabs apply.
    QWindow* window() const { return m_form->windowHandle(); }
    void calculate() { QTest::mouseClick(m_form->lb_Rechnen, Qt::LeftButton, {}, QPoint(50, 10)); }
    QStringList shownResults() const {
        return {m_form->lb_Speicher->text(), m_form->lb_Film->text(), m_form->lb_Bitrate->text()};
    }
    static QColor background(QWidget* w) { return w->palette().color(QPalette::Window); }

    std::unique_ptr<FormFixture> m_fixture;
    TForm1* m_form = nullptr;
};

SKIN_TEST_MAIN(BehaviourTest)
#include "behaviour_test.moc"
