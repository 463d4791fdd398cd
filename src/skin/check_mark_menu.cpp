#include "check_mark_menu.h"

#include <QStyleOptionMenuItem>

CheckMarkMenu::CheckMarkMenu(QWidget* parent) : QMenu(parent) {}

// Both for the item's size and for its drawing.
void CheckMarkMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    if (option->checkType == QStyleOptionMenuItem::Exclusive)
        option->checkType = QStyleOptionMenuItem::NonExclusive;
}
