// What a screen reader learns of a one-line field (QLineEdit): what Qt's own
// interface tells, with text items (characters, words, sentences) that always
// answer and the text as one run of attributes. Qt's own interface loops for good
// when asked for the word or sentence at the end of a field's text, and the whole
// window hangs with it; and its empty runs of attributes cost the field its last
// character when Orca reads it.
#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

// The interface for a QLineEdit, or nullptr for anything else and for the edit
// inside a spin box, which its spin box speaks for (as Qt has it).
QAccessibleInterface* fieldAccessible(QWidget* widget);

// Where one text item lies, as [start, end); both -1 when there is none.
struct TextItem {
    int start = -1;
    int end = -1;
    friend bool operator==(const TextItem&, const TextItem&) = default;
};

enum class ItemPlace { Before, At, After };

// The item of `boundary` in `text` before, at or after `offset` (-1: the end of
// the text), as Qt's default text interface finds it where that answers: an item
// runs from one boundary (the start or end of a character, word or sentence) to
// the next; lines and paragraphs are the whole text, as a field has one line. At
// the end of the text the item at it is the last one, and a character is none.
TextItem textItem(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                  ItemPlace place);
