// The pointer over a widget that is busy but stays usable, as while a dropped
// file is read.
#pragma once

class QWidget;

// Shows the pointer over `widget` busy, or as it was.
void setBusy(QWidget* widget, bool busy);
