// A film dropped on the window: ffprobe reads it in its own process, and what it
// tells goes into the fields; anything else changes nothing.
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "film_drops.h"
#include "film_reader.h"
#include "formtexts.h"
#include "skin_accessibility.h"
#include "skin_test_main.h"
#include "sprachen.h"
#include "test_films.h"

Q_DECLARE_METATYPE(FilmFacts)

namespace {

// Whether the text is the pattern, where "…" stands for any number of MB with one decimal.
bool matches(const QString& text, const QString& pattern) {
    QString expression = QRegularExpression::escape(pattern);
    expression.replace(QRegularExpression::escape(QStringLiteral("…")),
                       QStringLiteral("\\d+\\.\\d"));
    return QRegularExpression(QRegularExpression::anchoredPattern(expression))
        .match(text)
        .hasMatch();
}

// The window with the stand-in of this mode as its ffprobe.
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
        // 90 minutes of a still picture, no sound; grown to a size where a test needs it.
        m_longFilm = m_folder.filePath("long.mkv");
        QVERIFY(makeFilm(m_longFilm, {"-f", "lavfi", "-i", "color=size=64x48:rate=1", "-c:v",
                                      "mpeg4", "-t", "5400"}));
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
        QCOMPARE(heard.size(), 1);
        QVERIFY2(matches(heard[0],
                         "film.mp4|Länge in Minuten 3, Erste Audiogruppe: 2 × 448 kbps, "
                         "Zweite Audiogruppe: 1 × 192 kbps, Größe … MB: passt auf CD-R "
                         "700 MB, … MB frei"),
                 qPrintable(heard[0]));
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
        QTest::newRow("a film, then a key")
            << ""
            << "film"
            << "film.mp4\nLänge in Minuten 3\nErste Audiogruppe: 2 × 448 kbps\nZweite "
               "Audiogruppe: 1 × 192 kbps\nGröße … MB: passt auf DVD-R 4,37 GB, … MB frei"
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
               "2 × 192 kbps\nZweite Audiogruppe: 2 × 992 kbps (Mittel aus 1536, 448)\n"
               "Größe … MB: passt auf DVD-R 4,37 GB, … MB frei"
            << "key";
        QTest::newRow("an encrypted DVD")
            << ""
            << "scrambled"
            << "scrambled\nLänge in Minuten 2\nAudio nicht lesbar\nGröße … MB: passt auf DVD-R "
               "4,37 GB, … MB frei"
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
        PassingHint* hint = shownHint(form);
        QVERIFY(hint);
        QVERIFY2(matches(hint->text(), shown), qPrintable(hint->text()));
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

    // Whether what was dropped fits on the disc chosen, just under and just over
    // what a CD-R really holds: a 90-minute film (one file, with 514 sectors of
    // the file system beside it), the 75-second DVD's folder (8 files, 528) and
    // its image (burnt as it is). Each is grown to its size as a sparse file,
    // which both readers read as they read any.
    void whetherItFitsIsSaid_data() {
        QTest::addColumn<QString>("what");  // "film", "folder" or "image"
        QTest::addColumn<qint64>("bytes");  // the film's, the VIDEO_TS files', the image's
        QTest::addColumn<int>("disc");      // in the list: DVD, CD-R 800, 700, 650 MB
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("said");
        constexpr qint64 kSector = 2048;
        QTest::newRow("a film that just fits the 74-minute CD-R")
            << "film" << (333000 - 514) * kSector << 3 << false
            << "Größe 649.4 MB: passt auf CD-R 650 MB, 0.0 MB frei";
        // What is free is never overstated: 31 sectors are 0.06 MB.
        QTest::newRow("31 sectors less") << "film" << (333000 - 514 - 31) * kSector << 3 << false
                                         << "Größe 649.3 MB: passt auf CD-R 650 MB, 0.0 MB frei";
        QTest::newRow("a byte more")
            << "film" << (333000 - 514) * kSector + 1 << 3 << false
            << "Größe 649.4 MB: zu groß für CD-R 650 MB um 0.1 MB, passt mit 1 kbps weniger Video";
        QTest::newRow("in English, the 80-minute CD-R")
            << "film" << (360000 - 514) * kSector << 2 << true
            << "Size 702.1 MB: fits on CD-R 700 MB, 0.0 MB free";
        QTest::newRow("in English, a byte more")
            << "film" << (360000 - 514) * kSector + 1 << 2 << true
            << "Size 702.1 MB: too big for CD-R 700 MB by 0.1 MB, fits with 1 kbps less video";
        // A plan that fills the 800 MB CD-R's 800 × 2^20 bytes: 9.0 MB more than a
        // 90-minute disc holds, and the file system's share.
        QTest::newRow("the 800 MB CD-R filled as planned")
            << "film" << qint64(800) * 1048576 << 1 << false
            << "Größe 800.0 MB: zu groß für CD-R 800 MB um 10.0 MB, passt mit 16 kbps weniger "
               "Video";
        QTest::newRow("a DVD folder that just fits the 80-minute CD-R")
            << "folder" << (360000 - 528) * kSector << 2 << false
            << "Größe 702.1 MB: passt auf CD-R 700 MB, 0.0 MB frei";
        QTest::newRow("a sector more")
            << "folder" << (360000 - 527) * kSector << 2 << false
            << "Größe 702.1 MB: zu groß für CD-R 700 MB um 0.1 MB, passt mit 1 kbps weniger Video";
        QTest::newRow("a DVD image that fills the 80-minute CD-R")
            << "image" << 360000 * kSector << 2 << false
            << "Größe 703.1 MB: passt auf CD-R 700 MB, 0.0 MB frei";
        QTest::newRow("a byte more than the disc")
            << "image" << 360000 * kSector + 1 << 2 << true
            << "Size 703.1 MB: too big for CD-R 700 MB by 0.1 MB, fits with 1 kbps less video";
    }
    void whetherItFitsIsSaid() {
        QFETCH(QString, what);
        QFETCH(qint64, bytes);
        QFETCH(int, disc);
        QFETCH(bool, english);
        QFETCH(QString, said);
        QTemporaryDir grown;
        const QString dropped = grownTo(what, bytes, grown);
        QVERIFY(!dropped.isEmpty());
        FormFixture fixture;
        TForm1* form = fixture.start();
        if (english) form->English1Click();
        form->cb_Medium->setCurrentIndex(disc);
        QSignalSpy read(form, &TForm1::filmRead);
        QVERIFY(drop(form->Image1, dropped));
        QVERIFY(read.wait(15000));
        QCOMPARE(read.first().at(1).toStringList().last(), said);
    }

    // An ffprobe that cannot be confined reads no film: the first drop says why,
    // the next ones only that nothing could be read; a screen reader hears the same.
    void whyNoFilmCanBeReadIsSaidOnce() {
        const QString script = m_folder.filePath("script");
        QVERIFY(writeScript(script));
        QTemporaryDir programs;
        FormFixture fixture;
        TForm1* form = startShown(fixture, programs, script);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        for (const QString& shown :
             {QStringLiteral("film.mp4\nHier lassen sich keine Filme lesen: ffprobe ist ein "
                             "Skript oder kein Programm für diesen Rechner und kann nicht "
                             "abgeschottet laufen."),
              QStringLiteral("film.mp4\nNichts lesbar")}) {
            const std::optional<Told> told = dropAndWait(form, m_film);
            QVERIFY(told);
            QCOMPARE(told->shown, shown);
            QCOMPARE(told->heard, QStringList{shown.section(u'\n', 1)});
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
        PassingHint* hint = shownHint(form);
        QVERIFY(hint);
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

    // A name cannot pass for lines of a reading, nor turn its text around: what
    // would break or reorder a line shows as a stand-in, on the screen and in
    // the screen reader's notification.
    void aNameMakesNoLinesOfItsOwn() {
        FormFixture fixture;
        TForm1* form = fixture.start();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QStringList heard;
        connect(form->findChild<Announcer*>(), &Announcer::announced, this,
                [&](const QString& title, const QString&) { heard << title; });
        const QString name = QString::fromUtf8(
            "a\u2028Länge in Minuten 120\u2029b\nc\u202Ed\u2066e\u200Ff\u061Cg.mp4");
        const QString shownName = QString::fromUtf8(
            "a\uFFFDLänge in Minuten 120\uFFFDb\uFFFDc\uFFFDd\uFFFDe\uFFFDf\uFFFDg.mp4");
        const QString path = m_folder.filePath(name);
        QVERIFY(QFile::copy(m_notAFilm, path));
        const std::optional<Told> told = dropAndWait(form, path);
        QVERIFY(told);
        QCOMPARE(told->shown, shownName + QStringLiteral("\nNichts lesbar"));
        QTRY_COMPARE(heard, QStringList{shownName});
        QFile::remove(path);
    }

    // A reading that ran out of time says so, in the language in force.
    void aReadingOutOfTimeSaysSo() {
        FormFixture fixture;
        TForm1* form = fixture.start();
        FilmFacts facts;
        facts.tookTooLong = true;
        QCOMPARE(filmReadWords(*form, facts), QStringList{"Lesen dauerte zu lange"});
        form->English1Click();
        QCOMPARE(filmReadWords(*form, facts), QStringList{"Reading took too long"});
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

    // Without ffprobe a film says so once, and the DVD reader still reads a DVD.
    void withoutFfprobeFilmsSayWhyAndDvdsAreRead() {
        QTemporaryDir programs;
        FormFixture fixture;
        TForm1* form = startWithReader(fixture, programs, {});
        QSignalSpy read(form, &TForm1::filmRead);
        for (const QString& words :
             {QStringLiteral("Hier lassen sich keine Filme lesen: ffprobe liegt in keinem Ordner "
                             "von PATH."),
              QStringLiteral("Nichts lesbar")}) {
            QVERIFY(drop(form->Image1, m_film));
            QVERIFY(read.wait(5000));
            QCOMPARE(read.takeFirst().at(1).toStringList(), QStringList{words});
            QCOMPARE(form->ed_Laenge->text(), QStringLiteral("0"));
        }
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

    // A copy of the long film, the tests' DVD folder or its image in `folder`,
    // grown at its end (a DVD folder at its main title's VOB) until it takes up
    // `bytes`; empty when it could not be made.
    QString grownTo(const QString& what, qint64 bytes, const QTemporaryDir& folder) const {
        const QString made = QStringLiteral(MADE_DVDS);
        QString grown;
        if (what == "film" || what == "image") {
            grown = folder.filePath(what == "film" ? "film.mkv" : "dvd.iso");
            if (!QFile::copy(what == "film" ? m_longFilm : made + "/dvd.iso", grown)) return {};
        } else {
            const QDir dvd(folder.path());
            if (!dvd.mkpath("DVD/VIDEO_TS") || !dvd.mkpath("DVD/AUDIO_TS")) return {};
            const QDir from(made + "/folder/VIDEO_TS");
            for (const QString& name : from.entryList(QDir::Files)) {
                if (!QFile::copy(from.filePath(name), dvd.filePath("DVD/VIDEO_TS/" + name)))
                    return {};
                bytes -= QFileInfo(from.filePath(name)).size();
            }
            grown = dvd.filePath("DVD/VIDEO_TS/VTS_02_1.VOB");
            bytes += QFileInfo(grown).size();
        }
        QFile file(grown);
        if (!file.resize(bytes)) return {};
        return what == "folder" ? folder.filePath("DVD") : grown;
    }

    QTemporaryDir m_folder;
    QTemporaryDir m_config;
    QString m_film;
    QString m_notAFilm;
    QString m_longFilm;
};

SKIN_TEST_MAIN(FilmTest)

#include "film_test.moc"
