// The window's reading of a dropped or opened film or DVD: which reader there is,
// the dialog that opens one (and the folder it starts in), where to say what
// became of it, what goes into the fields, and the words that tell it, which a
// screen reader hears too; why a reader cannot run here is said once a run for
// each. It knows the window by its form's components; the window hands it the
// drops and the key that opens a film.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>

#include "film_facts.h"
#include "reader_trouble.h"

class FilmReader;
class PassingHint;
class QWidget;
namespace Ui {
class TForm1;
}

class FilmReading : public QObject {
    Q_OBJECT

public:
    // Looks for ffprobe and the DVD reader; nothing else is made until the first reading.
    FilmReading(QWidget* window, const Ui::TForm1& form);
    ~FilmReading() override;

    // Whether ffprobe or the DVD reader is there; without either the window takes
    // no drop and has no key to open a film.
    bool canRead() const { return !m_ffprobe.isEmpty() || !m_dvdReader.isEmpty(); }

    // The dialog that opens a film or a DVD, then its reading. It starts in the
    // user's film folder (the current one may be the settings'), and then where
    // the last film was.
    void open();

    // Reads `path`; `at` is where it was dropped, on the screen; none: opened with the keys.
    void read(const QString& path, const std::optional<QPoint>& at);

signals:
    // What was read is in the fields; `words` say what was filled in, that
    // nothing could be read, or why a reader cannot run here, one part each.
    void filmRead(const QString& path, const QStringList& words);

private:
    void showBusy(bool busy);
    void fill(const QString& path, const FilmFacts& facts);
    QStringList words(const FilmFacts& facts);
    void report(const QString& path, const QStringList& words);

    QWidget* m_window;
    const Ui::TForm1& m_form;
    QString m_ffprobe;    // empty: films cannot be read
    QString m_dvdReader;  // empty: DVDs cannot be read
    FilmReader* m_reader = nullptr;
    std::optional<QPoint> m_droppedAt;  // where to say what became of it
    PassingHint* m_report = nullptr;
    std::set<Reader> m_told;  // the readers whose trouble was said
    QString m_folder;         // where the dialog starts
};
