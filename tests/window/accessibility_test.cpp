// The window without a mouse: its keys, and what assistive technology reads and
// does through the accessibility interfaces (the same ones AT-SPI serves).
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "errorbox.h"
#include "form_fixture.h"
#include "keyed_picture.h"
#include "skin_accessibility.h"
#include "skin_label.h"
#include "skin_test_main.h"

namespace {

QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Every interface below the window, as a screen reader walks the tree.
QList<QAccessibleInterface*> walk(QAccessibleInterface* iface) {
    QList<QAccessibleInterface*> all{iface};
    for (int i = 0; i < iface->childCount(); ++i) all << walk(iface->child(i));
    return all;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_fixture = std::make_unique<FormFixture>();
        m_form = m_fixture->start();
        // What reaches a screen reader through the notification: the platform's
        // side of it shows only in the transcripts of the end-to-end tests.
        m_heard.clear();
        connect(
            m_form->findChild<Announcer*>(), &Announcer::announced, this,
            [this](const QString& title, const QString& text) { m_heard << title + '|' + text; });
        m_form->show();
        QApplication::setActiveWindow(m_form);
        QVERIFY(QTest::qWaitForWindowActive(m_form));
    }
    void cleanup() {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        m_fixture.reset();
    }

    // Return and keypad Enter in each field calculate, and leave the field as it was.
    void returnCalculatesInEveryField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        for (const char* field : {"ed_Laenge", "ed_Anz1", "comb_bps1", "ed_Anz2", "comb_bps2",
                                  "cb_Medium", "ed_Menu"}) {
            QTest::addRow("%s Return", field) << field << int(Qt::Key_Return);
            QTest::addRow("%s Enter", field) << field << int(Qt::Key_Enter);
        }
    }
    void returnCalculatesInEveryField() {
        QFETCH(QString, field);
        QFETCH(int, key);
        m_form->ed_Laenge->setText(QStringLiteral("90"));
        m_form->ed_Anz1->setText(QStringLiteral("1"));
        m_form->comb_bps1->setEditText(QStringLiteral("448"));
        auto* widget = m_form->findChild<QWidget*>(field);
        widget->setFocus();
        QCOMPARE(QApplication::focusWidget(), widget);
        const int items = m_form->comb_bps1->count() + m_form->comb_bps2->count();
        const QString before = fieldText(widget);
        const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(widget, Qt::Key(key), modifiers);
        QCOMPARE(m_form->lb_Film->text(), QStringLiteral("4179.6 MB"));
        QCOMPARE(m_form->lb_Bitrate->text(), QStringLiteral("6341 kbps"));
        QVERIFY(!m_form->Rechnen2->isVisible());
        QCOMPARE(fieldText(widget), before);
        QCOMPARE(m_form->comb_bps1->count() + m_form->comb_bps2->count(), items);
        // Once per key, not again on the way up through the parents.
        QCOMPARE(m_heard.size(), 1);
    }

    // From the first keystroke: the running time's 0 is selected, so it is
    // replaced; the first Down in a bitrate box picks the first entry.
    void theFirstKeysDoWhatTheySay() {
        QCOMPARE(QApplication::focusWidget(), m_form->ed_Laenge);
        QTest::keyClicks(m_form->ed_Laenge, QStringLiteral("$5A"));
        QCOMPARE(m_form->ed_Laenge->text(), QStringLiteral("$5A"));
        QCOMPARE(m_form->comb_bps1->currentText(), QStringLiteral("0"));
        m_form->comb_bps1->setFocus();
        QTest::keyClick(m_form->comb_bps1, Qt::Key_Down);
        QCOMPARE(m_form->comb_bps1->currentText(), QStringLiteral("224"));
    }

    // An X server without a window manager gives the window the keys but never
    // makes it active.
    void returnCalculatesWhileTheWindowIsNotActive() {
        m_form->ed_Laenge->setText(QStringLiteral("90"));
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(!m_form->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), nullptr);
        QCOMPARE(m_form->focusWidget(), m_form->ed_Laenge);
        QTest::keyClick(m_form->ed_Laenge, Qt::Key_Return);
        QCOMPARE(m_form->lb_Film->text(), QStringLiteral("4474.9 MB"));
    }

    void otherKeysInFieldsStillDoTheirWork() {
        m_form->ed_Anz1->setFocus();
        QTest::keyClick(m_form->ed_Anz1, Qt::Key_Up);
        QTest::keyClick(m_form->ed_Anz1, Qt::Key_Up);
        QCOMPARE(m_form->ed_Anz1->text(), QStringLiteral("2"));
        QTest::keyClick(m_form->ed_Anz1, Qt::Key_Down);
        QCOMPARE(m_form->ed_Anz1->text(), QStringLiteral("1"));
        m_form->ed_Laenge->setFocus();
        m_form->ed_Laenge->selectAll();
        QTest::keyClicks(m_form->ed_Laenge, QStringLiteral("75"));
        QCOMPARE(m_form->ed_Laenge->text(), QStringLiteral("75"));
        QCOMPARE(m_form->lb_Film->text(), QStringLiteral("0 MB"));  // nothing calculated
    }

    // A count stepped by key and a disc type chosen by key are spoken, since a
    // screen reader says nothing of them itself.
    void steppedValuesAreAnnounced() {
        m_form->ed_Anz2->setFocus();
        QTest::keyClick(m_form->ed_Anz2, Qt::Key_Up);
        QTRY_COMPARE(m_heard.size(), 1);
        QCOMPARE(m_heard.last(), QStringLiteral("Zweite Audiogruppe: Anzahl der Spuren|1"));
        m_form->cb_Medium->setFocus();
        QTest::keyClick(m_form->cb_Medium, Qt::Key_Down);
        QCOMPARE(m_heard.size(), 2);
        QCOMPARE(m_heard.last(), QStringLiteral("Medientyp|CD-R 800 MB"));
        QCOMPARE(m_form->Label7->accessibleName(), QStringLiteral("Medientyp: CD-R 800 MB"));
    }

    void resultsAreAnnouncedWithTheirCaptions_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("bitrate");
        QTest::addColumn<int>("disc");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("fits")
            << 1 << "1"
            << "448" << 0
            << "Ergebnis|Freier Speicher für Film: 4179.6 MB, Belegter Speicher "
               "durch Audio: 295.3 MB, Empfohlene Bitrate für neuen Film: 6341 kbps";
        // The red is heard too.
        QTest::newRow("over-full, English")
            << 2 << "2"
            << "1536" << 3
            << "Result|The movie does not fit on the disc. Free space for movie: -1375.0 MB, "
               "Used space by audio: 2025.0 MB, Recommended bitrate for new movie: Forget it...";
        QTest::newRow("over-full, no language in force")
            << 0 << "2"
            << "1536" << 3
            << "Ergebnis|Der Film passt nicht auf den Datenträger. Freier Speicher für Film: "
               "-1375.0 MB, Belegter Speicher durch Audio: 2025.0 MB, Empfohlene Bitrate für "
               "neuen Film: -2086 kbps";
    }
    void resultsAreAnnouncedWithTheirCaptions() {
        QFETCH(int, language);
        QFETCH(QString, count);
        QFETCH(QString, bitrate);
        QFETCH(int, disc);
        QFETCH(QString, spoken);
        if (language == 2) m_form->English1Click();
        if (language == 0) Language = 0;  // the number stays, in red
        m_form->ed_Laenge->setText(QStringLiteral("90"));
        m_form->ed_Anz1->setText(count);
        m_form->comb_bps1->setEditText(bitrate);
        m_form->cb_Medium->setCurrentIndex(disc);
        m_form->ed_Menu->setFocus();
        QTest::keyClick(m_form->ed_Menu, Qt::Key_Return);
        QCOMPARE(m_heard.size(), 1);
        QCOMPARE(m_heard.first(), spoken);
    }

    void ctrlQDoesWhatQuitDoes() {
        m_form->ed_Anz1->setFocus();
        QTest::keyClick(m_form->ed_Anz1, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_fixture->settings(), QByteArray("[Language]\r\n1\r\n"));
        QCOMPARE(m_form->ed_Anz1->text(), QStringLiteral("0"));
    }

    void ctrlQThatCannotWriteShowsTheErrorAndStays() {
        QVERIFY(QDir(m_fixture->folder()).mkdir(QStringLiteral("Mirandel.ini")));
        m_form->ed_Laenge->setFocus();
        QTest::keyClick(m_form->ed_Laenge, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(m_fixture->messages().size(), 1);
        QVERIFY(m_form->isVisible());
    }

    void f1OpensTheHomePage() {
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
        m_form->ed_Menu->setFocus();
        QTest::keyClick(m_form->ed_Menu, Qt::Key_F1);
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl(QString::fromLatin1(kHomePage))});
    }

    void f10OpensTheLanguageMenuForTheKeyboard() {
        m_form->comb_bps2->setFocus();
        QTest::keyClick(m_form->comb_bps2, Qt::Key_F10);
        QTRY_VERIFY(m_form->PopupMenu1->isVisible());
        QCOMPARE(m_form->PopupMenu1->activeAction(), m_form->Deutsch1);
        QVERIFY(m_form->rect().contains(m_form->mapFromGlobal(m_form->PopupMenu1->pos())));
        QTest::keyClick(m_form->PopupMenu1, Qt::Key_Down);
        QTest::keyClick(m_form->PopupMenu1, Qt::Key_Return);
        QTRY_VERIFY(!m_form->PopupMenu1->isVisible());
        QCOMPARE(Language, 2);
        QCOMPARE(m_form->lb_Rechnen->text(), QStringLiteral("Calculate"));
        QCOMPARE(m_form->comb_bps2->currentText(), QStringLiteral("0"));  // F10 typed nothing
    }

    // Background, shapes, button faces and the arrows are not there for a screen reader.
    void decorationsAreLeftOut() {
        const QList<QAccessibleInterface*> tree = walk(accessible(m_form));
        QList<QObject*> objects;
        for (QAccessibleInterface* iface : tree) objects << iface->object();
        for (QWidget* face : std::initializer_list<QWidget*>{
                 m_form->Image1, m_form->Shape1, m_form->Shape2, m_form->Rechnen1, m_form->Rechnen2,
                 m_form->Ende1, m_form->Ende2, m_form->UpDown1, m_form->UpDown2}) {
            QVERIFY2(!objects.contains(face), qPrintable(face->objectName()));
        }
        for (QWidget* kept :
             std::initializer_list<QWidget*>{m_form->ed_Anz1, m_form->cb_Medium, m_form->lb_Rechnen,
                                             m_form->World, m_form->lb_Bitrate, m_form->Label9}) {
            QVERIFY2(objects.contains(kept), qPrintable(kept->objectName()));
        }
        for (QAccessibleInterface* iface : tree) {
            if (QAccessibleInterface* parent = iface->parent(); parent && iface != tree.first())
                QVERIFY(parent->indexOfChild(iface) >= 0);
        }
    }

    // Each input has a name of its own with its unit, in both languages; its label
    // says the same, since a screen reader prefers the label.
    void namesAreDistinctInBothLanguages() {
        const QList<QWidget*> inputs = {m_form->ed_Laenge, m_form->ed_Anz1,   m_form->comb_bps1,
                                        m_form->ed_Anz2,   m_form->comb_bps2, m_form->cb_Medium,
                                        m_form->ed_Menu};
        const QStringList german = {"Länge in Minuten",
                                    "Erste Audiogruppe: Anzahl der Spuren",
                                    "Erste Audiogruppe: Bitrate in kbps",
                                    "Zweite Audiogruppe: Anzahl der Spuren",
                                    "Zweite Audiogruppe: Bitrate in kbps",
                                    "Medientyp",
                                    "Größe des Zusatzmaterials in MB"};
        for (int language : {2, 1}) {
            language == 2 ? m_form->English1Click() : m_form->Deutsch1Click();
            QStringList names;
            for (QWidget* input : inputs) {
                const auto labels = accessible(input)->relations(QAccessible::Label);
                QString spoken = input->accessibleName();
                for (const auto& [label, relation] : labels) {
                    if (label->role() == QAccessible::StaticText)
                        spoken = label->text(QAccessible::Name);
                }
                // The disc type's label adds the disc chosen, since no value is read.
                if (input == m_form->cb_Medium)
                    QCOMPARE(spoken,
                             input->accessibleName() + ": " + m_form->cb_Medium->currentText());
                else
                    QCOMPARE(spoken, input->accessibleName());
                spoken = input->accessibleName();
                names << spoken;
            }
            QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), inputs.size());
            if (language == 1) QCOMPARE(names, german);
            if (language == 2) QCOMPARE(names.first(), QStringLiteral("Length in minutes"));
        }
    }

    // What a screen reader names as the key of each press: the key that does the same.
    void pressesNameTheirKeys_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("key");
        QTest::newRow("Calculate") << "lb_Rechnen"
                                   << "Return";
        QTest::newRow("Quit") << "lb_Ende"
                              << "Ctrl+Q";
        QTest::newRow("globe") << "World"
                               << "F1";
    }
    void pressesNameTheirKeys() {
        QFETCH(QString, widget);
        QFETCH(QString, key);
        QAccessibleInterface* iface = accessible(m_form->findChild<QWidget*>(widget));
        QCOMPARE(iface->actionInterface()->keyBindingsForAction(
                     QAccessibleActionInterface::pressAction()),
                 QStringList{key});
    }

    void calculateAndQuitArePushButtons() {
        QAccessibleInterface* calculate = accessible(m_form->lb_Rechnen);
        QCOMPARE(calculate->role(), QAccessible::Button);
        QCOMPARE(calculate->text(QAccessible::Name), QStringLiteral("Rechnen"));
        m_form->ed_Laenge->setText(QStringLiteral("90"));
        calculate->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(m_form->lb_Film->text(), QStringLiteral("4474.9 MB"));

        QAccessibleInterface* globe = accessible(m_form->World);
        QCOMPARE(globe->role(), QAccessible::Link);
        QCOMPARE(globe->text(QAccessible::Name), QStringLiteral("Mirandel-Homepage"));
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
        globe->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(recorder.opened.size(), 1);
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

        QAccessibleInterface* quit = accessible(m_form->lb_Ende);
        QCOMPARE(quit->role(), QAccessible::Button);
        QCOMPARE(quit->actionInterface()->keyBindingsForAction(
                     QAccessibleActionInterface::pressAction()),
                 QStringList{"Ctrl+Q"});
        quit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!m_form->isVisible());
        QCOMPARE(m_fixture->settings(), QByteArray("[Language]\r\n1\r\n"));
    }

    // The screen reader's call returns before Quit runs, so the error box that
    // Quit may open never waits inside that call; the box is the window's.
    void pressReturnsBeforeTheErrorBox() {
        QVERIFY(QDir(m_fixture->folder()).mkdir(QStringLiteral("Mirandel.ini")));
        setErrorDisplay({});  // the real box
        bool returned = false;
        bool returnedFirst = false;
        QWidget* boxParent = nullptr;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                returnedFirst = returned;
                boxParent = box->parentWidget();
                box->accept();
                poll.stop();
            }
        });
        poll.start(10);
        accessible(m_form->lb_Ende)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        returned = true;
        QTRY_COMPARE(boxParent, static_cast<QWidget*>(m_form));
        QVERIFY(returnedFirst);
        QVERIFY(m_form->isVisible());
    }

    void resultsAreLabelledByTheirCaptions() {
        const QList<QPair<SkinLabel*, SkinLabel*>> pairs = {{m_form->Label3, m_form->lb_Film},
                                                            {m_form->Label2, m_form->lb_Speicher},
                                                            {m_form->Label10, m_form->lb_Bitrate}};
        for (const auto& [caption, value] : pairs) {
            bool labelled = false;
            for (const auto& [label, relation] : accessible(value)->relations(QAccessible::Label))
                labelled |= label->object() == caption;
            QVERIFY2(labelled, qPrintable(value->objectName()));
            bool labels = false;
            for (const auto& [target, relation] :
                 accessible(caption)->relations(QAccessible::Labelled))
                labels |= target->object() == value;
            QVERIFY2(labels, qPrintable(caption->objectName()));
        }
    }

    // Also when the settings file cannot be read and the designed texts stay.
    void namesWithoutALanguageApplied() {
        QVERIFY(m_fixture->putSocket());
        m_form = m_fixture->start();
        QCOMPARE(Language, 0);
        QCOMPARE(m_fixture->messages().size(), 1);
        QCOMPARE(m_form->ed_Anz2->accessibleName(),
                 QStringLiteral("Zweite Audiogruppe: Anzahl der Spuren"));
        QCOMPARE(m_form->Label1->accessibleName(), QStringLiteral("Länge in Minuten"));
        QVERIFY(!nameless(m_form->cb_Medium).isEmpty());
        QVERIFY(!nameless(m_form->cb_Medium).contains(u'\r'));
    }

    // A hint's line breaks are spaces for a screen reader; the hint window keeps them.
    void hintsAreReadableText() {
        for (int language : {1, 2}) {
            language == 2 ? m_form->English1Click() : m_form->Deutsch1Click();
            QVERIFY(m_form->ed_Menu->toolTip().contains(u'\r'));
            const QString description = nameless(m_form->ed_Menu);
            QVERIFY(!description.contains(u'\r') && !description.contains(u'\n'));
            QCOMPARE(description, QString(m_form->ed_Menu->toolTip()).replace(u'\r', u' '));
            // A result shows its caption's hint; a component without hints has none.
            QCOMPARE(nameless(m_form->lb_Bitrate),
                     QString(m_form->Label10->toolTip()).replace(u'\r', u' '));
            QCOMPARE(nameless(m_form->GroupBox6), QString());
        }
    }

private:
    static QString nameless(QWidget* w) { return accessible(w)->text(QAccessible::Description); }
    static QString fieldText(QWidget* w) {
        if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
        return static_cast<QComboBox*>(w)->currentText();
    }

    QStringList m_heard;
    std::unique_ptr<FormFixture> m_fixture;
    TForm1* m_form = nullptr;
};

SKIN_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
