// German and English, and the settings file that remembers the choice.
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>

#include "containers.h"
#include "errorbox.h"
#include "form_fixture.h"
#include "formtexts.h"
#include "keyed_picture.h"
#include "skin_label.h"
#include "skin_test_main.h"
#include "sprachen.h"

namespace {

// Everything a language may change, to compare before and after.
QStringList snapshotOf(const TForm1* form) {
    QStringList all;
    for (const QWidget* w : form->findChildren<QWidget*>()) {
        QString text;
        if (auto label = qobject_cast<const QLabel*>(w)) text = label->text();
        if (auto box = qobject_cast<const QGroupBox*>(w)) text = box->title();
        all << w->objectName() + '|' + text + '|' + w->toolTip();
    }
    all << QString::number(form->Deutsch1->isChecked()) +
               QString::number(form->English1->isChecked());
    return all;
}

QString hintText(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<FormFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void captions_data() {
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        const auto row = [](const char* name, const char* de, const char* en) {
            QTest::newRow(name) << QString::fromUtf8(de) << QString::fromUtf8(en);
        };
        row("Label9", "von Orlevin", "by Orlevin");
        row("GroupBox3", "Film", "Movie");
        row("Label1", "Länge:", "Length:");
        row("Label4", "Minuten", "Minutes");
        row("GroupBox1", "Audiospuren", "Audio tracks");
        row("GroupBox4", "Medium", "Media");
        row("Label7", "Typ:", "Type:");
        row("GroupBox2", "Zusatzmaterial", "Features");
        row("Label5", "Größe:", "Size:");
        row("GroupBox6", "Ergebnis", "Result");
        row("Label3", "Freier Speicher für Film:", "Free space for movie:");
        row("Label2", "Belegter Speicher durch Audio:", "Used space by audio:");
        row("Label10", "Empfohlene Bitrate für neuen Film:", "Recommended bitrate for new movie:");
        row("lb_Rechnen", "Rechnen", "Calculate");
        row("lb_Ende", "Ende", "Quit");
    }
    void captions() {
        QFETCH(QString, german);
        QFETCH(QString, english);
        TForm1* form = m_fixture->start();
        const auto caption = [&] {
            QWidget* w = form->findChild<QWidget*>(QTest::currentDataTag());
            if (auto box = qobject_cast<QGroupBox*>(w)) return box->title();
            return qobject_cast<QLabel*>(w)->text();
        };
        QCOMPARE(caption(), german);
        form->English1->trigger();
        QCOMPARE(caption(), english);
        form->Deutsch1->trigger();
        QCOMPARE(caption(), german);
    }

    void hints_data() {
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        const QString free = hintText(
            "Dieses Feld gibt die Datenmenge an, die von der Ursprungsgröße\r"
            "des Rohlings abzüglich Tonspuren und Zusatzmaterial für die\rFilmdaten übrig ist.");
        const QString used = hintText(
            "Dieses Feld gibt an, wieviel Platz die\rTonspuren auf dem Datenträger verbrauchen.");
        const QString rate = hintText(
            "Die durchschnittliche Bitrate, mit der der Film transkodiert\r"
            "werden muss, damit er auf den Datenträger passt.");
        const QString count =
            hintText("Geben Sie hier die Anzahl von Tonspuren einer bestimmten Bitrate an.");
        const QString countEn = hintText("Choose the numer of tracks with the same bitrate.");
        const QString box = hintText("Wählen Sie eine Bitrate oder geben Sie eine eigene ein.");
        const QString boxEn = hintText("Choose a bitrate or enter your own.");
        QTest::newRow("ed_Laenge")
            << hintText("Geben Sie hier die Länge des Originalfilms in Minuten ein.")
            << hintText("Enter the length of the original movie.");
        QTest::newRow("cb_Medium")
            << hintText(
                   "Wählen Sie bitte, ob Sie den fertigen Film auf\r"
                   "eine DVD oder einen CD-Rohling brennen möchten.")
            << hintText("Choose the media type you want to use for the movie");
        QTest::newRow("ed_Menu") << hintText(
                                        "Geben Sie hier die Größe des Materials an, dass\r"
                                        "sie zusätzlich zum Hauptfilm behalten möchten.\r"
                                        "Das sind z.B. Menüs, Daten oder Bonusmaterial.")
                                 << hintText(
                                        "Enter the size of features you\rwant to keep on the disc\r"
                                        "(e.g. menu, data oder bonus material).");
        QTest::newRow("lb_Rechnen")
            << hintText("Startet die Berechnung") << hintText("Start the calculation");
        QTest::newRow("lb_Ende") << hintText("Beendet das Programm")
                                 << hintText("Quit the program");
        QTest::newRow("Label3") << free << hintText("Free space on media for the movie pictures");
        QTest::newRow("lb_Film") << free << hintText("Free space on media for the movie pictures");
        QTest::newRow("Label2") << used << hintText("The space used by audio tracks");
        QTest::newRow("lb_Speicher") << used << hintText("The space used by audio tracks");
        QTest::newRow("Label10")
            << rate << hintText("The average bitrate letting the\rmovie fit on the whole media.");
        QTest::newRow("lb_Bitrate")
            << rate << hintText("The average bitrate letting the\rmovie fit on the whole media.");
        QTest::newRow("World") << hintText("Zur Mirandel-Homepage")
                               << hintText("Visit the Mirandel homepage");
        QTest::newRow("ed_Anz1") << count << countEn;
        QTest::newRow("ed_Anz2") << count << countEn;
        QTest::newRow("comb_bps1") << box << boxEn;
        QTest::newRow("comb_bps2") << box << boxEn;
    }
    void hints() {
        QFETCH(QString, german);
        QFETCH(QString, english);
        TForm1* form = m_fixture->start();
        QWidget* w = form->findChild<QWidget*>(QTest::currentDataTag());
        QCOMPARE(w->toolTip(), german);
        form->English1->trigger();
        QCOMPARE(w->toolTip(), english);
        form->Deutsch1->trigger();
        QCOMPARE(w->toolTip(), german);
    }

    void checkMarksFollowTheChoice() {
        TForm1* form = m_fixture->start();
        form->English1->trigger();
        QCOMPARE(Language, 2);
        QVERIFY(form->English1->isChecked() && !form->Deutsch1->isChecked());
        form->English1->trigger();  // already checked: stays checked
        QVERIFY(form->English1->isChecked() && !form->Deutsch1->isChecked());
        form->Deutsch1->trigger();
        QCOMPARE(Language, 1);
        QVERIFY(form->Deutsch1->isChecked() && !form->English1->isChecked());
        form->Deutsch1->trigger();
        QVERIFY(form->Deutsch1->isChecked() && !form->English1->isChecked());
    }

    void refusalIsTranslatedAndNumbersStay() {
        TForm1* form = m_fixture->start();
        form->ed_Laenge->setText("90");
        form->ed_Anz1->setText("2");
        form->comb_bps1->setEditText("1536");
        form->cb_Medium->setCurrentIndex(3);
        form->lb_RechnenMouseUp();
        QCOMPARE(form->lb_Bitrate->text(), QStringLiteral("Vergiss es..."));
        form->English1->trigger();
        QCOMPARE(form->lb_Bitrate->text(), QStringLiteral("Forget it..."));
        QCOMPARE(form->lb_Bitrate->palette().color(QPalette::Window), QColor(255, 0, 0));
        QCOMPARE(form->lb_Film->text(), QStringLiteral("-1375.0 MB"));
        form->Deutsch1->trigger();
        QCOMPARE(form->lb_Bitrate->text(), QStringLiteral("Vergiss es..."));
        QCOMPARE(form->lb_Bitrate->palette().color(QPalette::Window), QColor(255, 0, 0));

        form->cb_Medium->setCurrentIndex(0);
        form->lb_RechnenMouseUp();
        const QString number = form->lb_Bitrate->text();
        form->English1->trigger();
        QCOMPARE(form->lb_Bitrate->text(), number);
    }

    // The dialog that opens a film speaks the language in force, German with none.
    void filmDialogFollowsTheLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        const QString films = '(' + filmFilePatterns() + ')';
        const QString de = QString::fromUtf8("Film öffnen"), en = "Open a film";
        const QString deFilter = "Filme " + films + ";;Alle Dateien (*)";
        QTest::newRow("German") << 1 << de << deFilter;
        QTest::newRow("English") << 2 << en << "Films " + films + ";;All files (*)";
        QTest::newRow("none") << 0 << de << deFilter;
        QTest::newRow("three") << 3 << de << deFilter;
    }
    void filmDialogFollowsTheLanguage() {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        Language = language;
        const FilmDialogTexts texts = filmDialogTexts();
        QCOMPARE(texts.title, title);
        QCOMPARE(texts.filter, filter);
    }

    // Qt's own texts (a field's edit menu, the film dialog) speak the window's
    // language: German while none is in force, then the one chosen.
    void qtsOwnTextsFollowTheLanguage() {
        m_fixture->writeSettings("[Language]\r\n3\r\n");  // names no language
        TForm1* form = m_fixture->start();
        const auto firstOfEditMenu = [form] {
            const std::unique_ptr<QMenu> menu(form->ed_Laenge->createStandardContextMenu());
            return menu->actions().first()->text();
        };
        const auto dialogLabel = [form] {
            QFileDialog dialog(form);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            return dialog.findChild<QLabel*>("lookInLabel")->text();
        };
        QCOMPARE(Language, 3);
        QCOMPARE(firstOfEditMenu(), QString::fromUtf8("&Rückgängig\tStrg+Z"));
        form->English1Click();
        QCOMPARE(firstOfEditMenu(), QStringLiteral("&Undo\tCtrl+Z"));
        QCOMPARE(dialogLabel(), QStringLiteral("Look in:"));
        form->Deutsch1Click();
        QCOMPARE(firstOfEditMenu(), QString::fromUtf8("&Rückgängig\tStrg+Z"));
        QCOMPARE(dialogLabel(), QStringLiteral("Suchen in:"));
    }

    // A language put on the window is the one in force, however it came: the
    // refusal, the film's words and the dialog speak it too, and Quit keeps it.
    void appliedLanguageIsInForce() {
        TForm1* form = m_fixture->start();
        QCOMPARE(Language, 1);
        form->ed_Laenge->setText("90");
        form->ed_Anz1->setText("2");
        form->comb_bps1->setEditText("1536");
        form->cb_Medium->setCurrentIndex(3);
        form->applyLanguage(2);
        QCOMPARE(form->lb_Rechnen->text(), QStringLiteral("Calculate"));
        form->lb_RechnenMouseUp();
        QCOMPARE(form->lb_Bitrate->text(), QStringLiteral("Forget it..."));
        QCOMPARE(filmDialogTexts().title, QStringLiteral("Open a film"));
        QCOMPARE(filmReadWords(*form, FilmFacts{}), QStringList{"Nothing could be read"});
        form->show();
        form->lb_EndeMouseUp();
        QCOMPARE(m_fixture->settings(), QByteArray("[Language]\r\n2\r\n"));
    }

    void otherNumbersChangeNothing() {
        TForm1* form = m_fixture->start();
        form->English1->trigger();
        const QStringList before = snapshotOf(form);
        for (const int n : {0, 3, -1, 2147483647}) {
            ApplyLanguage(n);
            QCOMPARE(snapshotOf(form), before);
        }
    }

    void startsFromTheSettingsFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("calculateCaption");
        QTest::addColumn<QByteArray>("writtenOnQuit");
        const QString de = "Rechnen", en = "Calculate";
        QTest::newRow("English") << QByteArray("[Language]\r\n2\r\n") << 2 << en
                                 << QByteArray("[Language]\r\n2\r\n");
        QTest::newRow("German") << QByteArray("[Language]\r\n1\r\n") << 1 << de
                                << QByteArray("[Language]\r\n1\r\n");
        QTest::newRow("blank in front")
            << QByteArray("[Language]\r\n 2\r\n") << 2 << en << QByteArray("[Language]\r\n2\r\n");
        QTest::newRow("letter behind")
            << QByteArray("x\r\n2x\r\n") << 2 << en << QByteArray("[Language]\r\n2\r\n");
        QTest::newRow("LF only") << QByteArray("[Language]\n2\n") << 2 << en
                                 << QByteArray("[Language]\r\n2\r\n");
        QTest::newRow("zero") << QByteArray("[Language]\r\n0\r\n") << 0 << de
                              << QByteArray("[Language]\r\n0\r\n");
        QTest::newRow("three survives")
            << QByteArray("[Language]\r\n3\r\n") << 3 << de << QByteArray("[Language]\r\n3\r\n");
        QTest::newRow("word") << QByteArray("[Language]\r\nEnglish\r\n") << 0 << de
                              << QByteArray("[Language]\r\n0\r\n");
        QTest::newRow("empty line")
            << QByteArray("[Language]\r\n\r\n") << 0 << de << QByteArray("[Language]\r\n0\r\n");
        QTest::newRow("one line") << QByteArray("[Language]\r\n") << 0 << de
                                  << QByteArray("[Language]\r\n0\r\n");
        QTest::newRow("binary") << QByteArray("\0\xff\r\n2\0\r\n", 8) << 2 << en
                                << QByteArray("[Language]\r\n2\r\n");
    }
    void startsFromTheSettingsFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, language);
        QFETCH(QString, calculateCaption);
        QFETCH(QByteArray, writtenOnQuit);
        m_fixture->writeSettings(bytes);
        TForm1* form = m_fixture->start();
        QCOMPARE(Language, language);
        QCOMPARE(form->lb_Rechnen->text(), calculateCaption);
        QCOMPARE(form->English1->isChecked(), language == 2);
        QCOMPARE(form->Deutsch1->isChecked(), language != 2);
        if (language != 1 && language != 2) {
            // Designed texts: the refusal stays the number.
            form->ed_Laenge->setText("90");
            form->ed_Anz1->setText("2");
            form->comb_bps1->setEditText("1536");
            form->cb_Medium->setCurrentIndex(3);
            form->lb_RechnenMouseUp();
            QCOMPARE(form->lb_Bitrate->text(), QStringLiteral("-2086 kbps"));
        }
        form->show();
        form->lb_EndeMouseUp();
        QVERIFY(!form->isVisible());
        QCOMPARE(m_fixture->settings(), writtenOnQuit);
        QVERIFY(m_fixture->messages().isEmpty());
    }

    void noFileMeansGerman() {
        TForm1* form = m_fixture->start();
        QCOMPARE(Language, 1);
        QVERIFY(form->Deutsch1->isChecked());
        form->English1->trigger();
        form->show();
        form->lb_EndeMouseUp();
        QCOMPARE(m_fixture->settings(), QByteArray("[Language]\r\n2\r\n"));
        QCOMPARE(QDir(m_fixture->folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Mirandel.ini"});
    }

    void directoryOfThatName() {
        QVERIFY(QDir(m_fixture->folder()).mkdir("Mirandel.ini"));
        TForm1* form = m_fixture->start();
        QCOMPARE(Language, 1);
        QVERIFY(m_fixture->messages().isEmpty());
        form->show();
        for (int attempt = 0; attempt < 2; ++attempt) {
            QTest::mouseClick(form->lb_Ende, Qt::LeftButton, {}, QPoint(10, 10));
            QCOMPARE(m_fixture->messages().takeFirst(), QStringLiteral("E/A-Fehler 103."));
            QVERIFY(form->isVisible());
            QVERIFY(form->Ende2->isVisible());
        }
    }

    // A socket of that name exists but opens for nobody, not even root. What it
    // holds was never read: Quit writes over it only once a language is chosen.
    void unopenableFile_data() {
        QTest::addColumn<bool>("choose");
        QTest::newRow("nothing chosen: left alone") << false;
        QTest::newRow("English chosen: written") << true;
    }
    void unopenableFile() {
        QFETCH(bool, choose);
        QVERIFY(m_fixture->putSocket());
        TForm1* form = m_fixture->start();
        QCOMPARE(m_fixture->messages(), QStringList{"E/A-Fehler 104."});
        QCOMPARE(Language, 0);
        QCOMPARE(form->lb_Rechnen->text(), QStringLiteral("Rechnen"));
        QVERIFY(form->Deutsch1->isChecked());
        if (choose) form->English1->trigger();
        form->show();
        form->lb_EndeMouseUp();
        if (choose) {
            QCOMPARE(m_fixture->messages().last(), QStringLiteral("E/A-Fehler 103."));
            QVERIFY(form->isVisible());
        } else {
            QCOMPARE(m_fixture->messages().size(), 1);
            QVERIFY(!form->isVisible());
        }
    }

    void fullDisk() {
        QVERIFY(QFile::link("/dev/full", m_fixture->settingsPath()));
        TForm1* form = m_fixture->start();
        QCOMPARE(Language, 0);  // reads as an empty file
        QVERIFY(m_fixture->messages().isEmpty());
        form->show();
        form->lb_EndeMouseUp();
        QCOMPARE(m_fixture->messages(), QStringList{"Zu wenig Speicherplatz."});
        QVERIFY(form->isVisible());
    }

private:
    std::unique_ptr<FormFixture> m_fixture;
};

SKIN_TEST_MAIN(LanguageTest)
#include "language_test.moc"
