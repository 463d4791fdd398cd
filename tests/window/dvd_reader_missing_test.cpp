// The window as a build of the program alone, or a broken install, has it: no
// DVD reader where it is looked for. A DVD is then never read as a film, however
// it comes; the first one says why in words that name the reader and where it
// was looked for. Each reader's trouble is said once, apart from the other's.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include "film_drops.h"
#include "film_reader.h"
#include "skin_test_main.h"
#include "test_films.h"

class DvdReaderMissingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(FilmReader::findDvdReader().isEmpty(), "a DVD reader lies beside this test");
        QVERIFY2(!FilmReader::findFfprobe().isEmpty(), "ffprobe (Debian's ffmpeg) is missing");
        m_notAFilm = m_folder.filePath("film.mkv");
        QVERIFY(writeNotAFilm(m_notAFilm));
        const QStringList folders = FilmReader::dvdReaderFolders();
        QCOMPARE(folders.size(), 2);
        QCOMPARE(folders.last(), QCoreApplication::applicationDirPath());
        m_missing = QStringLiteral(
                        "Hier lassen sich keine DVDs lesen: mirandel-dvd-reader liegt weder in "
                        "%1 noch in %2.")
                        .arg(folders.first(), folders.last());
    }

    // ffprobe, which could read an image's films, reads none of them either.
    void aDvdIsNeverReadAsAFilm_data() {
        QTest::addColumn<QString>("dvd");
        QTest::newRow("the folder holding VIDEO_TS") << "folder";
        QTest::newRow("VIDEO_TS") << "folder/VIDEO_TS";
        QTest::newRow("VIDEO_TS.IFO") << "folder/VIDEO_TS/VIDEO_TS.IFO";
        QTest::newRow("an image") << "dvd.iso";
    }
    void aDvdIsNeverReadAsAFilm() {
        QFETCH(QString, dvd);
        FormFixture fixture;
        TForm1* form = fixture.start();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QString path = QStringLiteral(MADE_DVDS "/") + dvd;
        const QStringList untouched = fieldsOf(form);
        for (const QString& words : {m_missing, QStringLiteral("Nichts lesbar")}) {
            const std::optional<Told> told = dropAndWait(form, path);
            QVERIFY(told);
            QCOMPARE(told->shown, QFileInfo(path).fileName() + u'\n' + words);
            QCOMPARE(told->heard, QStringList{words});
            QCOMPARE(fieldsOf(form), untouched);
            QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
        }
    }

    // A film then a DVD, each with its reader's first explanation; then only
    // that nothing could be read.
    void eachReadersTroubleIsSaidOnce() {
        const QString script = m_folder.filePath("script");
        QVERIFY(writeScript(script));
        QTemporaryDir programs;
        FormFixture fixture;
        TForm1* form = startWithReader(fixture, programs, script);
        QVERIFY(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QString dvd = QStringLiteral(MADE_DVDS "/dvd.iso");
        const QString notConfinable = QStringLiteral(
            "Hier lassen sich keine Filme lesen: ffprobe ist ein Skript oder kein "
            "Programm für diesen Rechner und kann nicht abgeschottet laufen.");
        const QString nothing = QStringLiteral("Nichts lesbar");
        const QList<QPair<QString, QString>> drops = {
            {m_notAFilm, notConfinable}, {dvd, m_missing}, {m_notAFilm, nothing}, {dvd, nothing}};
        for (const auto& [path, words] : drops) {
            const std::optional<Told> told = dropAndWait(form, path);
            QVERIFY(told);
            QCOMPARE(told->heard, QStringList{words});
        }
    }

    // With neither reader the window takes no drop.
    void withoutAnyReaderNothingIsTaken() {
        QTemporaryDir programs;
        FormFixture fixture;
        TForm1* form = startWithReader(fixture, programs, {});
        QVERIFY(!drop(form->Image1, QStringLiteral(MADE_DVDS "/folder")));
        QVERIFY(!drop(form->Image1, m_notAFilm));
    }

private:
    QTemporaryDir m_folder;
    QString m_notAFilm;
    QString m_missing;  // the words of a first DVD
};

SKIN_TEST_MAIN(DvdReaderMissingTest)

#include "dvd_reader_missing_test.moc"
