#pragma once

#include <QImage>

#include "mouse_surface.h"

// A picture drawn at its natural size from the top-left corner, clipped to the
// widget. Pixels of the key colour (the colour of the picture's bottom-left pixel)
// are left unpainted wherever they are; a picture whose bottom-left pixel is
// transparent is keyed already (see picture_file.h). The whole rectangle still
// takes the mouse.
//
// On a screen of more than one device pixel per pixel, a picture loaded from a file
// is drawn from its variant drawn at 2x where there is one ("name@2x.bmp" beside
// "name.bmp", as Qt names them), and resampled smoothly for a ratio it was not
// drawn for. The variant is keyed with the picture's key colour; its key pixels
// should be the picture's, grown to the variant's scale, so the outline stays put.
class KeyedPicture : public MouseSurface {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit KeyedPicture(QWidget* parent = nullptr);

    // A file or resource path; the picture is loaded at once, a variant when first needed.
    QString picture() const { return m_path; }
    void setPicture(const QString& path);

    // A picture without high-density variants.
    void setImage(QImage image);
    // The picture as it is drawn at one pixel per pixel: ARGB32, key pixels transparent.
    QImage image() const { return m_keyed; }
    // Invalid when there is no picture.
    QColor keyColour() const { return m_key; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage keyedFor(qreal ratio);

    QString m_path;
    QImage m_keyed;  // the picture with the key colour made transparent
    QColor m_key;
    // The keyed variant last read (its ratio in its device pixel ratio) and the picture
    // last made from it for a screen's ratio.
    QString m_variantPath;
    QImage m_variant;
    QImage m_forRatio;
};
