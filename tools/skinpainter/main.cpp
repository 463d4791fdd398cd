// skinpainter: draws the window's skin pictures and the program icon.
// Usage: skinpainter <output-dir>. Output is the same on every run.
#include <QBuffer>
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <cstdio>

#include "paintkit.h"
#include "pictures.h"

namespace {

// Text is drawn from these faces; any other face would change the pictures.
bool fontsPresent() {
    bool ok = true;
    for (const char* family : {"Liberation Serif", "Liberation Sans"}) {
        if (QFontInfo(QFont(family)).family() != QLatin1String(family)) {
            std::fprintf(stderr, "skinpainter: font \"%s\" is missing (fonts-liberation)\n",
                         family);
            ok = false;
        }
    }
    return ok;
}

QByteArray encodePng(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

bool writeOne(const QString& path, const QByteArray& bytes) {
    if (skin::writeFile(path, bytes)) return true;
    std::fprintf(stderr, "skinpainter: cannot write %s\n", qPrintable(path));
    return false;
}

bool writeAll(const QDir& dir) {
    const QImage icon32 = skin::paintIcon(32);
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"background.bmp", skin::encodeBmp24(skin::paintBackground(1))},
        {"button.bmp", skin::encodeBmp24(skin::paintButton(false, 1))},
        {"button_pressed.bmp", skin::encodeBmp24(skin::paintButton(true, 1))},
        {"globe.bmp", skin::encodeBmp24(skin::paintGlobe(1))},
        // Qt's name for the variant it picks on a screen of two device pixels per pixel.
        {"background@2x.bmp", skin::encodeBmp24(skin::paintBackground(2))},
        {"button@2x.bmp", skin::encodeBmp24(skin::paintButton(false, 2))},
        {"button_pressed@2x.bmp", skin::encodeBmp24(skin::paintButton(true, 2))},
        {"globe@2x.bmp", skin::encodeBmp24(skin::paintGlobe(2))},
        {"mirandel.ico", skin::encodeIco256(icon32)},
    };
    bool ok = true;
    for (const auto& file : files) ok = writeOne(dir.filePath(file.name), file.bytes) && ok;
    return ok;
}

// The icon at every size for the window and the icon theme, and scalable.
bool writeIcons(const QDir& dir) {
    if (!dir.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "skinpainter: cannot create %s\n", qPrintable(dir.filePath("icons")));
        return false;
    }
    bool ok = true;
    for (int size : skin::kIconSizes) {
        const QString name = QStringLiteral("icons/mirandel-%1.png").arg(size);
        ok = writeOne(dir.filePath(name), encodePng(skin::paintIcon(size))) && ok;
    }
    return writeOne(dir.filePath(QStringLiteral("icons/mirandel.svg")), skin::paintIconSvg()) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Painting needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc != 2) {
        std::fprintf(stderr, "usage: skinpainter <output-dir>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists()) {
        std::fprintf(stderr, "skinpainter: no such directory: %s\n", argv[1]);
        return 2;
    }
    if (!fontsPresent()) return 1;
    const bool pictures = writeAll(dir);
    const bool icons = writeIcons(dir);
    return pictures && icons ? 0 : 1;
}
