// The dialog that asks for a file to open.
#pragma once

#include <QString>

class QWidget;

// Asks for one file to open, starting in `folder`, with the file patterns of
// `filter` (as QFileDialog takes them); empty when none was chosen. It is Qt's
// own dialog, which speaks the language of Qt's texts in force (a desktop's own
// dialog speaks the desktop's), and it keeps nothing of what it saw: Qt's dialog
// would keep its history of folders in the user's QtProject.conf.
QString askForFileToOpen(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter);
