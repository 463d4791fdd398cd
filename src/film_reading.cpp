#include "film_reading.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QWidget>

#include "busy_pointer.h"
#include "file_dialog.h"
#include "film_reader.h"
#include "formtexts.h"
#include "passing_hint.h"
#include "sprachen.h"
#include "ui_main.h"

namespace {

// How long what became of a reading shows, unless a key or click ends it first.
constexpr int kReportShownMs = 6000;

// Puts the text into the field as typing over its whole text would: its change
// handler runs, and Undo gives the old text back.
void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    field->insert(text);
}

}  // namespace

FilmReading::FilmReading(QWidget* window, const Ui::TForm1& form)
    : QObject(window),
      m_window(window),
      m_form(form),
      m_ffprobe(FilmReader::findFfprobe()),
      m_dvdReader(FilmReader::findDvdReader()) {}

// A reading under way ends here: nothing it would tell may reach a window that
// is being torn down.
FilmReading::~FilmReading() { delete m_reader; }

void FilmReading::open() {
    if (m_folder.isEmpty()) {
        m_folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
        if (!QFileInfo(m_folder).isDir()) m_folder = QDir::homePath();
    }
    const FilmDialogTexts texts = filmDialogTexts();
    const QString path = askForFileToOpen(m_window, texts.title, m_folder, texts.filter);
    if (path.isEmpty()) return;
    m_folder = QFileInfo(path).absolutePath();
    read(path, std::nullopt);
}

void FilmReading::read(const QString& path, const std::optional<QPoint>& at) {
    m_droppedAt = at;
    showBusy(true);  // the fields stay usable while it reads
    if (!m_reader) {
        m_reader = new FilmReader(m_ffprobe, FilmReader::kLimitMs, this);
        m_reader->setDvdReader(m_dvdReader);
        connect(m_reader, &FilmReader::finished, this, &FilmReading::fill);
    }
    m_reader->read(path);
}

void FilmReading::showBusy(bool busy) { setBusy(m_window, busy); }

// What the film told goes into the fields as if typed; nothing is calculated,
// and the extras and the disc stay.
void FilmReading::fill(const QString& path, const FilmFacts& facts) {
    const Ui::TForm1& f = m_form;
    if (facts.minutes) typeInto(f.ed_Laenge, QString::number(*facts.minutes));
    if (facts.audio) {
        const QList<QPair<QLineEdit*, QComboBox*>> groups = {{f.ed_Anz1, f.comb_bps1},
                                                             {f.ed_Anz2, f.comb_bps2}};
        for (int i = 0; i < groups.size(); ++i) {
            typeInto(groups[i].first, QString::number(facts.audio->at(i).count));
            typeInto(groups[i].second->lineEdit(), QString::number(facts.audio->at(i).kbps));
        }
    }
    showBusy(false);
    const QStringList told = words(facts);
    emit filmRead(path, told);
    report(path, told);
}

// What the film told; once a run for each reader that cannot run here, why
// instead.
QStringList FilmReading::words(const FilmFacts& facts) {
    const Reader reader = m_reader->reader();
    if (m_reader->trouble() != ReaderTrouble::None && m_told.insert(reader).second) {
        return {unreadableHereWords(reader, m_reader->trouble(), FilmReader::dvdReaderFolders())};
    }
    return filmReadWords(m_form, facts);
}

// What the screen reader hears, shown near where the film was dropped, or over
// the window when it was opened with the keys; never over the fields it filled.
void FilmReading::report(const QString& path, const QStringList& words) {
    if (!m_report) m_report = new PassingHint(m_window);
    const QPoint at = m_droppedAt.value_or(
        m_window->mapToGlobal(QPoint(m_window->width() / 4, m_window->height() / 3)));
    QList<QRect> fields;
    for (const QWidget* field : std::initializer_list<const QWidget*>{
             m_form.ed_Laenge, m_form.cb_Medium, m_form.ed_Anz1, m_form.ed_Menu}) {
        // With their captions and units: the boxes they lie in.
        const QWidget* box = field->parentWidget();
        fields << QRect(box->mapToGlobal(QPoint(0, 0)), box->size());
    }
    m_report->showAt(at, shownFileName(path) + u'\n' + words.join(QLatin1Char('\n')), fields,
                     kReportShownMs);
}
