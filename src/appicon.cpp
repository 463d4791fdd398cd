#include "appicon.h"

#include <QImageReader>
#include <QPixmap>

QIcon appIcon() {
    QIcon icon;
    for (const int size : {MIRANDEL_WINDOW_ICON_SIZES}) {
        // Read as PNG outright: left to find a reader by itself, Qt loads every
        // image format plugin first.
        QImageReader reader(QStringLiteral(":/icons/mirandel-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
