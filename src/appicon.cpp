#include "appicon.h"

#include <QDirIterator>

QIcon appIcon() {
    QIcon icon;
    // Each file gives its own size.
    QDirIterator files(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files);
    while (files.hasNext()) icon.addFile(files.next());
    return icon;
}
