// A hint that comes unasked, to say what became of something the user did
// (a dropped file, say): it shows for a few seconds near where that happened,
// looks like the skin's other hints, takes no focus, and goes at the next key
// or click. A click on it is the window's below, as if it were not there.
#pragma once

#include <QLabel>
#include <QTimer>

class PassingHint : public QLabel {
    Q_OBJECT

public:
    // A hint of `window`, shown above it.
    explicit PassingHint(QWidget* window);

    // Shows the text for `msecs` near `globalPos` (below and right of it, as a
    // tooltip sits), or as near as it can be without covering any of `keepClear`,
    // and always on that point's screen. Lines are separated by '\n'; one too long
    // for a hint wraps at its spaces, or is shortened in its middle where it has none.
    void showAt(const QPoint& globalPos, const QString& text, const QList<QRect>& keepClear,
                int msecs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void handOn(QMouseEvent* event);

    QTimer m_timer;
    bool m_pressed = false;    // a button went down on the hint itself
    bool m_handingOn = false;  // an event of the hint's is on its way to the window
};
