#pragma once

#include <QImage>

#include "mouse_surface.h"

// A picture drawn at its natural size from the top-left corner, clipped to the
// widget. Pixels of the key colour (the colour of the picture's bottom-left pixel)
// are left unpainted wherever they are. The whole rectangle still takes the mouse.
class KeyedPicture : public MouseSurface {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit KeyedPicture(QWidget* parent = nullptr);

    // A file or resource path; the picture is loaded at once.
    QString picture() const { return m_path; }
    void setPicture(const QString& path);

    void setImage(const QImage& image);
    QImage image() const { return m_image; }
    // Invalid when there is no picture.
    QColor keyColour() const { return m_key; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    QImage m_image;
    QImage m_keyed;  // m_image with the key colour made transparent
    QColor m_key;
};
