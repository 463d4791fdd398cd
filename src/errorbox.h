// How the program shows an error: a message box captioned "Mirandel" with a
// stop icon and one OK button.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// Shows the text of I/O error `number`, followed by a full stop, over `window`.
void showIoError(int number, QWidget* window);

// Replaces the message box, e.g. to collect messages in a test; an empty
// function brings the message box back.
void setErrorDisplay(std::function<void(const QString&)> display);
