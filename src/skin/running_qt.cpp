#include "running_qt.h"

#include <QGuiApplication>
#include <QVersionNumber>

bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

bool onXWayland() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

bool qtOlderThan(int major, int minor, int patch) {
    return QVersionNumber::fromString(QLatin1String(qVersion())) <
           QVersionNumber(major, minor, patch);
}

bool shownPopupsStayPut() { return onWayland() && qtOlderThan(6, 8, 0); }
