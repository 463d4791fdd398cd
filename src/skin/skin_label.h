#pragma once

#include <QLabel>

#include "click_tracker.h"

// A one-line text label for absolute layouts. In the automatic modes it takes the
// width of its text, growing to the right (AutoLeft) or to the left (AutoRight),
// also when given another geometry; Fixed keeps its geometry and centres the text.
// The height is left as designed.
//
// Like MouseSurface it keeps its mouse and context-menu events and reports them
// as the same signals, with the same rules.
//
// setText() here hides QLabel::setText(), which is not virtual: change the text
// through a SkinLabel pointer (as uic-generated code does) so the label can refit.
class SkinLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(SizeMode sizeMode READ sizeMode WRITE setSizeMode)
    Q_PROPERTY(bool opaque READ opaque WRITE setOpaque)
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    enum SizeMode { AutoLeft, AutoRight, Fixed };
    Q_ENUM(SizeMode)

    explicit SkinLabel(QWidget* parent = nullptr);
    explicit SkinLabel(const QString& text, QWidget* parent = nullptr);

    SizeMode sizeMode() const { return m_mode; }
    void setSizeMode(SizeMode mode);

    // Opaque labels fill their background with the palette's Window colour.
    bool opaque() const { return autoFillBackground(); }
    void setOpaque(bool opaque) { setAutoFillBackground(opaque); }

    void setText(const QString& text);
    void setNum(int number) { setText(QString::number(number)); }

signals:
    void pressed(QMouseEvent* event);
    void released(QMouseEvent* event);
    void moved(QMouseEvent* event);
    void doubleClicked(QMouseEvent* event);
    void clicked();
    void contextMenuRequested(QContextMenuEvent* event);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void fit();

    SizeMode m_mode = AutoLeft;
    ClickTracker m_clicks;
};
