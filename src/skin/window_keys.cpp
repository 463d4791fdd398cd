#include "window_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

WindowKeys::WindowKeys(QWidget* window) : QObject(window), m_window(window) {
    // Typing reaches the focus widget, whichever it is and whenever it was made.
    QCoreApplication::instance()->installEventFilter(this);
}

void WindowKeys::bind(QKeyCombination keys, std::function<void()> action) {
    m_bindings.append({keys, std::move(action)});
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    // Seen once, by the widget typing goes to, not again by the parents it travels on to.
    QWidget* typedInto = m_window->focusWidget() ? m_window->focusWidget() : m_window;
    if (watched != typedInto) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeyCombination pressed(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
    for (const Binding& binding : m_bindings) {
        if (binding.keys != pressed) continue;
        if (!key->isAutoRepeat()) binding.action();
        return true;
    }
    return false;
}
