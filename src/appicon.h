// The program's icon as the desktop shows it.
#pragma once

#include <QIcon>

// The icon at every size it is drawn at, so task bars and switchers need not scale one.
QIcon appIcon();
