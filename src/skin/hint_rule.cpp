#include "hint_rule.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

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

HintRule::HintRule(QObject* parent) : QObject(parent) {}

bool HintRule::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);

    auto* widget = static_cast<QWidget*>(watched);
    QString hint = hintFor(widget);
    if (hint.isEmpty()) {
        QToolTip::hideText();
    } else {
        hint.replace(QLatin1String("\r\n"), QLatin1String("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, widget);
    }
    // Handled either way: Qt must not fall back to the widget's raw toolTip.
    event->accept();
    return true;
}
