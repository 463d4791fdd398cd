#include "appicon.h"

#include <QPixmap>

#include "picture_file.h"

QIcon appIcon() {
    QIcon icon;
    for (const int size : {MIRANDEL_WINDOW_ICON_SIZES}) {
        const QImage image = readPicture(QStringLiteral(":/icons/mirandel-%1.bmp").arg(size));
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
