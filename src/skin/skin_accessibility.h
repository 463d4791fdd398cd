// What assistive technology (a screen reader over AT-SPI) learns of the skin.
//
// The skin draws buttons as pictures and labels, and paints its look with
// pictures and shapes that say nothing. Through the factory installed here:
//  - a decorative widget is left out of its parent's children, so a screen
//    reader never meets it;
//  - a SkinLabel or KeyedPicture given a press reports that role (push button,
//    link) with a press action that runs it;
//  - a label with a buddy reports "label for" it (the buddy already reports
//    "labelled by" the label);
//  - descriptions are the hint a mouse user would see there, readable
//    (describeByHints), never a raw tooltip;
//  - an Announcer speaks a text without moving the focus;
//  - a one-line field answers every question about its text (field_accessible.h).
#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

// Installs the factory; installSkin() does, once, before the first skin widget
// exists (interfaces are cached from the first event on).
void installSkinAccessibility();

void setDecorative(QWidget* widget);
bool isDecorative(const QWidget* widget);

// Makes the widget a `role` (QAccessible::Button or Link) whose press action runs
// `press`, once control is back in the event loop; `keys` names the keyboard
// shortcut that does the same, if any.
void setAccessiblePress(QWidget* widget, QAccessible::Role role, std::function<void()> press,
                        const QString& keys = {});

// Gives the window and every widget in it, as accessible description, the hint a
// mouse resting there would show, with its line breaks turned into spaces.
void describeByHints(QWidget* window);
// A hint as one line of text: each '\r' (or "\r\n", '\n') becomes a space.
QString readableHint(QString hint);

// A notification that exists for assistive technology only: announce() makes a
// screen reader speak `title` and `text` at once, wherever the focus is. Nothing
// is drawn.
class Announcer : public QObject {
    Q_OBJECT

public:
    explicit Announcer(QObject* parent = nullptr);

    void announce(const QString& title, const QString& text);
    QString title() const { return m_title; }
    QString text() const { return m_text; }

signals:
    void announced(const QString& title, const QString& text);

private:
    QString m_title;
    QString m_text;
};
