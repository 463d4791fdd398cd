#pragma once

#include <QMenu>

// A menu whose checkable items show check marks also where a QActionGroup makes
// them exclusive, which the style would show as radio marks: a choice of one that
// looks like the check marks the window was designed with.
class CheckMarkMenu : public QMenu {
    Q_OBJECT

public:
    explicit CheckMarkMenu(QWidget* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
