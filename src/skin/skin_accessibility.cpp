#include "skin_accessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include "field_accessible.h"
#include "hint_rule.h"

namespace {

constexpr char kDecorativeProperty[] = "decorative";

// Hangs on the widget it serves, so it goes when the widget goes. Its own meta-object
// is what lets pressOf() tell it from the widget's other children.
class AccessiblePress : public QObject {
    Q_OBJECT

public:
    AccessiblePress(QWidget* widget, QAccessible::Role role, std::function<void()> press,
                    const QString& keys)
        : QObject(widget), role(role), run(std::move(press)), keys(keys) {}

    const QAccessible::Role role;
    const std::function<void()> run;
    const QString keys;
};

AccessiblePress* pressOf(const QWidget* widget) {
    return widget->findChild<AccessiblePress*>(QString(), Qt::FindDirectChildrenOnly);
}

// The children a screen reader meets: what Qt lists, less the decorative ones.
QList<QWidget*> presentedChildren(const QWidget* parent) {
    QList<QWidget*> children;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !qobject_cast<QMenu*>(child) && !isDecorative(child))
            children << child;
    }
    return children;
}

// Plain widgets and group boxes: their children without the decorative ones.
class ContainerAccessible : public QAccessibleWidget {
public:
    ContainerAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role) {}

    int childCount() const override { return int(presentedChildren(widget()).size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = presentedChildren(widget());
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return int(presentedChildren(widget()).indexOf(qobject_cast<QWidget*>(child->object())));
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (auto* box = qobject_cast<QGroupBox*>(widget())) return box->title();
        }
        // The raw tooltip is no description: describeByHints sets the readable one.
        if (t == QAccessible::Description) return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
};

// Labels and pictures of the skin: text or graphic, or a button when given a press.
class SkinAccessible : public QAccessibleWidget {
public:
    SkinAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::Role role() const override {
        if (const AccessiblePress* press = pressOf(widget())) return press->role;
        return QAccessibleWidget::role();
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (auto* label = qobject_cast<QLabel*>(widget())) return label->text();
        }
        if (t == QAccessible::Description) return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto related = QAccessibleWidget::relations(match);
        auto* label = qobject_cast<QLabel*>(widget());
        if ((match & QAccessible::Labelled) && label && label->buddy()) {
            related.append(
                {QAccessible::queryAccessibleInterface(label->buddy()), QAccessible::Labelled});
        }
        return related;
    }

    QStringList actionNames() const override {
        if (pressOf(widget())) return {pressAction()};
        return QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        const AccessiblePress* press = pressOf(widget());
        if (!press) return QAccessibleWidget::doAction(action);
        // Queued, as Qt's own buttons press: the call returns to the screen reader
        // before the press runs, which may open a modal box.
        if (action == pressAction() && widget()->isEnabled())
            QMetaObject::invokeMethod(widget(), press->run, Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        const AccessiblePress* press = pressOf(widget());
        if (!press) return QAccessibleWidget::keyBindingsForAction(action);
        if (action == pressAction() && !press->keys.isEmpty()) return {press->keys};
        return {};
    }
};

// Never on the screen and in no child list: its showing is the message.
class AnnouncerAccessible : public QAccessibleObject {
public:
    explicit AnnouncerAccessible(Announcer* announcer) : QAccessibleObject(announcer) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        const auto* announcer = static_cast<const Announcer*>(object());
        if (t == QAccessible::Name) return announcer->title();
        if (t == QAccessible::Description) return announcer->text();
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface* skinFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) {
        if (className == QLatin1String("Announcer"))
            return new AnnouncerAccessible(static_cast<Announcer*>(object));
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("SkinLabel"))
        return new SkinAccessible(widget, QAccessible::StaticText);
    if (className == QLatin1String("KeyedPicture"))
        return new SkinAccessible(widget, QAccessible::Graphic);
    if (className == QLatin1String("SkinGroupBox"))
        return new ContainerAccessible(widget, QAccessible::Grouping);
    if (className == QLatin1String("QLineEdit")) return fieldAccessible(widget);
    // Reached only by classes Qt has no interface of its own for, such as the window.
    if (className == QLatin1String("QWidget"))
        return new ContainerAccessible(widget, QAccessible::Client);
    return nullptr;
}

}  // namespace

void installSkinAccessibility() { QAccessible::installFactory(skinFactory); }

void setDecorative(QWidget* widget) { widget->setProperty(kDecorativeProperty, true); }

bool isDecorative(const QWidget* widget) { return widget->property(kDecorativeProperty).toBool(); }

void setAccessiblePress(QWidget* widget, QAccessible::Role role, std::function<void()> press,
                        const QString& keys) {
    delete pressOf(widget);
    new AccessiblePress(widget, role, std::move(press), keys);
}

QString readableHint(QString hint) {
    return hint.replace(QLatin1String("\r\n"), QLatin1String(" "))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void describeByHints(QWidget* window) {
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (widget->window() == window)
            widget->setAccessibleDescription(readableHint(hintFor(widget)));
    }
}

Announcer::Announcer(QObject* parent) : QObject(parent) {}

void Announcer::announce(const QString& title, const QString& text) {
    m_title = title;
    m_text = text;
    // A notification that comes into view is what a screen reader speaks unasked.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit announced(title, text);
}

#include "skin_accessibility.moc"
