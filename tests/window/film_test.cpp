// A film dropped on the window: ffprobe reads it in its own process, and what it
// tells goes into the fields; anything else changes nothing.
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "film_reader.h"
#include "form_fixture.h"
#include "formtexts.h"
#include "passing_hint.h"
#include "skin_accessibility.h"
#include "skin_test_main.h"
#include "sprachen.h"
#include "test_films.h"

Q_DECLARE_METATYPE(FilmFacts)

namespace {

// What the fields show, in screen order: running time, both groups, extras, disc.
QStringList fieldsOf(const TForm1* f) {
    return {f->ed_Laenge->text(),       f->ed_Anz1->text(),          f->comb_bps1->currentText(),
            f->ed_Anz2->text(),         f->comb_bps2->currentText(), f->ed_Menu->text(),
            f->cb_Medium->currentText()};
}

// Drags the file over the widget and drops it there (in its middle unless
// told), as the desktop does; whether the widget's window took the drag.
bool drop(QWidget* widget, const QString& path, std::optional<QPoint> where = {}) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = where.value_or(QPoint(widget->width() / 2, widget->height() / 2));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &dropped);
    return dropped.isAccepted();
}

// A window that finds `program` as its ffprobe, put in `programs`; none when
// it could not be put there.
TForm1* startWithReader(FormFixture& fixture, const QTemporaryDir& programs,
                        const QString& program) {
    if (!QFile::link(program, programs.filePath("ffprobe"))) return nullptr;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(programs.path()));
    TForm1* form = fixture.start();
    qputenv("PATH", path);
    return form;
}

// The same with the stand-in of this mode.
TForm1* startWithStandIn(FormFixture& fixture, const QTemporaryDir& programs, const QString& mode) {
    return startWithReader(fixture, programs,
                           QStringLiteral(STAND_INS_DIR "/film_stand_in_") + mode);
}

// Opens the file with Ctrl+O, picked in the dialog as a user picks it: the whole
// path typed, as the dialog may still be reading its folder.
void openWithKeys(TForm1* form, const QString& path) {
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (name) {
            name->setText(path);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    picker.start(50);
    QTest::keyClick(form->ed_Laenge, Qt::Key_O, Qt::ControlModifier);
}

}  // namespace

class FilmTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Where Qt keeps a user's settings, before anything of Qt's looks: the dialog
        // must leave nothing there.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        QVERIFY2(!FilmReader::findFfprobe().isEmpty(), "ffprobe (Debian's ffmpeg) is missing");
        // 2 min 20 s of a still picture with two AC-3 tracks at 448 kbps and one at 192.
        m_film = m_folder.filePath("film.mp4");
        QVERIFY(
            makeFilm(m_film, {"-f",     "lavfi", "-i",     "color=size=64x48:rate=1",
                              "-f",     "lavfi", "-i",     "sine=frequency=440:sample_rate=48000",
                              "-map",   "0:v",   "-map",   "1:a",
                              "-map",   "1:a",   "-map",   "1:a",
                              "-c:v",   "mpeg4", "-c:a",   "ac3",
                              "-b:a:0", "448k",  "-b:a:1", "448k",
                              "-b:a:2", "192k",  "-t",     "140"}));
        m_notAFilm = m_folder.filePath("notes.mp4");
        QVERIFY(writeNotAFilm(m_notAFilm));
    }

    void aDroppedFilmFillsWhatItTells() {
        FormFixture fixture;
        TForm1* form = fixture.start();
        form->ed_Menu->setText("200");
        form->cb_Medium->setCurrentIndex(2);
        QStringList heard;
        connect(form->findChild<Announcer*>(), &Announcer::announced, this,
                [&](const QString& title, const QString& text) { heard << title + '|' + text; });
        QVERIFY(drop(form->ed_Menu, m_film));  // a field takes text, the window films
        QTRY_COMPARE_WITH_TIMEOUT(form->ed_Laenge->text(), QStringLiteral("3"), 15000);
        QCOMPARE(fieldsOf(form), QStringList({"3", "2", "448", "1", "192", "200", "CD-R 700 MB"}));
        QCOMPARE(form->Calculator.FilmLength, 3);
        QCOMPARE(form->lb_Film->text(), QStringLiteral("0 MB"));  // nothing calculated
        QCOMPARE(heard, QStringList{"film.mp4|Länge in Minuten 3, Erste Audiogruppe: 2 × 448 "
                                    "kbps, Zweite Audiogruppe: 1 × 192 kbps"});
        // Undo gives back what was there.
        form->ed_Laenge->undo();
        QCOMPARE(form->ed_Laenge->text(), QStringLiteral("0"));

        QVERIFY(drop(form->Image1, m_notAFilm));
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 2, 15000);
        QCOMPARE(heard.last(), QStringLiteral("notes.mp4|Nichts lesbar"));
        QCOMPARE(fieldsOf(form), QStringList({"0", "2", "448", "1", "192", "200", "CD-R 700 MB"}));
    }

    // Quit while a film is read: the language is kept, and what the reader had
    // already answered never reaches the window as it is torn down.
    void quitDuringAReading() {
        QTemporaryDir programs;
        FormFixture fixture;
        TForm1* form = startWithStandIn(fixture, programs, "answers");
        QVERIFY(form);
        int told = 0;
        QObject listener;
        connect(form, &TForm1::filmRead, &listener, [&] { ++told; });
        QVERIFY(drop(form->Image1, m_film));
        QThread::msleep(300);  // answered, not yet heard
        form->lb_EndeMouseUp();
        QCOMPARE(fixture.settings(), QByteArray("[Language]\r\n1\r\n"));
        fixture.stop();
        QCOMPARE(told, 0);
        QVERIFY(fixture.messages().isEmpty());
    }

    // While a film is read the pointer says so; then what became of it shows near
    // where it was dropped, in the words a screen reader hears, until the next key
    // or click, and the focus stays where it was.
    void aReadingShowsWhatBecameOfIt_data() {
        QTest::addColumn<QString>("reader");  // a stand-in's mode; empty: ffprobe
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("ending");
        QTest::newRow("a film, then a key") << ""
                                            << "film"
                                            << "film.mp4\nLänge in Minuten 3\nErste Audiogruppe: "
                                               "2 × 448 kbps\nZweite Audiogruppe: 1 × 192 kbps"
                                            << "key";
        QTest::newRow("no film, then a click") << ""
                                               << "notes"
                                               << "notes.mp4\nNichts lesbar"
                                               << "click";
        QTest::newRow("the running time alone") << "states_no_rate"
                                                << "film"
                                                << "film.mp4\nLänge in Minuten 90"
                                                << "key";
        // The DVDs that make_test_dvds.py made; the DVD reader lies beside this test.
        QTest::newRow("a DVD folder")
            << ""
            << "folder"
            << "folder\nLänge in Minuten 2\nErste Audiogruppe: "
               "2 × 192 kbps\nZweite Audiogruppe: 2 × 992 kbps (Mittel aus 1536, 448)"
            << "key";
        QTest::newRow("an encrypted DVD") << ""
                                          << "scrambled"
                                          << "scrambled\nLänge in Minuten 2\nAudio nicht lesbar"
                                          << "click";
    }
    void aReadingShowsWhatBecameOfIt() {
        QFETCH(QString, reader);
        QFETCH(QString, file);
        QFETCH(QString, shown);
        QFETCH(QString, ending);
        QTemporaryDir programs;
        FormFixture fixture;
        TForm1* form =
            startShown(fixture, programs,
                       reader.isEmpty() ? QString()
                                        : QStringLiteral(STAND_INS_DIR "/film_stand_in_") + reader);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QString dropped = file == "film"    ? m_film
                                : file == "notes" ? m_notAFilm
                                                  : QStringLiteral(MADE_DVDS "/") + file;
        QVERIFY(drop(form->Image1, dropped));
        QCOMPARE(form->cursor().shape(), Qt::BusyCursor);
        PassingHint* hint = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((hint = form->findChild<PassingHint*>()) && hint->isVisible(),
                                 15000);
        QCOMPARE(hint->text(), shown);
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
        // Near the drop, as near as a hint as wide as this can be beside the fields.
        const QPoint at = form->Image1->mapToGlobal(form->Image1->rect().center());
        QVERIFY2((hint->pos() - at).manhattanLength() < 150,
                 qPrintable(QStringLiteral("%1").arg((hint->pos() - at).manhattanLength())));
        QCOMPARE(QApplication::focusWidget(), form->ed_Laenge);
        if (ending == "key")
            QTest::keyClick(form->ed_Laenge, Qt::Key_Right);
        else
            QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!hint->isVisible());
    }

    // An ffprobe that cannot be confined reads no film: the first drop says why,
    // the next ones only that nothing could be read; a screen reader hears the same.
    void whyNoFilmCanBeReadIsSaidOnce() {
        QFile script(m_folder.filePath("script"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho '{}'\n");
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
        QTemporaryDir programs;
        FormFixture fixture;
        TForm1* form = startShown(fixture, programs, script.fileName());
        QVERIFY(QTest::qWaitForWindowExposed(form));
        for (const QString& shown :
             {QStringLiteral("film.mp4\nHier lassen sich keine Filme lesen: ffprobe ist ein "
                             "Skript oder kein Programm für diesen Rechner und kann nicht "
                             "abgeschottet laufen."),
              QStringLiteral("film.mp4\nNichts lesbar")}) {
            QSignalSpy heard(form, &TForm1::filmRead);
            QVERIFY(drop(form->Image1, m_film));
            PassingHint* hint = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((hint = form->findChild<PassingHint*>()) && hint->isVisible(),
                                     15000);
            QCOMPARE(hint->text(), shown);
            QCOMPARE(heard.size(), 1);
            QCOMPARE(heard.first().at(1).toStringList(), QStringList{shown.section(u'\n', 1)});
            QTest::keyClick(form->ed_Laenge, Qt::Key_Right);
            QVERIFY(!hint->isVisible());
        }
        QCOMPARE(form->ed_Laenge->text(), QStringLiteral("0"));
    }

    // The hint covers none of the fields it filled, wherever the film came from,
    // and stays on the screen whatever the file's name.
    void theHintHidesNoField_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::newRow("dropped on the fields") << "drop"
                                               << "film.mkv";
        QTest::newRow("dropped at the screen's top-left corner") << "corner"
                                                                 << "film.mkv";
        QTest::newRow("opened with the keys") << "keys"
                                              << "film.mkv";
        QTest::newRow("a long name with line breaks")
            << "drop" << QString(120, 'a') + "\nb\r\tc\u2028" + QString(120, 'd') + ".mkv";
    }
    void theHintHidesNoField() {
        QFETCH(QString, how);
        QFETCH(QString, name);
        QTemporaryDir programs;
        FormFixture fixture;
        TForm1* form = startWithStandIn(fixture, programs, "answers");
        QVERIFY(form);
        const QString film = programs.filePath(name);
        QVERIFY(QFile::copy(m_notAFilm, film));  // the stand-in reads no file
        form->move(how == "corner" ? QPoint(0, 0) : QPoint(100, 80));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QPoint near = form->Image1->mapToGlobal(form->Image1->rect().center());
        if (how == "keys") {
            openWithKeys(form, film);
            near = form->geometry().center();
        } else if (how == "corner") {
            near = QPoint(0, 0);
            QVERIFY(drop(form->Image1, film, QPoint(0, 0)));
        } else {
            QVERIFY(drop(form->Image1, film));
        }
        PassingHint* hint = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((hint = form->findChild<PassingHint*>()) && hint->isVisible(),
                                 15000);
        QCOMPARE(hint->text().count('\n'), 3);  // the name on one line
        QVERIFY(hint->text().endsWith("Zweite Audiogruppe: 0 × 0 kbps"));
        const QRect shown = hint->geometry();
        for (const QWidget* box : {form->ed_Laenge->parentWidget(), form->cb_Medium->parentWidget(),
                                   form->ed_Anz1->parentWidget(), form->ed_Menu->parentWidget()}) {
            QVERIFY2(!shown.intersects(QRect(box->mapToGlobal(QPoint(0, 0)), box->size())),
                     qPrintable(box->objectName()));
        }
        QVERIFY(hint->screen()->availableGeometry().contains(shown));
        QVERIFY2((shown.topLeft() - near).manhattanLength() < (how == "keys" ? 300 : 150),
                 qPrintable(QStringLiteral("%1,%2").arg(shown.x()).arg(shown.y())));
    }

    // A click on what became of the film is the window's below: on Calculate it
    // calculates, and the hint goes.
    void aClickOnTheHintReachesTheWindow() {
        FormFixture fixture;
        TForm1* form = fixture.start();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(drop(form->Image1, m_film));
        PassingHint* hint = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((hint = form->findChild<PassingHint*>()) && hint->isVisible(),
                                 15000);
        const QPoint calculate = form->lb_Rechnen->mapToGlobal(form->lb_Rechnen->rect().center());
        hint->move(calculate - QPoint(10, 10));
        QTest::mouseClick(hint, Qt::LeftButton, {}, hint->mapFromGlobal(calculate));
        QCOMPARE(form->lb_Film->text(), QStringLiteral("4451.0 MB"));
        QTRY_VERIFY(!hint->isVisible());
    }

    // The dialog that opens a film keeps no history of folders (Qt's own would write
    // QtProject.conf among the user's settings), and a film picked there is read.
    void theDialogLeavesNothingBehind() {
        QTemporaryDir programs;
        FormFixture fixture;
        TForm1* form = startWithStandIn(fixture, programs, "answers");
        QVERIFY(form);
        form->show();
        QSignalSpy read(form, &TForm1::filmRead);
        openWithKeys(form, m_film);
        QVERIFY(read.wait(15000));
        QCOMPARE(QDir(m_config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Where a group's rate is the mean of tracks of other rates, their own are told.
    void averagedRatesAreNamed() {
        FormFixture fixture;
        TForm1* form = fixture.start();
        form->ed_Laenge->setText("90");
        form->ed_Anz1->setText("1");
        form->comb_bps1->setEditText("448");
        form->ed_Anz2->setText("2");
        form->comb_bps2->setEditText("60");
        FilmFacts facts;
        facts.minutes = 90;
        facts.audio = {{1, 448, {}}, {2, 60, {72, 48}}};
        QCOMPARE(filmReadWords(*form, facts).last(),
                 QString::fromUtf8("Zweite Audiogruppe: 2 × 60 kbps (Mittel aus 72, 48)"));
        form->English1Click();
        QCOMPARE(filmReadWords(*form, facts).last(),
                 QString::fromUtf8("Second audio group: 2 × 60 kbps (mean of 72, 48)"));
    }

    // Without ffprobe the DVD reader still reads a DVD, and a film tells nothing.
    void withoutFfprobeOnlyDvdsAreRead() {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        FormFixture fixture;
        TForm1* form = fixture.start();
        qputenv("PATH", path);
        QSignalSpy read(form, &TForm1::filmRead);
        QVERIFY(drop(form->Image1, m_film));
        QVERIFY(read.wait(5000));
        QCOMPARE(form->ed_Laenge->text(), QStringLiteral("0"));
        QVERIFY(drop(form->Image1, QStringLiteral(MADE_DVDS "/dvd.iso")));
        QVERIFY(read.wait(5000));
        QCOMPARE(fieldsOf(form).mid(0, 5), QStringList({"2", "2", "192", "2", "992"}));
    }

private:
    // The window, shown, with `program` as its ffprobe (found in `programs`), or
    // the installed one where that is empty.
    static TForm1* startShown(FormFixture& fixture, const QTemporaryDir& programs,
                              const QString& program) {
        TForm1* form =
            program.isEmpty() ? fixture.start() : startWithReader(fixture, programs, program);
        if (form) form->show();
        return form;
    }

    QTemporaryDir m_folder;
    QTemporaryDir m_config;
    QString m_film;
    QString m_notAFilm;
};

SKIN_TEST_MAIN(FilmTest)

#include "film_test.moc"
