// What a screen reader learns of the window beyond what it shows: the fields'
// names in the language shown, which label belongs to which field, what is only
// decoration, what Calculate, Quit and the globe do when pressed, and the
// announcements of results, stepped counts, the disc chosen by key and what a
// film told. The window connects its signals to it; it knows the window only by
// its form's components. Its words are the language's (sprachen.h).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class Announcer;
class QWidget;
namespace Ui {
class TForm1;
}

class FormAccessibility : public QObject {
    Q_OBJECT

public:
    // What a press on Calculate, Quit or the globe does, and the window's key
    // that does the same.
    struct Press {
        std::function<void()> action;
        QString keyName;
    };

    // Hangs on the window; make it once the form's components are made and wired.
    FormAccessibility(QWidget* window, const Ui::TForm1& form, const Press& calculate,
                      const Press& quit, const Press& homePage);

    // The window put language n on itself.
    void nameFor(std::int32_t language);
    // A calculation wrote its results; `fits`: the film fits on the disc.
    void announceResults(bool fits);
    // A film was read; `words` say what became of it.
    void announceFilm(const QString& path, const QStringList& words);

private:
    void nameDiscType();
    void announceValue(QWidget* field, const QString& value);

    QWidget* m_window;
    const Ui::TForm1& m_form;
    Announcer* m_announcer;
};
