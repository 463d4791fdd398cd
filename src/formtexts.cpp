#include "formtexts.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "containers.h"
#include "fit.h"
#include "numtext.h"
#include "ui_main.h"

namespace {

void putCaptions(const Ui::TForm1& f, TextSet set) {
    f.Label9->setText(texts::kCredit.in(set));
    f.GroupBox3->setTitle(texts::kFilm.in(set));
    f.Label1->setText(texts::kLength.in(set));
    f.Label4->setText(texts::kMinutes.in(set));
    f.GroupBox1->setTitle(texts::kAudioTracks.in(set));
    f.GroupBox4->setTitle(texts::kMedium.in(set));
    f.Label7->setText(texts::kType.in(set));
    f.GroupBox2->setTitle(texts::kFeatures.in(set));
    f.Label5->setText(texts::kSize.in(set));
    f.GroupBox6->setTitle(texts::kResult.in(set));
    f.Label3->setText(texts::kFreeSpace.in(set));
    f.Label2->setText(texts::kUsedSpace.in(set));
    f.Label10->setText(texts::kRecommendedBitrate.in(set));
    f.lb_Rechnen->setText(texts::kCalculate.in(set));
    f.lb_Ende->setText(texts::kQuit.in(set));
}

void putHints(const Ui::TForm1& f, TextSet set) {
    f.ed_Laenge->setToolTip(texts::kLengthHint.in(set));
    f.cb_Medium->setToolTip(texts::kMediumHint.in(set));
    f.ed_Menu->setToolTip(texts::kFeaturesHint.in(set));
    f.lb_Rechnen->setToolTip(texts::kCalculateHint.in(set));
    f.lb_Ende->setToolTip(texts::kQuitHint.in(set));
    f.Label3->setToolTip(texts::kFreeSpaceHint.in(set));
    f.lb_Film->setToolTip(f.Label3->toolTip());
    f.Label2->setToolTip(texts::kUsedSpaceHint.in(set));
    f.lb_Speicher->setToolTip(f.Label2->toolTip());
    f.Label10->setToolTip(texts::kBitrateHint.in(set));
    f.lb_Bitrate->setToolTip(f.Label10->toolTip());
    f.World->setToolTip(texts::kHomePageHint.in(set));
}

// A shown refusal speaks the new language; numbers and colours stay.
void translateRefusal(const Ui::TForm1& f, TextSet set) {
    for (const WindowLanguage& other : kLanguages) {
        if (other.set != set && f.lb_Bitrate->text() == texts::kRefusal.in(other.set)) {
            f.lb_Bitrate->setText(texts::kRefusal.in(set));
        }
    }
}

void putFieldHints(const Ui::TForm1& f, TextSet set) {
    f.ed_Anz1->setToolTip(texts::kTrackCountHint.in(set));
    f.ed_Anz2->setToolTip(texts::kTrackCountHint.in(set));
    f.comb_bps1->setToolTip(texts::kBitrateBoxHint.in(set));
    f.comb_bps2->setToolTip(texts::kBitrateBoxHint.in(set));
}

// Why the reader cannot run, its name put in, and for a missing DVD reader where
// it was looked for.
QString whyUnreadable(Reader reader, ReaderTrouble trouble, const QStringList& lookedIn,
                      TextSet set) {
    const QString program = QString::fromLatin1(programName(reader));
    switch (trouble) {
        case ReaderTrouble::Missing:
            if (reader == Reader::DvdReader && lookedIn.size() == 2)
                return texts::kNotInFolders.in(set).arg(program, lookedIn[0], lookedIn[1]);
            return texts::kNotOnPath.in(set).arg(program);
        case ReaderTrouble::NotAProgram:
            return texts::kNotAProgram.in(set).arg(program);
        case ReaderTrouble::Landlock:
            return texts::kLandlockRefused.in(set).arg(program);
        case ReaderTrouble::Filter:
            return texts::kNoFilter.in(set).arg(program);
        case ReaderTrouble::None:
        case ReaderTrouble::Refused:
            break;
    }
    return texts::kConfinementRefused.in(set).arg(program);
}

// Bytes in MB of 2^20 bytes with one decimal, as the results show them. What is
// free is rounded down and what is too much up, so that neither is ever
// overstated and a sliver over is never 0.0.
enum class Rounding { Nearest, Down, Up };
QString megabytes(std::int64_t bytes, Rounding rounding = Rounding::Nearest) {
    constexpr std::int64_t kMB = 1 << 20;
    const std::int64_t tenths = bytes * 10;  // bytes stay far below 2^59
    long double mb = static_cast<long double>(bytes) / kMB;
    if (rounding == Rounding::Down) mb = static_cast<long double>(tenths / kMB) / 10;
    if (rounding == Rounding::Up) mb = static_cast<long double>((tenths + kMB - 1) / kMB) / 10;
    return QString::fromStdString(FixedText(mb, 1));
}

// Whether what was read fits on the disc chosen now; nothing where its size is not known.
std::optional<QString> fitWords(const Ui::TForm1& f, const FilmFacts& facts, TextSet set) {
    if (!facts.footprint) return std::nullopt;
    const std::optional<Fit> fit = fitOnDisc(f.cb_Medium->currentIndex(), facts.footprint->bytes,
                                             facts.footprint->files, facts.seconds);
    if (!fit) return std::nullopt;
    const QString size = megabytes(facts.footprint->bytes);
    const QString disc = f.cb_Medium->currentText();
    if (fit->fits)
        return texts::kFitsOn.in(set).arg(size, disc, megabytes(fit->spareBytes, Rounding::Down));
    const QString over = megabytes(fit->spareBytes, Rounding::Up);
    if (!fit->lessKbps) return texts::kTooBigFor.in(set).arg(size, disc, over);
    return texts::kTooBigForLessVideo.in(set).arg(size, disc, over,
                                                  QString::number(*fit->lessKbps));
}

}  // namespace

void putDesignedTexts(const Ui::TForm1& f) {
    f.Label8->setText(QStringLiteral("v" MIRANDEL_VERSION));
    putLanguageTexts(f, kDesignedSet);
    // The results' box carries the bitrate hint's first line, which shows on the
    // results' captions and on the free space, none of which has a hint of its
    // own; the audio space and the bitrate keep their captions' hints.
    f.GroupBox6->setToolTip(texts::kBitrateHint.in(kDesignedSet).section(u'\r', 0, 0));
    for (QWidget* result :
         std::initializer_list<QWidget*>{f.Label2, f.Label3, f.Label10, f.lb_Film})
        result->setToolTip(QString());
}

void putLanguageTexts(const Ui::TForm1& f, TextSet set) {
    for (QAction* item : f.PopupMenu1->actions())
        item->setChecked(textSetOf(item->data().toInt()) == set);
    putCaptions(f, set);
    putHints(f, set);
    translateRefusal(f, set);
    putFieldHints(f, set);
}

QStringList filmReadWords(const Ui::TForm1& f, const FilmFacts& facts) {
    const TextSet set = textSetInForce(Language);
    QStringList filled;
    if (facts.minutes) filled << f.ed_Laenge->accessibleName() + u' ' + f.ed_Laenge->text();
    if (facts.audioUnread) filled << texts::kAudioUnread.in(set);
    if (facts.audio) {
        const auto group = [set](const LanguageText& name, const QLineEdit* count,
                                 const QComboBox* kbps, const AudioGroup& read) {
            QString words = name.in(set) + QLatin1String(": ") + count->text() +
                            QString::fromUtf8(" × ") + kbps->currentText() + QLatin1String(" kbps");
            if (!read.averaged.empty()) {
                QStringList rates;
                for (const int rate : read.averaged) rates << QString::number(rate);
                words += QLatin1String(" (") +
                         texts::kMeanOf.in(set).arg(rates.join(QLatin1String(", "))) +
                         QLatin1Char(')');
            }
            return words;
        };
        filled << group(texts::kFirstGroup, f.ed_Anz1, f.comb_bps1, facts.audio->at(0))
               << group(texts::kSecondGroup, f.ed_Anz2, f.comb_bps2, facts.audio->at(1));
    }
    // A film that could not be read says nothing about fitting.
    if (filled.isEmpty()) return {texts::kNothingRead.in(set)};
    if (const std::optional<QString> fit = fitWords(f, facts, set)) filled << *fit;
    return filled;
}

QString unreadableHereWords(Reader reader, ReaderTrouble trouble, const QStringList& lookedIn) {
    const TextSet set = textSetInForce(Language);
    const LanguageText& unreadable =
        reader == Reader::DvdReader ? texts::kDvdsUnreadableHere : texts::kUnreadableHere;
    return unreadable.in(set).arg(whyUnreadable(reader, trouble, lookedIn, set));
}

FilmDialogTexts filmDialogTexts() {
    const TextSet set = textSetInForce(Language);
    // The containers ffprobe is let read.
    return {texts::kFilmDialogTitle.in(set),
            texts::kFilmDialogFilter.in(set).arg(filmFilePatterns())};
}
