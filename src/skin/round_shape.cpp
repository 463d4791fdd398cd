#include "round_shape.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// For each row, the first column inside the shape; rows are symmetric left/right.
std::vector<int> rowInsets(int width, int height) {
    std::vector<int> insets(height, 0);
    const double radius = std::min(width, height) / 4 / 2.0;
    for (int y = 0; y + 0.5 < radius; ++y) {
        // A pixel belongs to the shape when its centre lies inside the ellipse.
        const double dy = (radius - (y + 0.5)) / radius;
        const double edge = radius - radius * std::sqrt(1.0 - dy * dy);
        const int inset = static_cast<int>(std::ceil(edge - 0.5));
        insets[y] = inset;
        insets[height - 1 - y] = inset;
    }
    return insets;
}

}  // namespace

RoundShape::RoundShape(QWidget* parent) : MouseSurface(parent) {}

void RoundShape::setFillColour(const QColor& colour) {
    m_fill = colour;
    update();
}

void RoundShape::setOutlineColour(const QColor& colour) {
    m_outline = colour;
    update();
}

void RoundShape::paintEvent(QPaintEvent*) {
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0) return;
    const std::vector<int> insets = rowInsets(w, h);

    QPainter painter(this);
    for (int y = 0; y < h; ++y) {
        const int left = insets[y];
        const int span = w - 2 * left;
        if (span <= 0) continue;
        if (y == 0 || y == h - 1) {
            painter.fillRect(left, y, span, 1, m_outline);
            continue;
        }
        // The outline covers every pixel whose upper or lower neighbour is outside,
        // which keeps the curve one pixel thin and without gaps.
        const int edge =
            std::min(std::max({1, insets[y - 1] - left, insets[y + 1] - left}), (span + 1) / 2);
        painter.fillRect(left, y, edge, 1, m_outline);
        painter.fillRect(w - left - edge, y, edge, 1, m_outline);
        if (span > 2 * edge) painter.fillRect(left + edge, y, span - 2 * edge, 1, m_fill);
    }
}
