// The program's icon as the desktop shows it.
#pragma once

#include <QIcon>

// The window's icon at the sizes task bars and switchers ask for, each drawn for its size.
QIcon appIcon();
