#pragma once

#include <QColor>

#include "mouse_surface.h"

// A rounded rectangle filling the widget, with a one-pixel outline on its outermost
// pixels. Each corner is a quarter of an ellipse whose width and height are a
// quarter of the widget's shorter side. Painted without anti-aliasing, so every
// pixel is exactly the fill or the outline colour or left alone. The corners outside
// the curve still take the mouse.
class RoundShape : public MouseSurface {
    Q_OBJECT
    Q_PROPERTY(QColor fillColour READ fillColour WRITE setFillColour)
    Q_PROPERTY(QColor outlineColour READ outlineColour WRITE setOutlineColour)

public:
    explicit RoundShape(QWidget* parent = nullptr);

    QColor fillColour() const { return m_fill; }
    void setFillColour(const QColor& colour);
    QColor outlineColour() const { return m_outline; }
    void setOutlineColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::white;
    QColor m_outline = Qt::black;
};
