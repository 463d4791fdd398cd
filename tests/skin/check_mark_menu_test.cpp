#include "check_mark_menu.h"

#include <QActionGroup>
#include <QTest>

#include "render.h"
#include "skin_test_main.h"

namespace {

// Two checkable items, the first checked; in one exclusive group when asked.
template <typename Menu>
QImage drawn(bool grouped) {
    Menu menu;
    auto* group = new QActionGroup(&menu);
    for (const char* text : {"Deutsch", "English"}) {
        QAction* item = menu.addAction(QString::fromLatin1(text));
        item->setCheckable(true);
        if (grouped) group->addAction(item);
    }
    menu.actions().first()->setChecked(true);
    menu.resize(menu.sizeHint());
    return renderAlone(&menu);
}

}  // namespace

class CheckMarkMenuTest : public QObject {
    Q_OBJECT

private slots:
    // Made a choice of one, the items keep their check marks: drawn as items
    // outside any group, which the plain menu would draw otherwise.
    void exclusiveItemsShowCheckMarks() {
        const QImage alone = drawn<QMenu>(false);
        QVERIFY2(drawn<QMenu>(true) != alone, "the style draws a choice of one as before");
        QCOMPARE(drawn<CheckMarkMenu>(true), alone);
    }
};

SKIN_TEST_MAIN(CheckMarkMenuTest)
#include "check_mark_menu_test.moc"
