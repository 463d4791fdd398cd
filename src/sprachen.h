// Every text the window shows and a screen reader says, in each of its
// languages (German and English), the table of those languages and the rule of
// which is in force. Words only: where each goes on the window is the window's
// (formtexts.h). The settings file's error texts are its own, in one language
// (io_error.h).
#pragma once

#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The language in force, the one number the refusal, the film's words and the
// film dialog follow: a number of kLanguages (1 German, 2 English); anything
// else: none applied, and the window keeps the texts it was designed with, which
// are German. The settings file keeps it (FormCreate, Quit), and the window sets
// it when it puts a language on itself.
extern std::int32_t Language;

// Each language's own texts: the place of its words in every LanguageText.
enum class TextSet { kGerman, kEnglish };

// A language the window speaks.
struct WindowLanguage {
    // Every field is given: a row that leaves one out does not compile.
    consteval WindowLanguage(std::int32_t number, const char* menuText, TextSet set,
                             QLocale::Language qtLanguage)
        : number(number), menuText(menuText), set(set), qtLanguage(qtLanguage) {}

    std::int32_t number;   // in the settings file, and `Language` while it is in force
    const char* menuText;  // its item in the language menu, in UTF-8
    TextSet set;
    QLocale::Language qtLanguage;  // the one Qt's own dialogs and menus speak with it
};

// The languages in the menu's order, one row each: a new language is a row
// here, a set above and one more text in every entry below.
inline constexpr std::array kLanguages = {
    WindowLanguage{1, "Deutsch", TextSet::kGerman, QLocale::German},
    WindowLanguage{2, "English", TextSet::kEnglish, QLocale::English},
};
// Each row's set is its place, so that every set has its text in every entry.
static_assert([] {
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        if (static_cast<std::size_t>(kLanguages[i].set) != i) return false;
    }
    return true;
}());

// The language whose set that is (each row's set is its place).
constexpr const WindowLanguage& languageOf(TextSet set) {
    return kLanguages[static_cast<std::size_t>(set)];
}

// The set that language n names: kLanguages' row numbered n; any other n names none.
std::optional<TextSet> textSetOf(std::int32_t n);

// The set of the texts the window is designed with, which it keeps while no
// language is in force.
inline constexpr TextSet kDesignedSet = TextSet::kGerman;

// The set the window speaks in while language n is in force: n's, or with none
// the designed one.
TextSet textSetInForce(std::int32_t n);

// One text in every language, in UTF-8; '\r' breaks a hint's lines.
class LanguageText {
public:
    // One text for each language, in the order of their sets: an entry that
    // leaves one out does not compile.
    template <typename... Texts>
    consteval LanguageText(Texts... texts) : m_texts{texts...} {
        static_assert(sizeof...(Texts) == kLanguages.size(), "one text for every language");
    }

    QString in(TextSet set) const;

private:
    std::array<const char*, kLanguages.size()> m_texts;
};

// The texts, one entry each, in the order of the sets: a new text is one entry here.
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
inline constexpr LanguageText kTookTooLong{"Lesen dauerte zu lange", "Reading took too long"};
// Whether what was read fits on the disc chosen: %1 its size in MB, %2 the disc,
// %3 the MB free or too much, %4 the kbps of video to take off.
inline constexpr LanguageText kFitsOn{"Größe %1 MB: passt auf %2, %3 MB frei",
                                      "Size %1 MB: fits on %2, %3 MB free"};
inline constexpr LanguageText kTooBigFor{"Größe %1 MB: zu groß für %2 um %3 MB",
                                         "Size %1 MB: too big for %2 by %3 MB"};
inline constexpr LanguageText kTooBigForLessVideo{
    "Größe %1 MB: zu groß für %2 um %3 MB, passt mit %4 kbps weniger Video",
    "Size %1 MB: too big for %2 by %3 MB, fits with %4 kbps less video"};

// Why no film (ffprobe) or no DVD (the DVD reader) can be read here, said once
// for each; %1 is the reason.
inline constexpr LanguageText kUnreadableHere{"Hier lassen sich keine Filme lesen: %1",
                                              "Films cannot be read here: %1"};
inline constexpr LanguageText kDvdsUnreadableHere{"Hier lassen sich keine DVDs lesen: %1",
                                                  "DVDs cannot be read here: %1"};
// The reasons; %1 is the program's file name, which needs no case ending.
inline constexpr LanguageText kNotOnPath{"%1 liegt in keinem Ordner von PATH.",
                                         "%1 is in none of the folders on PATH."};
// %2 and %3 are the folders where it was looked for.
inline constexpr LanguageText kNotInFolders{"%1 liegt weder in %2 noch in %3.",
                                            "%1 is in neither %2 nor %3."};
inline constexpr LanguageText kNotAProgram{
    "%1 ist ein Skript oder kein Programm für diesen Rechner und kann nicht abgeschottet laufen.",
    "%1 is a script or no program for this computer, and cannot run confined."};
inline constexpr LanguageText kLandlockRefused{"Der Kernel verweigert Landlock, das %1 abschottet.",
                                               "the kernel refuses Landlock, which confines %1."};
inline constexpr LanguageText kNoFilter{
    "Der Filter, der %1 abschottet, lässt sich nicht erstellen.",
    "the filter that confines %1 cannot be made."};
inline constexpr LanguageText kConfinementRefused{"Der Kernel lässt %1 nicht abgeschottet starten.",
                                                  "the kernel does not let %1 start confined."};

// The dialog that opens a film; %1 is its file patterns.
inline constexpr LanguageText kFilmDialogTitle{"Film öffnen", "Open a film"};
inline constexpr LanguageText kFilmDialogFilter{"Filme (%1);;Alle Dateien (*)",
                                                "Films (%1);;All files (*)"};

}  // namespace texts

// What the bitrate field says in place of a number when the disc is over-full,
// in language n; empty for any other n, where the number stays.
QString refusalText(std::int32_t n);
