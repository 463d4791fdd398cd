#pragma once

#include <QObject>

// Qt grabs the mouse for every button pressed on a widget, but only the left
// button captures it: a right or middle release belongs to whatever lies under
// the pointer at that moment, in the same window, or to nothing when the pointer
// has left the window. Applied to every window but popups, once installed on the
// application:
//     qApp->installEventFilter(new ReleaseRule(qApp));
class ReleaseRule : public QObject {
    Q_OBJECT

public:
    explicit ReleaseRule(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
