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
};

// 1 is German, 2 English; any other number is neither.
const TextSet* textsOf(std::int32_t n) {
    if (n == 1) return &kGerman;
    if (n == 2) return &kEnglish;
    return nullptr;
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
    const TextSet* set = textsOf(n);
    if (!set || !Form1) return;
    const TextSet& texts = *set;
    TForm1* f = Form1;
    f->Deutsch1->setChecked(set == &kGerman);
    f->English1->setChecked(set == &kEnglish);
    applyCaptions(f, texts);
    applyHints(f, texts);
    translateRefusal(f, texts);
    applyFieldHints(f, texts);
    emit f->languageApplied(n);
}

QString refusalText(std::int32_t n) {
    const TextSet* t = textsOf(n);
    return t ? utf8Text(t->refusal) : QString();
}

FilmDialogTexts filmDialogTexts() {
    // The containers ffprobe is let read.
    const QString patterns = '(' + filmFilePatterns() + ')';
    if (Language == 2)
        return {QStringLiteral("Open a film"),
                "Films " + patterns + QStringLiteral(";;All files (*)")};
    return {QStringLiteral("Film öffnen"),
            "Filme " + patterns + QStringLiteral(";;Alle Dateien (*)")};
}
