// What a screen reader learns of the window beyond what it shows: the fields'
// names in the language shown, which label belongs to which field, what is only
// decoration, what Calculate, Quit and the globe do when pressed, and the
// announcements of results, stepped counts, the disc chosen by key and what a
// film told. It follows the window's signals; the window does not call it. Its
// words are the language's (sprachen.h).
#pragma once

#include <QObject>
#include <cstdint>

#include "film_probe.h"

class Announcer;
class QWidget;
class TForm1;

class FormAccessibility : public QObject {
    Q_OBJECT

public:
    // Hangs on the window; call once its components are made and wired.
    explicit FormAccessibility(TForm1* form);

private:
    void nameFor(std::int32_t language);
    void nameDiscType();
    void announceValue(QWidget* field, const QString& value);
    void announceResults();
    void announceFilm(const QString& path, const FilmFacts& facts);

    TForm1* m_form;
    Announcer* m_announcer;
};
