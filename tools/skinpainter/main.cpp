// skinpainter: draws the window's skin pictures and the program icon.
// Usage: skinpainter <output-dir>          writes them; the same on every run
//        skinpainter --check <dir>         whether the pictures in <dir> are what it draws
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "skinfiles.h"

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

int usage() {
    std::fprintf(stderr,
                 "usage: skinpainter <output-dir>\n"
                 "       skinpainter --check <dir>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Painting needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) return usage();
    QGuiApplication app(argc, argv);
    const char* folder = argv[argc - 1];
    const QDir dir(QString::fromLocal8Bit(folder));
    if (!dir.exists()) {
        std::fprintf(stderr, "skinpainter: no such directory: %s\n", folder);
        return 2;
    }
    if (!fontsPresent()) return 1;
    if (!check) {
        const QStringList failed = skin::writeSkinFiles(dir);
        for (const QString& line : failed)
            std::fprintf(stderr, "skinpainter: %s\n", qPrintable(line));
        return failed.isEmpty() ? 0 : 1;
    }
    const QStringList differ = skin::checkSkinFiles(dir, skin::paintSkinFiles());
    if (differ.isEmpty()) {
        std::printf("skinpainter: the pictures in %s are what it draws\n", folder);
        return 0;
    }
    const QString prefix = QDir::cleanPath(dir.path()) + QLatin1Char('/');
    for (const QString& line : differ) std::fprintf(stderr, "%s\n", qPrintable(prefix + line));
    std::fprintf(stderr,
                 "Pictures differ from what skinpainter draws. Rerun: skinpainter %s and "
                 "commit the result.\n",
                 folder);
    return 1;
}
