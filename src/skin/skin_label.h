#pragma once

#include <QLabel>

#include "mouse_reporting.h"

// A one-line text label for absolute layouts. In the automatic modes it takes the
// width of its text, growing to the right (AutoLeft) or to the left (AutoRight),
// also when given another geometry; Fixed keeps its geometry and centres the text.
// The height is left as designed.
//
// The text is QLabel's, set through any of QLabel's functions. None of them is
// virtual, but each tells the parent's layout that the label's size hint changed:
// so that the label hears of it at once, a SkinLabel gives a parent without a
// layout an empty one, which places nothing.
//
// Like MouseSurface it keeps its mouse and context-menu events and reports them
// as the same signals, with the same rules.
class SkinLabel : public MouseReporting<SkinLabel, QLabel> {
    Q_OBJECT
    Q_PROPERTY(SizeMode sizeMode READ sizeMode WRITE setSizeMode)
    Q_PROPERTY(bool opaque READ opaque WRITE setOpaque)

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

    // Takes the width of the text in the automatic modes; nothing to call by hand.
    void fit();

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
    void showEvent(QShowEvent* event) override;

private:
    void hearTextChangesThroughParent();

    SizeMode m_mode = AutoLeft;
};
