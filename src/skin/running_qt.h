// The Qt the program runs on: its platform and its version, for working around
// faults of Qt's own only where they are (each workaround names its fault).
#pragma once

// Qt's native Wayland platform.
bool onWayland();
// Qt's X11 platform in a Wayland session, through the compositor's Xwayland.
bool onXWayland();
// Whether the Qt library that runs is older than major.minor.patch.
bool qtOlderThan(int major, int minor, int patch);

// Whether a popup that is shown (a hint) stays where it is when moved: Qt's
// Wayland client learnt to move one in 6.8.0 ("client: Support popup repositioning").
bool shownPopupsStayPut();
