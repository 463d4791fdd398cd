#include "formlook.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "colours_and_fonts.h"
#include "see_through_mask.h"
#include "ui_main.h"

namespace {

void styleCaption(SkinLabel* label, const QFont& font, const QColor& colour) {
    label->setFont(font);
    setColour(label, QPalette::WindowText, colour);
}

// Where a window of that size opens: at its designed place when it fits there
// wholly, else as near to it as the screen that holds that place allows; along
// a side the screen is too short for, at the screen's start.
QPoint openingPlace(QPoint designed, QSize size) {
    const QScreen* screen = QGuiApplication::screenAt(designed);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return designed;
    const QRect area = screen->availableGeometry();
    const auto along = [](int wanted, int start, int room, int extent) {
        return extent > room ? start : std::clamp(wanted, start, start + room - extent);
    };
    return {along(designed.x(), area.left(), area.width(), size.width()),
            along(designed.y(), area.top(), area.height(), size.height())};
}

}  // namespace

void applyFormLook(QWidget* window, const Ui::TForm1& form) {
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Its size is the skin's: the desktop offers neither maximising nor resizing.
    window->setFixedSize(window->size());
    // An alpha window leaves its own colour unpainted, so wherever windows are
    // composed (Wayland, XWayland, an X11 compositing manager) the see-through
    // pixels are clear; a bare X server ignores alpha and cuts by the mask. Only
    // possible before the native window exists.
    window->setAttribute(Qt::WA_TranslucentBackground);
    // A Wayland compositor places the window itself and ignores this.
    window->move(openingPlace(QPoint(277, 145), window->size()));
    setColour(window, QPalette::Window, kClMedGray);
    window->setAutoFillBackground(true);
    window->setFont(pixelFont(11));

    styleCaption(form.Label8, pixelFont(27, true, true), kClBlack);
    styleCaption(form.Label9, pixelFont(13, true, true), kClBlack);
    styleCaption(form.lb_Rechnen, pixelFont(17, true), kClWhite);
    styleCaption(form.lb_Ende, pixelFont(17, true), kClWhite);
}

void updateSeeThrough(QWidget* window) { applySeeThroughMask(window, kClMedGray); }
