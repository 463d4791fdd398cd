#include "sprachen.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "containers.h"
#include "keyed_picture.h"
#include "main.h"
#include "skin_label.h"

namespace {

// UTF-8 here, turned into the window's text explicitly; '\r' breaks a hint's lines.
struct TextSet {
    const char* credit;
    const char* film;
    const char* length;
    const char* minutes;
    const char* audioTracks;
    const char* medium;
    const char* type;
    const char* features;
    const char* size;
    const char* result;
    const char* freeSpace;
    const char* usedSpace;
    const char* recommendedBitrate;
    const char* calculate;
    const char* quit;
    const char* lengthHint;
    const char* mediumHint;
    const char* featuresHint;
    const char* calculateHint;
    const char* quitHint;
    const char* freeSpaceHint;
    const char* usedSpaceHint;
    const char* bitrateHint;
    const char* homePageHint;
    const char* trackCountHint;
    const char* bitrateBoxHint;
    const char* refusal;  // in the bitrate field when the disc is over-full
    // What a screen reader says for a field: its own words with its unit, the
    // two audio groups told apart.
    const char* lengthName;
    const char* count1Name;
    const char* bitrate1Name;
    const char* count2Name;
    const char* bitrate2Name;
    const char* mediumName;
    const char* featuresName;
    const char* homePageName;
    // What a read film filled in.
    const char* firstGroup;
    const char* secondGroup;
    const char* nothingRead;
    const char* audioUnread;  // a DVD's tracks, on an encrypted disc
    // The dialog that opens a film; %1 is its file patterns.
    const char* filmDialogTitle;
    const char* filmDialogFilter;
    // Why no film can be read here, said once; %1 is the reason.
    const char* unreadableHere;
    const char* notAProgram;
    const char* landlockRefused;
    const char* noFilter;
    const char* confinementRefused;
};

const TextSet kGerman = {
    "von Orlevin",
    "Film",
    "Länge:",
    "Minuten",
    "Audiospuren",
    "Medium",
    "Typ:",
    "Zusatzmaterial",
    "Größe:",
    "Ergebnis",
    "Freier Speicher für Film:",
    "Belegter Speicher durch Audio:",
    "Empfohlene Bitrate für neuen Film:",
    "Rechnen",
    "Ende",
    "Geben Sie hier die Länge des Originalfilms in Minuten ein.",
    "Wählen Sie bitte, ob Sie den fertigen Film auf\r"
    "eine DVD oder einen CD-Rohling brennen möchten.",
    "Geben Sie hier die Größe des Materials an, dass\r"
    "sie zusätzlich zum Hauptfilm behalten möchten.\r"
    "Das sind z.B. Menüs, Daten oder Bonusmaterial.",
    "Startet die Berechnung",
    "Beendet das Programm",
    "Dieses Feld gibt die Datenmenge an, die von der Ursprungsgröße\r"
    "des Rohlings abzüglich Tonspuren und Zusatzmaterial für die\r"
    "Filmdaten übrig ist.",
    "Dieses Feld gibt an, wieviel Platz die\r"
    "Tonspuren auf dem Datenträger verbrauchen.",
    "Die durchschnittliche Bitrate, mit der der Film transkodiert\r"
    "werden muss, damit er auf den Datenträger passt.",
    "Zur Mirandel-Homepage",
    "Geben Sie hier die Anzahl von Tonspuren einer bestimmten Bitrate an.",
    "Wählen Sie eine Bitrate oder geben Sie eine eigene ein.",
    "Vergiss es...",
    "Länge in Minuten",
    "Erste Audiogruppe: Anzahl der Spuren",
    "Erste Audiogruppe: Bitrate in kbps",
    "Zweite Audiogruppe: Anzahl der Spuren",
    "Zweite Audiogruppe: Bitrate in kbps",
    "Medientyp",
    "Größe des Zusatzmaterials in MB",
    "Mirandel-Homepage",
    "Erste Audiogruppe",
    "Zweite Audiogruppe",
    "Nichts lesbar",
    "Audio nicht lesbar",
    "Film öffnen",
    "Filme (%1);;Alle Dateien (*)",
    "Hier lassen sich keine Filme lesen: %1",
    "ffprobe ist ein Skript oder kein Programm für diesen Rechner und kann nicht abgeschottet "
    "laufen.",
    "Der Kernel verweigert Landlock, das ffprobe abschottet.",
    "Der Filter, der ffprobe abschottet, lässt sich nicht erstellen.",
    "Der Kernel lässt ffprobe nicht abgeschottet starten.",
};

const TextSet kEnglish = {
    "by Orlevin",
    "Movie",
    "Length:",
    "Minutes",
    "Audio tracks",
    "Media",
    "Type:",
    "Features",
    "Size:",
    "Result",
    "Free space for movie:",
    "Used space by audio:",
    "Recommended bitrate for new movie:",
    "Calculate",
    "Quit",
    "Enter the length of the original movie.",
    "Choose the media type you want to use for the movie",
    "Enter the size of features you\r"
    "want to keep on the disc\r"
    "(e.g. menu, data oder bonus material).",
    "Start the calculation",
    "Quit the program",
    "Free space on media for the movie pictures",
    "The space used by audio tracks",
    "The average bitrate letting the\r"
    "movie fit on the whole media.",
    "Visit the Mirandel homepage",
    "Choose the numer of tracks with the same bitrate.",
    "Choose a bitrate or enter your own.",
    "Forget it...",
    "Length in minutes",
    "First audio group: number of tracks",
    "First audio group: bitrate in kbps",
    "Second audio group: number of tracks",
    "Second audio group: bitrate in kbps",
    "Media type",
    "Size of features in MB",
    "Mirandel homepage",
    "First audio group",
    "Second audio group",
    "Nothing could be read",
    "Audio could not be read",
    "Open a film",
    "Films (%1);;All files (*)",
    "Films cannot be read here: %1",
    "ffprobe is a script or no program for this computer, and cannot run confined.",
    "the kernel refuses Landlock, which confines ffprobe.",
    "the filter that confines ffprobe cannot be made.",
    "the kernel does not let ffprobe start confined.",
};

// 1 is German, 2 English; any other number is neither.
const TextSet* textsOf(std::int32_t n) {
    if (n == 1) return &kGerman;
    if (n == 2) return &kEnglish;
    return nullptr;
}

// What is said while language n is in force: with neither, the designed texts
// are shown, and they are German.
const TextSet& textsInForce(std::int32_t n) {
    const TextSet* t = textsOf(n);
    return t ? *t : kGerman;
}

QString utf8Text(const char* utf8) { return QString::fromUtf8(utf8); }

void applyCaptions(TForm1* f, const TextSet& t) {
    f->Label9->setText(utf8Text(t.credit));
    f->GroupBox3->setTitle(utf8Text(t.film));
    f->Label1->setText(utf8Text(t.length));
    f->Label4->setText(utf8Text(t.minutes));
    f->GroupBox1->setTitle(utf8Text(t.audioTracks));
    f->GroupBox4->setTitle(utf8Text(t.medium));
    f->Label7->setText(utf8Text(t.type));
    f->GroupBox2->setTitle(utf8Text(t.features));
    f->Label5->setText(utf8Text(t.size));
    f->GroupBox6->setTitle(utf8Text(t.result));
    f->Label3->setText(utf8Text(t.freeSpace));
    f->Label2->setText(utf8Text(t.usedSpace));
    f->Label10->setText(utf8Text(t.recommendedBitrate));
    f->lb_Rechnen->setText(utf8Text(t.calculate));
    f->lb_Ende->setText(utf8Text(t.quit));
}

void applyHints(TForm1* f, const TextSet& t) {
    f->ed_Laenge->setToolTip(utf8Text(t.lengthHint));
    f->cb_Medium->setToolTip(utf8Text(t.mediumHint));
    f->ed_Menu->setToolTip(utf8Text(t.featuresHint));
    f->lb_Rechnen->setToolTip(utf8Text(t.calculateHint));
    f->lb_Ende->setToolTip(utf8Text(t.quitHint));
    f->Label3->setToolTip(utf8Text(t.freeSpaceHint));
    f->lb_Film->setToolTip(f->Label3->toolTip());
    f->Label2->setToolTip(utf8Text(t.usedSpaceHint));
    f->lb_Speicher->setToolTip(f->Label2->toolTip());
    f->Label10->setToolTip(utf8Text(t.bitrateHint));
    f->lb_Bitrate->setToolTip(f->Label10->toolTip());
    f->World->setToolTip(utf8Text(t.homePageHint));
}

// A shown refusal speaks the new language; numbers and colours stay.
void translateRefusal(TForm1* f, const TextSet& t) {
    for (const TextSet* other : {&kGerman, &kEnglish}) {
        if (other != &t && f->lb_Bitrate->text() == utf8Text(other->refusal)) {
            f->lb_Bitrate->setText(utf8Text(t.refusal));
        }
    }
}

void applyFieldHints(TForm1* f, const TextSet& t) {
    f->ed_Anz1->setToolTip(utf8Text(t.trackCountHint));
    f->ed_Anz2->setToolTip(utf8Text(t.trackCountHint));
    f->comb_bps1->setToolTip(utf8Text(t.bitrateBoxHint));
    f->comb_bps2->setToolTip(utf8Text(t.bitrateBoxHint));
}

}  // namespace

void ApplyLanguage(std::int32_t n) {
    if (Form1) Form1->applyLanguage(n);
}

bool putLanguageTexts(TForm1* f, std::int32_t n) {
    const TextSet* set = textsOf(n);
    if (!set) return false;
    const TextSet& texts = *set;
    f->Deutsch1->setChecked(set == &kGerman);
    f->English1->setChecked(set == &kEnglish);
    applyCaptions(f, texts);
    applyHints(f, texts);
    translateRefusal(f, texts);
    applyFieldHints(f, texts);
    return true;
}

QString refusalText(std::int32_t n) {
    const TextSet* t = textsOf(n);
    return t ? utf8Text(t->refusal) : QString();
}

std::optional<AccessibleNames> accessibleNames(std::int32_t n) {
    const TextSet* t = textsOf(n);
    if (!t) return std::nullopt;
    return AccessibleNames{utf8Text(t->lengthName),   utf8Text(t->count1Name),
                           utf8Text(t->bitrate1Name), utf8Text(t->count2Name),
                           utf8Text(t->bitrate2Name), utf8Text(t->mediumName),
                           utf8Text(t->featuresName), utf8Text(t->homePageName)};
}

QStringList filmReadWords(const TForm1* f, const FilmFacts& facts) {
    const TextSet& t = textsInForce(Language);
    QStringList filled;
    if (facts.minutes) filled << f->ed_Laenge->accessibleName() + u' ' + f->ed_Laenge->text();
    if (facts.audioUnread) filled << utf8Text(t.audioUnread);
    if (facts.audio) {
        const auto group = [](const char* name, const QLineEdit* count, const QComboBox* kbps) {
            return utf8Text(name) + QLatin1String(": ") + count->text() + QString::fromUtf8(" × ") +
                   kbps->currentText() + QLatin1String(" kbps");
        };
        filled << group(t.firstGroup, f->ed_Anz1, f->comb_bps1)
               << group(t.secondGroup, f->ed_Anz2, f->comb_bps2);
    }
    if (filled.isEmpty()) filled << utf8Text(t.nothingRead);
    return filled;
}

QString unreadableHereWords(ReaderTrouble trouble) {
    const TextSet& t = textsInForce(Language);
    const char* why = t.confinementRefused;
    if (trouble == ReaderTrouble::NotAProgram) why = t.notAProgram;
    if (trouble == ReaderTrouble::Landlock) why = t.landlockRefused;
    if (trouble == ReaderTrouble::Filter) why = t.noFilter;
    return utf8Text(t.unreadableHere).arg(utf8Text(why));
}

FilmDialogTexts filmDialogTexts() {
    const TextSet& t = textsInForce(Language);
    // The containers ffprobe is let read, and a DVD.
    return {utf8Text(t.filmDialogTitle), utf8Text(t.filmDialogFilter).arg(filmFilePatterns())};
}
