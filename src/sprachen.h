// Every text the window shows and a screen reader says, in German and in
// English, and the rule of which of the two is in force. Words only: where each
// goes on the window is the window's (formtexts.h). The settings file's error
// texts are its own, in one language (io_error.h).
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The language in force, the one number the refusal, the film's words and the
// film dialog follow: 1 German, 2 English; anything else: none applied, and the
// window keeps the texts it was designed with, which are German. The settings
// file keeps it (FormCreate, Quit), and the window sets it when it puts a
// language on itself.
extern std::int32_t Language;

enum class TextSet { kGerman, kEnglish };

// The set that language n names: 1 German, 2 English; any other n names none.
std::optional<TextSet> textSetOf(std::int32_t n);

// The set the window speaks in while language n is in force: n's, or with none
// the designed texts', German.
TextSet textSetInForce(std::int32_t n);

// One text in both languages, in UTF-8; '\r' breaks a hint's lines.
struct LanguageText {
    const char* german;
    const char* english;
    QString in(TextSet set) const;
};

// The texts, one entry each, German then English: a new text is one entry here.
namespace texts {

// Captions.
inline constexpr LanguageText kCredit{"von Orlevin", "by Orlevin"};
inline constexpr LanguageText kFilm{"Film", "Movie"};
inline constexpr LanguageText kLength{"Länge:", "Length:"};
inline constexpr LanguageText kMinutes{"Minuten", "Minutes"};
inline constexpr LanguageText kAudioTracks{"Audiospuren", "Audio tracks"};
inline constexpr LanguageText kMedium{"Medium", "Media"};
inline constexpr LanguageText kType{"Typ:", "Type:"};
inline constexpr LanguageText kFeatures{"Zusatzmaterial", "Features"};
inline constexpr LanguageText kSize{"Größe:", "Size:"};
inline constexpr LanguageText kResult{"Ergebnis", "Result"};
inline constexpr LanguageText kFreeSpace{"Freier Speicher für Film:", "Free space for movie:"};
inline constexpr LanguageText kUsedSpace{"Belegter Speicher durch Audio:", "Used space by audio:"};
inline constexpr LanguageText kRecommendedBitrate{"Empfohlene Bitrate für neuen Film:",
                                                  "Recommended bitrate for new movie:"};
inline constexpr LanguageText kCalculate{"Rechnen", "Calculate"};
inline constexpr LanguageText kQuit{"Ende", "Quit"};

// Hints.
inline constexpr LanguageText kLengthHint{
    "Geben Sie hier die Länge des Originalfilms in Minuten ein.",
    "Enter the length of the original movie."};
inline constexpr LanguageText kMediumHint{
    "Wählen Sie bitte, ob Sie den fertigen Film auf\r"
    "eine DVD oder einen CD-Rohling brennen möchten.",
    "Choose the media type you want to use for the movie"};
inline constexpr LanguageText kFeaturesHint{
    "Geben Sie hier die Größe des Materials an, dass\r"
    "sie zusätzlich zum Hauptfilm behalten möchten.\r"
    "Das sind z.B. Menüs, Daten oder Bonusmaterial.",
    "Enter the size of features you\r"
    "want to keep on the disc\r"
    "(e.g. menu, data oder bonus material)."};
inline constexpr LanguageText kCalculateHint{"Startet die Berechnung", "Start the calculation"};
inline constexpr LanguageText kQuitHint{"Beendet das Programm", "Quit the program"};
inline constexpr LanguageText kFreeSpaceHint{
    "Dieses Feld gibt die Datenmenge an, die von der Ursprungsgröße\r"
    "des Rohlings abzüglich Tonspuren und Zusatzmaterial für die\r"
    "Filmdaten übrig ist.",
    "Free space on media for the movie pictures"};
inline constexpr LanguageText kUsedSpaceHint{
    "Dieses Feld gibt an, wieviel Platz die\r"
    "Tonspuren auf dem Datenträger verbrauchen.",
    "The space used by audio tracks"};
inline constexpr LanguageText kBitrateHint{
    "Die durchschnittliche Bitrate, mit der der Film transkodiert\r"
    "werden muss, damit er auf den Datenträger passt.",
    "The average bitrate letting the\r"
    "movie fit on the whole media."};
inline constexpr LanguageText kHomePageHint{"Zur Mirandel-Homepage", "Visit the Mirandel homepage"};
inline constexpr LanguageText kTrackCountHint{
    "Geben Sie hier die Anzahl von Tonspuren einer bestimmten Bitrate an.",
    "Choose the numer of tracks with the same bitrate."};
inline constexpr LanguageText kBitrateBoxHint{
    "Wählen Sie eine Bitrate oder geben Sie eine eigene ein.",
    "Choose a bitrate or enter your own."};

// In the bitrate field when the disc is over-full.
inline constexpr LanguageText kRefusal{"Vergiss es...", "Forget it..."};
// What a screen reader hears first of the results of an over-full disc, which the
// window shows in red.
inline constexpr LanguageText kDoesNotFit{"Der Film passt nicht auf den Datenträger.",
                                          "The movie does not fit on the disc."};

// What a screen reader says for a field: its own words with its unit, the two
// audio groups told apart.
inline constexpr LanguageText kLengthName{"Länge in Minuten", "Length in minutes"};
inline constexpr LanguageText kCount1Name{"Erste Audiogruppe: Anzahl der Spuren",
                                          "First audio group: number of tracks"};
inline constexpr LanguageText kBitrate1Name{"Erste Audiogruppe: Bitrate in kbps",
                                            "First audio group: bitrate in kbps"};
inline constexpr LanguageText kCount2Name{"Zweite Audiogruppe: Anzahl der Spuren",
                                          "Second audio group: number of tracks"};
inline constexpr LanguageText kBitrate2Name{"Zweite Audiogruppe: Bitrate in kbps",
                                            "Second audio group: bitrate in kbps"};
inline constexpr LanguageText kMediumName{"Medientyp", "Media type"};
inline constexpr LanguageText kFeaturesName{"Größe des Zusatzmaterials in MB",
                                            "Size of features in MB"};
inline constexpr LanguageText kHomePageName{"Mirandel-Homepage", "Mirandel homepage"};

// What a read film filled in, or that nothing could be read.
inline constexpr LanguageText kFirstGroup{"Erste Audiogruppe", "First audio group"};
inline constexpr LanguageText kSecondGroup{"Zweite Audiogruppe", "Second audio group"};
// Where a group's rate is the mean of its tracks' own; %1 lists theirs.
inline constexpr LanguageText kMeanOf{"Mittel aus %1", "mean of %1"};
// A DVD's tracks, on an encrypted disc.
inline constexpr LanguageText kAudioUnread{"Audio nicht lesbar", "Audio could not be read"};
inline constexpr LanguageText kNothingRead{"Nichts lesbar", "Nothing could be read"};

// Why no film can be read here, said once; %1 is the reason.
inline constexpr LanguageText kUnreadableHere{"Hier lassen sich keine Filme lesen: %1",
                                              "Films cannot be read here: %1"};
inline constexpr LanguageText kNotAProgram{
    "ffprobe ist ein Skript oder kein Programm für diesen Rechner und kann nicht abgeschottet "
    "laufen.",
    "ffprobe is a script or no program for this computer, and cannot run confined."};
inline constexpr LanguageText kLandlockRefused{
    "Der Kernel verweigert Landlock, das ffprobe abschottet.",
    "the kernel refuses Landlock, which confines ffprobe."};
inline constexpr LanguageText kNoFilter{
    "Der Filter, der ffprobe abschottet, lässt sich nicht erstellen.",
    "the filter that confines ffprobe cannot be made."};
inline constexpr LanguageText kConfinementRefused{
    "Der Kernel lässt ffprobe nicht abgeschottet starten.",
    "the kernel does not let ffprobe start confined."};

// The dialog that opens a film; %1 is its file patterns.
inline constexpr LanguageText kFilmDialogTitle{"Film öffnen", "Open a film"};
inline constexpr LanguageText kFilmDialogFilter{"Filme (%1);;Alle Dateien (*)",
                                                "Films (%1);;All files (*)"};

}  // namespace texts

// What the bitrate field says in place of a number when the disc is over-full,
// in language n; empty for any other n, where the number stays.
QString refusalText(std::int32_t n);

// The title and the file filter of the dialog that opens a film, in the language
// in force (German while none is).
struct FilmDialogTexts {
    QString title;
    QString filter;
};
FilmDialogTexts filmDialogTexts();
