#include "skinfiles.h"

#include <QBuffer>
#include <QFile>
#include <QSet>

#include "paintkit.h"
#include "picturecheck.h"
#include "pictures.h"

namespace skin {
namespace {

const QString kIconFolder = QStringLiteral("icons");
const QString kIco = QStringLiteral("mirandel.ico");
const QString kIcoPicture = kIconFolder + QStringLiteral("/mirandel-32.png");

QByteArray encodePng(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

std::vector<SkinFile> paintSkinFiles() {
    std::vector<SkinFile> files{
        {"background.bmp", encodeBmp24(paintBackground(1)), kBackgroundKey},
        {"button.bmp", encodeBmp24(paintButton(false, 1)), kButtonKey},
        {"button_pressed.bmp", encodeBmp24(paintButton(true, 1)), kButtonKey},
        {"globe.bmp", encodeBmp24(paintGlobe(1)), kGlobeKey},
        // The variants for a screen of two device pixels per pixel, named as Qt names them.
        {"background@2x.bmp", encodeBmp24(paintBackground(2)), kBackgroundKey},
        {"button@2x.bmp", encodeBmp24(paintButton(false, 2)), kButtonKey},
        {"button_pressed@2x.bmp", encodeBmp24(paintButton(true, 2)), kButtonKey},
        {"globe@2x.bmp", encodeBmp24(paintGlobe(2)), kGlobeKey},
        {kIco, encodeIco256(paintIcon(32)), std::nullopt},
    };
    // The icon at every size for the window and the icon theme, and scalable.
    for (int size : kIconSizes) {
        files.push_back({QStringLiteral("%1/mirandel-%2.png").arg(kIconFolder).arg(size),
                         encodePng(paintIcon(size)), std::nullopt});
    }
    files.push_back({kIconFolder + QStringLiteral("/mirandel.svg"), paintIconSvg(), std::nullopt});
    return files;
}

QStringList writeSkinFiles(const QDir& dir) {
    if (!dir.mkpath(kIconFolder))
        return {QStringLiteral("cannot create ") + dir.filePath(kIconFolder)};
    QStringList failed;
    for (const SkinFile& file : paintSkinFiles()) {
        if (!writeFile(dir.filePath(file.name), file.bytes))
            failed << QStringLiteral("cannot write ") + dir.filePath(file.name);
    }
    return failed;
}

QStringList checkSkinFiles(const QDir& dir, const std::vector<SkinFile>& drawn) {
    QStringList differ;
    QSet<QString> names;
    for (const SkinFile& file : drawn) {
        names.insert(file.name);
        QFile committed(dir.filePath(file.name));
        if (!committed.open(QIODevice::ReadOnly)) {
            differ << file.name + QStringLiteral(": missing");
            continue;
        }
        // The .ico is the 32-pixel icon on a palette chosen from its colours, so a step
        // in the drawing can move a pixel by more. The quantizing is exact integer code:
        // the .ico is held to the committed icon's, and the icon judged as drawn.
        QByteArray expected = file.bytes;
        if (file.name == kIco) {
            const QImage icon(dir.filePath(kIcoPicture));
            if (!icon.isNull()) expected = encodeIco256(icon);
        }
        const QString difference =
            fileDifference(file.name, committed.readAll(), expected, file.key);
        if (!difference.isEmpty()) differ << file.name + QStringLiteral(": ") + difference;
    }
    // The icons folder holds the painter's drawings alone: anything else is left over.
    for (const QString& name :
         QDir(dir.filePath(kIconFolder))
             .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!names.contains(kIconFolder + QLatin1Char('/') + name))
            differ << kIconFolder + QLatin1Char('/') + name +
                          QStringLiteral(": not drawn by skinpainter");
    }
    return differ;
}

}  // namespace skin
