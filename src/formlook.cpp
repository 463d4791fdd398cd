#include "formlook.h"

#include "colours_and_fonts.h"
#include "main.h"
#include "see_through_mask.h"

namespace {

void styleCaption(SkinLabel* label, const QFont& font, const QColor& colour) {
    label->setFont(font);
    setColour(label, QPalette::WindowText, colour);
}

}  // namespace

void applyFormLook(TForm1* form) {
    form->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    form->move(277, 145);
    setColour(form, QPalette::Window, kClMedGray);
    form->setAutoFillBackground(true);
    form->setFont(pixelFont(11));

    styleCaption(form->Label8, pixelFont(27, true, true), kClBlack);
    styleCaption(form->Label9, pixelFont(13, true, true), kClBlack);
    styleCaption(form->lb_Rechnen, pixelFont(17, true), kClWhite);
    styleCaption(form->lb_Ende, pixelFont(17, true), kClWhite);
}

void updateSeeThrough(QWidget* window) { applySeeThroughMask(window, kClMedGray); }
