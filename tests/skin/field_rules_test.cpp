// Two rules for the input fields: a list box's current entry follows its text,
// and no field keeps half of a character.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "list_follows_text.h"
#include "skin_test_main.h"
#include "whole_characters.h"

namespace {

// An emoji: two UTF-16 units, one character.
const QString kFace = QString::fromUtf8("\xF0\x9F\x98\x80");

QStringList bitrates() { return {"224", "384", "448", "768", "1536"}; }

}  // namespace

class FieldRulesTest : public QObject {
    Q_OBJECT

private slots:
    void listStepsFromItsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("after");
        QTest::newRow("named, Down") << "448" << int(Qt::Key_Down) << "768";
        QTest::newRow("named, Up") << "448" << int(Qt::Key_Up) << "384";
        QTest::newRow("unnamed, Down: the first") << "0" << int(Qt::Key_Down) << "224";
        QTest::newRow("unnamed after a pick, Down") << "44" << int(Qt::Key_Down) << "224";
    }
    void listStepsFromItsText() {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(QString, after);
        QComboBox box;
        box.setEditable(true);
        box.addItems(bitrates());
        box.setEditText(QStringLiteral("0"));
        makeListFollowText(&box);
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.currentText(), QStringLiteral("0"));
        box.setCurrentIndex(4);  // a pick, then typing
        box.lineEdit()->selectAll();
        QTest::keyClicks(&box, text);
        QCOMPARE(box.currentText(), text);
        QTest::keyClick(&box, Qt::Key(key));
        QCOMPARE(box.currentText(), after);
        QCOMPARE(box.currentIndex(), bitrates().indexOf(after));
    }

    void halvesAreTakenOut_data() {
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("after");
        QTest::newRow("one-character field") << 1 << "" << kFace << "";
        QTest::newRow("fits whole") << 4 << "12" << kFace << "12" + kFace;
        QTest::newRow("one unit left") << 4 << "123" << kFace << "123";
        QTest::newRow("pasted past the end") << 4 << ""
                                             << "ab" + kFace + "c"
                                             << "ab" + kFace;
        QTest::newRow("cut inside") << 4 << ""
                                    << "abc" + kFace << "abc";
        QTest::newRow("plain text") << 4 << ""
                                    << "$5A"
                                    << "$5A";
    }
    void halvesAreTakenOut() {
        QFETCH(int, maxLength);
        QFETCH(QString, before);
        QFETCH(QString, inserted);
        QFETCH(QString, after);
        QLineEdit field;
        field.setMaxLength(maxLength);
        keepCharactersWhole(&field);
        field.setText(before);
        field.end(false);
        field.insert(inserted);
        QCOMPARE(field.text(), after);
        QVERIFY(field.cursorPosition() <= field.text().size());
    }

    // A key event carries the whole character, as a desktop delivers it.
    void aTypedCharacterFitsOrIsNotTaken() {
        QLineEdit field;
        field.setMaxLength(1);
        keepCharactersWhole(&field);
        QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, kFace, Qt::NoModifier);
        QCOMPARE(field.text(), QString());
        field.setMaxLength(4);
        QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, kFace, Qt::NoModifier);
        QCOMPARE(field.text(), kFace);
    }
};

SKIN_TEST_MAIN(FieldRulesTest)

#include "field_rules_test.moc"
