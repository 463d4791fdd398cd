#include "formlook.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>

#include "main.h"
#include "see_through_mask.h"
#include "skin_label.h"

namespace {

// Liberation Sans has the metrics the layout was drawn for.
QFont pixelFont(int pixels, bool bold = false, bool italic = false) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void setColours(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

void styleCaption(SkinLabel* label, const QFont& font, const QColor& colour) {
    label->setFont(font);
    setColours(label, QPalette::WindowText, colour);
}

// The grey group boxes give their fields black on white.
void prepareBitrateBox(QComboBox* box) {
    box->lineEdit()->setMaxLength(4);
    box->setEditText(QStringLiteral("0"));
}

}  // namespace

void applyFormLook(TForm1* form) {
    form->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    form->move(277, 145);
    setColours(form, QPalette::Window, kClMedGray);
    form->setAutoFillBackground(true);
    form->setFont(pixelFont(11));

    styleCaption(form->Label8, pixelFont(27, true, true), kClBlack);
    styleCaption(form->Label9, pixelFont(13, true, true), kClBlack);
    styleCaption(form->lb_Rechnen, pixelFont(17, true), kClWhite);
    styleCaption(form->lb_Ende, pixelFont(17, true), kClWhite);
    prepareBitrateBox(form->comb_bps1);
    prepareBitrateBox(form->comb_bps2);
    form->ed_Laenge->setFocus();
}

void updateSeeThrough(QWidget* window) { applySeeThroughMask(window, kClMedGray); }

bool isWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }
