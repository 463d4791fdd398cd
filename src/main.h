// The one window: its components come from the form file (resources/main.ui),
// its handlers are here.
//
// How data flows:
//   a field's change handler (ed_LaengeChange, ed_MenuChange, ed_Anz1Change,
//   ed_Anz2Change) -> the calculator state `Calculator` -> the release on
//   Calculate (lb_RechnenMouseUp) -> the three result labels;
//   the settings file -> `Language` (FormCreate), or the language menu
//   -> applyLanguage, which makes it the language in force and puts every
//   caption and hint on the window (formtexts.h, in the words of sprachen.h);
//   Quit (lb_EndeMouseUp) writes `Language` back.
// What a screen reader learns of all this follows the window's signals
// (formaccessibility.h); how it looks is formlook.h; a dropped or opened film
// or DVD is read by film_reading.h.
#pragma once

#include <QKeyCombination>
#include <QWidget>
#include <cstdint>
#include <span>

#include "calculator.h"
#include "language_setting.h"
#include "settingsfile.h"
#include "sprachen.h"
#include "ui_main.h"

class FilmReading;
class QAction;
class QMouseEvent;

// The components are the form's members, reached directly by their names.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    // `settingsPath` is where the language is kept: by default in the current folder.
    explicit TForm1(const QString& settingsPath = QString::fromLatin1(kSettingsFileName),
                    QWidget* parent = nullptr);
    ~TForm1() override;

    // Makes language n the one in force, puts its texts on the window and tells
    // the listeners; any other n changes nothing.
    void applyLanguage(std::int32_t n);

public slots:
    void Image1MouseMove(QMouseEvent* event);
    void Image1MouseDown(QMouseEvent* event);
    void WorldClick();
    void ed_LaengeChange();
    void ed_MenuChange();
    void FormCreate();
    void Deutsch1Click();
    void English1Click();
    void lb_RechnenMouseDown();
    void lb_RechnenMouseUp();
    void lb_EndeMouseDown();
    void lb_EndeMouseUp();
    void ed_Anz1Change();
    void ed_Anz2Change();

signals:
    // applyLanguage put language n on the window.
    void languageApplied(std::int32_t n);
    // A calculation wrote its results; `fits`: the film fits on the disc.
    void resultsShown(bool fits);
    // A film or DVD was read (dropped or opened) and what it told is in the
    // fields; `words` say what was filled in, that nothing could be read, or why
    // its reader cannot run here, one part each (film_reading.h).
    void filmRead(const QString& path, const QStringList& words);

public:
    // The first of the window's keys that runs `handler`, as a screen reader
    // names it: the key sequence's portable text. Empty when no key does.
    static QString keyName(void (TForm1::*handler)());

    // The language menu's items for German and English, made from the languages'
    // table; Deutsch1Click and English1Click are what choosing them does.
    QAction* Deutsch1 = nullptr;
    QAction* English1 = nullptr;

    // The calculator fed by the fields; the point of the last press on the background.
    CalculatorState Calculator;
    std::int32_t DragStartX = 0;
    std::int32_t DragStartY = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A key that acts anywhere in the window (bindKeys) and the handler it runs.
    struct WindowKey {
        QKeyCombination keys;
        void (TForm1::*handler)();
    };
    static std::span<const WindowKey> windowKeys();

    void buildLanguageMenu();
    void chooseLanguage(std::int32_t n);
    void connectHandlers();
    void bindKeys();
    void prepareFields();
    void attachAccessibility();
    void openLanguageMenu();
    void startCompositorDrag();
    void openFilm();

    LanguageSetting m_languageSetting;
    bool m_compositorDrags = false;  // the drag under way is the compositor's
    FilmReading* m_filmReading = nullptr;
};

// The one window, set as soon as its creation begins.
extern TForm1* Form1;
// Puts language n on Form1 (applyLanguage), when there is one.
void ApplyLanguage(std::int32_t n);
// Where the globe leads.
extern const char* const kHomePage;
