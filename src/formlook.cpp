#include "formlook.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>

#include "main.h"
#include "see_through_mask.h"
#include "skin_label.h"

namespace {

// Liberation Sans has the metrics the layout was drawn for.
QFont PixelFont(int pixels, bool bold = false, bool italic = false) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void SetColours(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

void StyleCaption(SkinLabel* label, const QFont& font, const QColor& colour) {
    label->setFont(font);
    SetColours(label, QPalette::WindowText, colour);
}

// The grey group boxes give their fields black on white.
void PrepareBitrateBox(QComboBox* box) {
    box->lineEdit()->setMaxLength(4);
    box->setEditText(QStringLiteral("0"));
}

}  // namespace

void ApplyFormLook(TForm1* form) {
    form->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    form->move(277, 145);
    form->setWindowIcon(QIcon(QStringLiteral(":/skin/mirandel-128.png")));
    SetColours(form, QPalette::Window, kClMedGray);
    form->setAutoFillBackground(true);
    form->setFont(PixelFont(11));

    StyleCaption(form->Label8, PixelFont(27, true, true), kClBlack);
    StyleCaption(form->Label9, PixelFont(13, true, true), kClBlack);
    StyleCaption(form->lb_Rechnen, PixelFont(17, true), kClWhite);
    StyleCaption(form->lb_Ende, PixelFont(17, true), kClWhite);
    PrepareBitrateBox(form->comb_bps1);
    PrepareBitrateBox(form->comb_bps2);
    form->ed_Laenge->setFocus();
}

void UpdateSeeThrough(QWidget* window) { applySeeThroughMask(window, kClMedGray); }

bool IsWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }
