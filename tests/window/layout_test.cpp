// The window as designed: components, places, texts, hints, focus, menu, pictures.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QResource>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include "form_fixture.h"
#include "hint_rule.h"
#include "keyed_picture.h"
#include "see_through_mask.h"
#include "skin_label.h"
#include "skin_test_main.h"
#include "up_down_arrows.h"

namespace {

enum class Sizing { Exact, KeepsLeft, KeepsRight };

QString textOf(const QWidget* w) {
    if (auto label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
    if (auto combo = qobject_cast<const QComboBox*>(w)) return combo->currentText();
    if (auto box = qobject_cast<const QGroupBox*>(w)) return box->title();
    return {};
}

const QColor kClMedGray(160, 160, 164);

}  // namespace

Q_DECLARE_METATYPE(Sizing)

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_fixture = std::make_unique<FormFixture>();
        m_form = m_fixture->start();
    }
    void cleanup() {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        m_fixture.reset();
    }

    void window() {
        QVERIFY(m_form->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(m_form->pos(), QPoint(277, 145));
        QCOMPARE(m_form->size(), QSize(495, 408));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Mirandel"));
        QCOMPARE(m_form->palette().color(QPalette::Window), kClMedGray);
        QCOMPARE(Form1, m_form);
    }

    void components_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<Sizing>("sizing");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* name, const char* parent, QRect place, Sizing sizing,
                            const char* text) {
            QTest::newRow(name) << QString::fromLatin1(parent) << place << sizing
                                << QString::fromUtf8(text);
        };
        const Sizing E = Sizing::Exact, L = Sizing::KeepsLeft, R = Sizing::KeepsRight;
        row("Image1", "TForm1", {0, 0, 497, 409}, E, "");
        row("Shape1", "TForm1", {61, 90, 372, 139}, E, "");
        row("Shape2", "TForm1", {82, 244, 329, 96}, E, "");
        row("Label8", "TForm1", {408, 24, 53, 32}, L, "v" MIRANDEL_VERSION);
        row("Rechnen1", "TForm1", {103, 356, 106, 40}, E, "");
        row("Ende1", "TForm1", {286, 355, 107, 42}, E, "");
        row("Rechnen2", "TForm1", {103, 356, 106, 40}, E, "");
        row("Ende2", "TForm1", {286, 355, 107, 42}, E, "");
        row("World", "TForm1", {440, 352, 41, 41}, E, "");
        row("Label9", "TForm1", {392, 56, 89, 16}, E, "von Orlevin");
        row("lb_Rechnen", "TForm1", {104, 364, 100, 20}, E, "Rechnen");
        row("lb_Ende", "TForm1", {288, 363, 99, 22}, E, "Ende");
        row("GroupBox6", "TForm1", {99, 246, 293, 87}, E, "Ergebnis");
        row("GroupBox3", "TForm1", {77, 93, 170, 57}, E, "Film");
        row("GroupBox1", "TForm1", {253, 93, 161, 84}, E, "Audiospuren");
        row("GroupBox4", "TForm1", {77, 157, 170, 65}, E, "Medium");
        row("GroupBox2", "TForm1", {253, 177, 161, 45}, E, "Zusatzmaterial");
        row("Label2", "GroupBox6", {43, 39, 147, 13}, R, "Belegter Speicher durch Audio:");
        row("lb_Speicher", "GroupBox6", {199, 40, 25, 13}, L, "0 MB");
        row("Label10", "GroupBox6", {29, 63, 161, 13}, R, "Empfohlene Bitrate für neuen Film:");
        row("lb_Bitrate", "GroupBox6", {199, 63, 32, 13}, L, "0 kbps");
        row("Label3", "GroupBox6", {80, 17, 110, 13}, R, "Freier Speicher für Film:");
        row("lb_Film", "GroupBox6", {199, 17, 25, 13}, L, "0 MB");
        row("Label1", "GroupBox3", {26, 25, 33, 13}, R, "Länge:");
        row("Label4", "GroupBox3", {104, 25, 38, 13}, L, "Minuten");
        row("ed_Laenge", "GroupBox3", {65, 21, 33, 21}, E, "0");
        row("Label11", "GroupBox1", {128, 22, 23, 13}, L, "kbps");
        row("Label12", "GroupBox1", {128, 51, 23, 13}, L, "kbps");
        row("Label13", "GroupBox1", {53, 22, 5, 13}, L, "x");
        row("Label14", "GroupBox1", {53, 51, 5, 13}, L, "x");
        row("comb_bps1", "GroupBox1", {64, 19, 57, 21}, E, "0");
        row("comb_bps2", "GroupBox1", {64, 48, 57, 21}, E, "0");
        row("UpDown1", "GroupBox1", {29, 20, 17, 21}, E, "");
        row("UpDown2", "GroupBox1", {29, 49, 17, 21}, E, "");
        row("ed_Anz1", "GroupBox1", {8, 20, 21, 21}, E, "0");
        row("ed_Anz2", "GroupBox1", {8, 49, 21, 21}, E, "0");
        row("Label7", "GroupBox4", {17, 29, 21, 13}, R, "Typ:");
        row("cb_Medium", "GroupBox4", {43, 25, 114, 21}, E, "DVD-R 4,37 GB");
        row("Label5", "GroupBox2", {16, 20, 32, 13}, R, "Größe:");
        row("Label6", "GroupBox2", {97, 20, 16, 13}, L, "MB");
        row("ed_Menu", "GroupBox2", {55, 16, 36, 21}, E, "0");
    }

    void components() {
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(Sizing, sizing);
        QFETCH(QString, text);
        const auto* w = m_form->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(w);
        QCOMPARE(w->parentWidget()->objectName(), parent);
        QCOMPARE(textOf(w), text);
        QCOMPARE(w->y(), place.y());
        QCOMPARE(w->height(), place.height());
        if (sizing != Sizing::KeepsRight) QCOMPARE(w->x(), place.x());
        if (sizing != Sizing::KeepsLeft) QCOMPARE(w->x() + w->width(), place.x() + place.width());
        if (sizing != Sizing::Exact) {
            // Sized to the text: within a few pixels of the designed width.
            QVERIFY2(qAbs(w->width() - place.width()) <= place.width() / 5 + 3,
                     qPrintable(QString::number(w->width())));
        }
    }

    void fieldsAndLists() {
        QCOMPARE(m_form->ed_Laenge->maxLength(), 4);
        QCOMPARE(m_form->ed_Menu->maxLength(), 4);
        QCOMPARE(m_form->ed_Anz1->maxLength(), 1);
        QCOMPARE(m_form->ed_Anz2->maxLength(), 1);
        const QStringList rates = {"224", "384", "448", "768", "1536"};
        for (QComboBox* box : {m_form->comb_bps1, m_form->comb_bps2}) {
            QVERIFY(box->isEditable());
            QCOMPARE(box->lineEdit()->maxLength(), 4);
            QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
            QStringList items;
            for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
            QCOMPARE(items, rates);
        }
        QVERIFY(!m_form->cb_Medium->isEditable());
        QCOMPARE(m_form->cb_Medium->currentIndex(), 0);
        QCOMPARE(m_form->cb_Medium->count(), 4);
        QCOMPARE(m_form->cb_Medium->itemText(3), QStringLiteral("CD-R 650 MB"));
        QVERIFY(m_form->Rechnen2->isHidden());
        QVERIFY(m_form->Ende2->isHidden());
        QVERIFY(m_form->Deutsch1->isChecked());
        QVERIFY(!m_form->English1->isChecked());
        QCOMPARE(m_form->PopupMenu1->actions(),
                 (QList<QAction*>{m_form->Deutsch1, m_form->English1}));
    }

    // Later components cover earlier ones; the text labels lie on their pictures.
    void stacking_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("topmost");
        QTest::newRow("bare background") << QPoint(20, 200) << "Image1";
        QTest::newRow("shape corner outside its curve") << QPoint(61, 90) << "Shape1";
        QTest::newRow("button picture's key pixel") << QPoint(103, 356) << "Rechnen1";
        QTest::newRow("label on its picture") << QPoint(150, 370) << "lb_Rechnen";
        QTest::newRow("quit label") << QPoint(330, 370) << "lb_Ende";
        QTest::newRow("globe") << QPoint(441, 353) << "World";
        QTest::newRow("empty part of the credit line") << QPoint(393, 57) << "Label9";
        QTest::newRow("group box over a shape") << QPoint(100, 140) << "GroupBox3";
        QTest::newRow("label in a group box") << QPoint(99 + 200, 246 + 42) << "lb_Speicher";
    }
    void stacking() {
        QFETCH(QPoint, at);
        QFETCH(QString, topmost);
        QWidget* hit = m_form->childAt(at);
        QVERIFY(hit);
        QCOMPARE(hit->objectName(), topmost);
    }

    void pressedFaceStaysUnderLabel() {
        m_form->Rechnen2->show();
        QCOMPARE(m_form->childAt(150, 370), m_form->lb_Rechnen);
        QCOMPARE(m_form->childAt(105, 357), m_form->Rechnen2);
    }

    void hints_data() {
        QTest::addColumn<QString>("expected");
        const QString gb6 =
            QStringLiteral("Die durchschnittliche Bitrate, mit der der Film transkodiert");
        const QString label2 = QString::fromUtf8(
            "Dieses Feld gibt an, wieviel Platz die\rTonspuren auf dem Datenträger verbrauchen.");
        const QString label10 =
            gb6 + QString::fromUtf8("\rwerden muss, damit er auf den Datenträger passt.");
        QTest::newRow("Label2") << gb6;
        QTest::newRow("Label3") << gb6;
        QTest::newRow("Label10") << gb6;
        QTest::newRow("lb_Film") << gb6;
        QTest::newRow("lb_Speicher") << label2;
        QTest::newRow("lb_Bitrate") << label10;
        QTest::newRow("GroupBox6") << QString();
        QTest::newRow("Image1") << QString();
        QTest::newRow("Shape1") << QString();
        QTest::newRow("Rechnen1") << QString();
        QTest::newRow("Label1") << QString();
        QTest::newRow("UpDown1") << QString();
        QTest::newRow("World") << QStringLiteral("Zur Mirandel-Homepage");
        QTest::newRow("lb_Ende") << QStringLiteral("Beendet das Programm");
        QTest::newRow("ed_Laenge")
            << QString::fromUtf8("Geben Sie hier die Länge des Originalfilms in Minuten ein.");
        QTest::newRow("cb_Medium") << QString::fromUtf8(
            "Wählen Sie bitte, ob Sie den fertigen Film auf\r"
            "eine DVD oder einen CD-Rohling brennen möchten.");
        QTest::newRow("comb_bps2")
            << QString::fromUtf8("Wählen Sie eine Bitrate oder geben Sie eine eigene ein.");
    }
    // The designed texts, as a start that applies no language leaves them.
    void hints() {
        QFETCH(QString, expected);
        m_fixture->writeSettings("[Language]\r\n0\r\n");
        m_form = m_fixture->start();
        QCOMPARE(hintFor(m_form->findChild<QWidget*>(QTest::currentDataTag())), expected);
    }

    void tabOrderAndFirstFocus() {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        QCOMPARE(QApplication::focusWidget(), m_form->ed_Laenge);
        const QList<QWidget*> chain = {m_form->ed_Anz1,   m_form->comb_bps1, m_form->ed_Anz2,
                                       m_form->comb_bps2, m_form->cb_Medium, m_form->ed_Menu,
                                       m_form->ed_Laenge};
        for (QWidget* next : chain) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus == next || focus->parentWidget() == next);
        }
        QCOMPARE(m_form->UpDown1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(m_form->UpDown2->focusPolicy(), Qt::NoFocus);
    }

    void menuOpensOnBareBackgroundOnly_data() {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("opens");
        QTest::newRow("background") << "Image1" << QPoint(20, 200) << true;
        QTest::newRow("shape corner") << "Shape1" << QPoint(1, 1) << false;
        QTest::newRow("shape") << "Shape2" << QPoint(5, 50) << false;
        QTest::newRow("version label") << "Label8" << QPoint(50, 2) << false;
        QTest::newRow("button picture") << "Rechnen1" << QPoint(0, 0) << false;
        QTest::newRow("calculate label") << "lb_Rechnen" << QPoint(50, 10) << false;
        QTest::newRow("globe") << "World" << QPoint(1, 1) << false;
        QTest::newRow("group box") << "GroupBox4" << QPoint(3, 40) << false;
        QTest::newRow("label in group box") << "Label4" << QPoint(2, 2) << false;
    }
    void menuOpensOnBareBackgroundOnly() {
        QFETCH(QString, component);
        QFETCH(QPoint, at);
        QFETCH(bool, opens);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        auto* w = m_form->findChild<QWidget*>(component);
        QTest::mouseClick(w, Qt::RightButton, {}, at);
        QCOMPARE(m_form->PopupMenu1->isVisible(), opens);
        if (opens) QVERIFY(m_form->Deutsch1->isChecked());
    }

    void editFieldShowsItsOwnMenu() {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                m_form->ed_Laenge->mapToGlobal(QPoint(5, 5)));
        QTimer::singleShot(0, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        QVERIFY(QApplication::sendEvent(m_form->ed_Laenge, &event));
        QVERIFY(!m_form->PopupMenu1->isVisible());
    }

    void pictures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("key");
        QTest::newRow("background") << "background.bmp" << QSize(500, 409) << QColor(120, 120, 120);
        QTest::newRow("button") << "button.bmp" << QSize(109, 37) << QColor(0, 0, 0);
        QTest::newRow("pressed") << "button_pressed.bmp" << QSize(109, 37) << QColor(0, 0, 0);
        QTest::newRow("globe") << "globe.bmp" << QSize(40, 40) << QColor(128, 128, 128);
    }
    void pictures() {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(QColor, key);
        QFile bmp(QStringLiteral(RESOURCES_DIR "/") + file);
        QVERIFY(bmp.open(QIODevice::ReadOnly));
        const QByteArray bytes = bmp.readAll();
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));  // bits
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 30), quint32(0));   // uncompressed
        const QImage image = QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), size);
        QCOMPARE(image.pixelColor(0, size.height() - 1), key);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == kClMedGray) QFAIL("the see-through colour is drawn");
            }
        }
    }

    // The rounded panel fills columns 0 to 493 and rows 3 to 404; the rest is key.
    void backgroundPanelExtent() {
        const QImage image(QStringLiteral(RESOURCES_DIR "/background.bmp"));
        const QColor key(120, 120, 120);
        int left = 500, right = -1, top = 409, bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == key) continue;
                left = qMin(left, x), right = qMax(right, x);
                top = qMin(top, y), bottom = qMax(bottom, y);
            }
        }
        QCOMPARE(QRect(QPoint(left, top), QPoint(right, bottom)),
                 QRect(QPoint(0, 3), QPoint(493, 404)));
        QCOMPARE(image.pixelColor(0, 3), key);  // a rounded corner
        QCOMPARE(image.pixelColor(247, 200) == key, false);
    }

    // The built-in pictures come keyed: they are drawn from the resources where they
    // lie, not decoded into memory of their own.
    void picturesAreDrawnFromTheResources() {
        for (const KeyedPicture* picture : m_form->findChildren<KeyedPicture*>()) {
            const QResource resource(picture->picture());
            const auto* bits = picture->image().constBits();
            QVERIFY2(resource.isValid() && bits >= resource.data() &&
                         bits < resource.data() + resource.size(),
                     qPrintable(picture->objectName()));
            QCOMPARE(picture->image().pixel(0, picture->image().height() - 1),
                     picture->keyColour().rgb() & 0x00ffffffu);
        }
    }

    // Built from the pictures, the mask clears exactly what a rendering of the whole
    // window leaves in the key colour.
    void maskMatchesTheRenderedWindow() {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        const QRegion mask = m_form->mask();
        m_form->clearMask();
        QImage rendered(m_form->size(), QImage::Format_RGB32);
        rendered.fill(kClMedGray);
        m_form->render(&rendered);
        QCOMPARE(mask, seeThroughMask(rendered, kClMedGray));
    }

private:
    std::unique_ptr<FormFixture> m_fixture;
    TForm1* m_form = nullptr;
};

SKIN_TEST_MAIN(LayoutTest)
#include "layout_test.moc"
