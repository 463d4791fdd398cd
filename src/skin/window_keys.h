#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <functional>

class QWidget;

// Keys that act wherever typing goes in one window: pressed in the widget that
// has the window's focus, they run their action instead of reaching the widget.
// Unlike QShortcut they work also while the window is not the active one, as on
// an X server without a window manager, where typing still reaches the fields.
// Popups and dialogs keep their keys. The keypad flag is ignored, so Key_Enter
// matches the keypad's Enter; a held key acts once.
class WindowKeys : public QObject {
    Q_OBJECT

public:
    explicit WindowKeys(QWidget* window);

    void bind(QKeyCombination keys, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QKeyCombination keys;
        std::function<void()> action;
    };
    QWidget* m_window;
    QList<Binding> m_bindings;
};
