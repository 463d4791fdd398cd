#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Hints: each widget's hint is its toolTip(), lines separated by '\r'. Whether a
// widget shows hints is the bool dynamic property "showHint" (false when absent),
// settable from a .ui file as a dynamic property.
//
// The component under the mouse is the widget there, or, with its hints off, its
// nearest ancestor whose hints are on. Its hint is its own toolTip() or, when that is
// empty, the nearest non-empty one among its ancestors.
//
// The parts Qt builds into its own widgets (the line edit in a combo box or spin
// box, a scroll area's viewport) carry neither a hint nor the flag, so the rule
// passes through them to the widget they belong to, with no special case.
inline constexpr char kShowHintProperty[] = "showHint";

bool hintsOn(const QWidget* widget);
void setHintsOn(QWidget* widget, bool on);

// The hint for the mouse resting on `widgetUnderMouse`, '\r' kept; empty for none.
QString hintFor(const QWidget* widgetUnderMouse);

// Applies the rule to every tooltip request it sees, replacing Qt's own tooltips:
// install it on the application, e.g.
//     qApp->installEventFilter(new HintRule(qApp));
class HintRule : public QObject {
    Q_OBJECT

public:
    explicit HintRule(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
