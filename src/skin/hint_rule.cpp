#include "hint_rule.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "running_qt.h"

bool hintsOn(const QWidget* widget) { return widget->property(kShowHintProperty).toBool(); }

void setHintsOn(QWidget* widget, bool on) { widget->setProperty(kShowHintProperty, on); }

QString hintFor(const QWidget* widgetUnderMouse) {
    const QWidget* component = widgetUnderMouse;
    while (component && !hintsOn(component)) component = component->parentWidget();

    for (const QWidget* w = component; w; w = w->parentWidget()) {
        if (!w->toolTip().isEmpty()) return w->toolTip();
    }
    return {};
}

namespace {

// How long a hint of this text stays; -1 for Qt's own time.
int hintMsecs(const QString& hint) {
    // Xwayland (under mutter and KWin) passes no leave on when the pointer jumps off
    // the window, and a hint would stay Qt's 10 s: here it stays as long as it takes
    // to read, up to 6 s; it shows again when the pointer rests on it again.
    if (onXWayland()) return std::clamp(1000 + 60 * int(hint.size()), 3000, 6000);
    return -1;
}

// Qt shows a hint for another component by moving the one shown, which stays put
// where a shown popup cannot move: that one goes first, so that the new one is made
// where it belongs.
void hideHintUnlike(const QString& hint, const QWidget* widget) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Qt's hint is a label made for the widget it speaks of.
        auto* shown = qobject_cast<QLabel*>(window);
        if (shown && window->objectName() == QLatin1String("qtooltip_label") &&
            shown->isVisible() && (shown->text() != hint || shown->parentWidget() != widget)) {
            shown->hide();
        }
    }
}

}  // namespace

HintRule::HintRule(QObject* parent) : QObject(parent) {}

bool HintRule::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);

    auto* widget = static_cast<QWidget*>(watched);
    const bool showAnew = shownPopupsStayPut();
    // A hint made anew deletes the one shown, which must not be the widget asking.
    if (showAnew && widget->windowType() == Qt::ToolTip) {
        event->accept();
        return true;
    }
    QString hint = hintFor(widget);
    if (hint.isEmpty()) {
        QToolTip::hideText();
    } else {
        hint.replace(QLatin1String("\r\n"), QLatin1String("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (showAnew) hideHintUnlike(hint, widget);
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, widget, QRect(),
                           hintMsecs(hint));
    }
    // Handled either way: Qt must not fall back to the widget's raw toolTip.
    event->accept();
    return true;
}
