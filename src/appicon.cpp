#include "appicon.h"

#include <QDirIterator>
#include <QImageReader>
#include <QPixmap>

QIcon appIcon() {
    QIcon icon;
    // Each file gives its own size. Read as PNG outright: left to find a reader
    // by itself, Qt loads every image format plugin first.
    QDirIterator files(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files);
    while (files.hasNext()) {
        QImageReader reader(files.next(), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
