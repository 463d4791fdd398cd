#pragma once

#include <QBasicTimer>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <algorithm>

// A pair of small arrow buttons that step the number in a buddy line edit, one up
// and one down, within a range and without wrapping. The new number is written with
// QLineEdit::setText(), so the field reports it through textChanged(); nothing is
// written when the text would stay the same. Text that is not a number counts as
// 0; a number outside the range counts as the nearest end of it.
//
// The Up and Down keys step the buddy too. The arrows never take the focus; place
// them against the field's right edge by geometry.
class UpDownArrows : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)

public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    QLineEdit* buddy() const { return m_buddy; }
    void setBuddy(QLineEdit* buddy);

    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setMinimum(int minimum) { setRange(minimum, std::max(minimum, m_max)); }
    void setMaximum(int maximum) { setRange(std::min(m_min, maximum), maximum); }
    void setRange(int minimum, int maximum);

    // Steps the buddy by `steps` (negative: down); what a click or key does.
    void stepBy(int steps);

    QSize sizeHint() const override { return {17, 21}; }

signals:
    // The Up or Down key stepped the buddy to `value`, also when it stayed at an end.
    void keyStepped(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum Part { None, Up, Down };
    Part partAt(const QPoint& pos) const;
    QRect partRect(Part part) const;
    void release();
    const QPalette& arrowPalette();

    QPointer<QLineEdit> m_buddy;
    int m_min = 0;
    int m_max = 9;
    Part m_held = None;
    bool m_overHeld = false;
    QBasicTimer m_repeat;
    // The palette the arrows are drawn with, made once: a palette changed at
    // every paint is new to the style each time, which then caches another picture.
    QPalette m_arrowPalette;
    bool m_arrowPaletteStale = true;
};
