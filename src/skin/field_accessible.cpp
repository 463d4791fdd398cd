#include "field_accessible.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QValidator>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

std::optional<QTextBoundaryFinder::BoundaryType> finderType(QAccessible::TextBoundaryType type) {
    switch (type) {
        case QAccessible::CharBoundary:
            return QTextBoundaryFinder::Grapheme;
        case QAccessible::WordBoundary:
            return QTextBoundaryFinder::Word;
        case QAccessible::SentenceBoundary:
            return QTextBoundaryFinder::Sentence;
        default:
            return std::nullopt;  // lines, paragraphs, none: the whole text
    }
}

// Every place where an item starts or ends, the start and the end of the text among them.
std::vector<int> itemBoundaries(const QString& text, QTextBoundaryFinder::BoundaryType type) {
    std::vector<int> places{0};
    QTextBoundaryFinder finder(type, text);
    const auto items = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    for (int at = 1; at < text.size(); ++at) {
        finder.setPosition(at);
        if (finder.boundaryReasons() & items) places.push_back(at);
    }
    places.push_back(int(text.size()));
    return places;
}

}  // namespace

// Qt 6.4 to 6.8 loop in QAccessibleTextInterface::textAtOffset at the end of the text:
// QTextBoundaryFinder::toNextBoundary() answers -1 there, which the loop takes for "not yet".
TextItem textItem(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                  ItemPlace place) {
    const int length = int(text.size());
    if (offset == -1) offset = length;
    if (text.isEmpty() || offset < 0 || offset > length) return {};
    const std::optional<QTextBoundaryFinder::BoundaryType> type = finderType(boundary);
    if (!type) {
        if (place == ItemPlace::At) return {0, length};
        return {};  // one line: none before it, none after it
    }
    const std::vector<int> places = itemBoundaries(text, *type);
    // The first boundary after the offset, and the last at or before it.
    const auto after = std::upper_bound(places.begin(), places.end(), offset);
    const auto atOrBefore = std::prev(after);
    switch (place) {
        case ItemPlace::At:
            if (offset < length) return {*atOrBefore, *after};
            if (boundary == QAccessible::CharBoundary) return {};
            return {*std::prev(atOrBefore), length};  // the last item
        case ItemPlace::Before:
            if (atOrBefore == places.begin()) return {};
            return {*std::prev(atOrBefore), *atOrBefore};
        case ItemPlace::After:
            if (after == places.end() || std::next(after) == places.end()) return {};
            return {*after, *std::next(after)};
    }
    return {};
}

namespace {

// Qt's own interface for a QLineEdit, but for its text items.
class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit FieldAccessible(QLineEdit* field)
        : QAccessibleWidget(field, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QLineEdit* field() const { return static_cast<QLineEdit*>(object()); }
    bool shown() const { return field()->echoMode() == QLineEdit::Normal; }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        QString text;
        if (t == QAccessible::Value) {
            if (shown())
                text = field()->text();
            else if (field()->echoMode() != QLineEdit::NoEcho)
                text = QString(field()->text().size(), u'*');
        }
        if (text.isEmpty()) text = QAccessibleWidget::text(t);
        if (text.isEmpty() && t == QAccessible::Description) text = field()->placeholderText();
        return text;
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) return QAccessibleWidget::setText(t, text);
        QString checked = text;
        int at = 0;
        const QValidator* validator = field()->validator();
        if (validator && validator->validate(checked, at) != QValidator::Acceptable) return;
        field()->setText(checked);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = field()->isReadOnly();
        state.passwordEdit = !shown();
        state.selectableText = true;
        return state;
    }

    // The text interface.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    // A field's text has no attributes: it is one run of them. Qt (to 6.8 at least)
    // answers an empty run at the offset, which Orca 43 joins into a run one character
    // short, and it speaks the field without its last character ("9" for 95).
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        if (offset < 0 || offset > *endOffset) *startOffset = *endOffset = -1;
        return {};
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    QRect characterRect(int offset) const override {
        const QString character = text(offset, offset + 1);
        if (character.isEmpty()) return {};
        // From where the cursor is drawn, which knows the field's margins and scrolling.
        const QFontMetrics metrics(field()->font());
        const QString all = field()->text();
        const QRect cursor = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = cursor.x() + metrics.horizontalAdvance(all.left(offset)) -
                      metrics.horizontalAdvance(all.left(cursorPosition()));
        const QRect box(x, cursor.y(), metrics.horizontalAdvance(character), metrics.height());
        return box.translated(field()->mapToGlobal(QPoint(0, 0)));
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    int offsetAtPoint(const QPoint& point) const override {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0) return;
        *startOffset = field()->selectionStart();
        *endOffset = *startOffset + int(field()->selectedText().size());
    }
    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset || !shown()) return {};
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        return item(offset, boundary, ItemPlace::Before, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        return item(offset, boundary, ItemPlace::After, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return item(offset, boundary, ItemPlace::At, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) field()->deselect();
    }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) field()->setSelection(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(field()->text().size()); }
    void scrollToSubstring(int startIndex, int endIndex) override {
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }

    // The editable text interface.
    void deleteText(int startOffset, int endOffset) override {
        field()->setText(field()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override {
        field()->setText(field()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        field()->setText(field()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QString item(int offset, QAccessible::TextBoundaryType boundary, ItemPlace place,
                 int* startOffset, int* endOffset) const {
        *startOffset = *endOffset = -1;
        if (!shown()) return {};
        if (offset == -2) offset = cursorPosition();
        const QString all = field()->text();
        const TextItem found = textItem(all, offset, boundary, place);
        *startOffset = found.start;
        *endOffset = found.end;
        if (found.start < 0) return {};
        return all.mid(found.start, found.end - found.start);
    }
};

}  // namespace

QAccessibleInterface* fieldAccessible(QWidget* widget) {
    auto* field = qobject_cast<QLineEdit*>(widget);
    if (!field || field->objectName() == QLatin1String("qt_spinbox_lineedit")) return nullptr;
    return new FieldAccessible(field);
}
