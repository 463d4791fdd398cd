// What a screen reader learns of skin widgets, and what its press does.
#include "skin_accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "field_accessible.h"
#include "install_skin.h"
#include "skin_label.h"

class SkinAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // A label that lets its text be selected has a child of its own (the text
    // control), which must never be taken for the press.
    void pressIsToldFromOtherChildren() {
        QWidget window;
        auto* label = new SkinLabel("Rechnen", &window);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        const QObjectList before = label->children();
        QVERIFY(!before.isEmpty());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QVERIFY(!iface->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));

        int presses = 0;
        setAccessiblePress(
            label, QAccessible::Button, [&presses] { ++presses; }, "Return");
        setAccessiblePress(
            label, QAccessible::Button, [&presses] { presses += 10; }, "Return");
        for (QObject* child : before) QVERIFY(label->children().contains(child));
        QCOMPARE(iface->role(), QAccessible::Button);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(presses, 10);
    }

    // The screen reader's call returns before the press runs, since the press may
    // open a modal box.
    void pressRunsAfterTheCallReturns() {
        QWidget window;
        auto* label = new SkinLabel("Ende", &window);
        bool inCall = false;
        QList<bool> ranInCall;
        setAccessiblePress(label, QAccessible::Button, [&] { ranInCall << inCall; });
        inCall = true;
        QAccessible::queryAccessibleInterface(label)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        inCall = false;
        QVERIFY(ranInCall.isEmpty());
        QTRY_COMPARE(ranInCall, QList<bool>{false});
    }
};

Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(ItemPlace)

class FieldTextTest : public QObject {
    Q_OBJECT

private slots:
    // The items a screen reader asks a field for; the end of the text, where Qt's
    // own interface loops, among them.
    void itemsOfAText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
        QTest::addColumn<ItemPlace>("place");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const auto word = QAccessible::WordBoundary, character = QAccessible::CharBoundary;
        const auto at = ItemPlace::At, before = ItemPlace::Before, after = ItemPlace::After;
        QTest::newRow("the word at the end") << "95" << 2 << word << at << 0 << 2;
        QTest::newRow("the end as -1") << "95" << -1 << word << at << 0 << 2;
        QTest::newRow("the sentence at the end")
            << "1e3 MB." << 7 << QAccessible::SentenceBoundary << at << 0 << 7;
        QTest::newRow("the last of two words at the end") << "ab cd" << 5 << word << at << 3 << 5;
        QTest::newRow("no character at the end") << "95" << 2 << character << at << -1 << -1;
        QTest::newRow("a character") << "95" << 1 << character << at << 1 << 2;
        QTest::newRow("a character of two halves")
            << "a\U0001F600" << 1 << character << at << 1 << 3;
        QTest::newRow("the space between words") << "ab cd" << 2 << word << at << 2 << 3;
        QTest::newRow("a space first") << " 9" << 0 << word << at << 0 << 1;
        QTest::newRow("the word before the end") << "ab cd" << 5 << word << before << 3 << 5;
        QTest::newRow("nothing before the start") << "ab cd" << 0 << word << before << -1 << -1;
        QTest::newRow("the item after a word") << "ab cd" << 0 << word << after << 2 << 3;
        QTest::newRow("nothing after the last word") << "ab cd" << 3 << word << after << -1 << -1;
        QTest::newRow("the line is the text")
            << "95" << 1 << QAccessible::LineBoundary << at << 0 << 2;
        QTest::newRow("no line after it")
            << "95" << 0 << QAccessible::LineBoundary << after << -1 << -1;
        QTest::newRow("past the end") << "95" << 3 << word << at << -1 << -1;
        QTest::newRow("an empty text") << "" << 0 << word << at << -1 << -1;
    }
    void itemsOfAText() {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(QAccessible::TextBoundaryType, boundary);
        QFETCH(ItemPlace, place);
        QFETCH(int, start);
        QFETCH(int, end);
        QCOMPARE(textItem(text, offset, boundary, place), (TextItem{start, end}));
    }

    // Every question about a field's text answers, with the text of the item it names.
    void everyQuestionAboutAFieldAnswers() {
        QWidget window;
        auto* field = new QLineEdit(&window);
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(field)->textInterface();
        QVERIFY(text);
        using Ask = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*,
                                                          int*) const;
        for (const QString value : {"95", "9999", "1e3 MB.", " $5A ", ""}) {
            field->setText(value);
            for (const Ask ask : {&QAccessibleTextInterface::textBeforeOffset,
                                  &QAccessibleTextInterface::textAtOffset,
                                  &QAccessibleTextInterface::textAfterOffset}) {
                for (const auto boundary :
                     {QAccessible::CharBoundary, QAccessible::WordBoundary,
                      QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                      QAccessible::LineBoundary, QAccessible::NoBoundary}) {
                    for (int offset = -2; offset <= value.size() + 1; ++offset) {
                        int start = 0, end = 0;
                        const QString item = (text->*ask)(offset, boundary, &start, &end);
                        QCOMPARE(item, start < 0 ? QString() : value.mid(start, end - start));
                    }
                }
            }
        }
    }

    // What the screen reader reads: the value, the selection, and the whole text as one
    // run of attributes (an empty run makes Orca read the text without its last character).
    void theFieldTellsItsTextAndSelection() {
        QWidget window;
        auto* field = new QLineEdit(QStringLiteral("95"), &window);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("95"));
        QVERIFY(iface->state().editable);
        field->selectAll();
        int start = 0, end = 0;
        iface->textInterface()->selection(0, &start, &end);
        QCOMPARE(QPair(start, end), QPair(0, 2));
        for (const int offset : {0, 1, 2}) {
            iface->textInterface()->attributes(offset, &start, &end);
            QCOMPARE(QPair(start, end), QPair(0, 2));
        }
        iface->editableTextInterface()->replaceText(0, 1, QStringLiteral("4"));
        QCOMPARE(field->text(), QStringLiteral("45"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    installSkin();
    SkinAccessibilityTest skin;
    FieldTextTest fields;
    return QTest::qExec(&skin, argc, argv) | QTest::qExec(&fields, argc, argv);
}

#include "skin_accessibility_test.moc"
