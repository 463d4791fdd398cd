// prekey: keys a skin picture at build time, so the program draws it straight from
// its resources instead of decoding and keying it at every start.
// Usage: prekey <picture.bmp> <keyed.bmp> [<picture whose key colour to use>]
// A high-density variant takes its picture's key colour, as the program keys it.
#include <QSaveFile>
#include <cstdio>
#include <optional>

#include "picture_file.h"

namespace {

QImage read(const char* path) {
    const QImage image = readPicture(QString::fromLocal8Bit(path));
    if (image.isNull()) std::fprintf(stderr, "prekey: cannot read %s\n", path);
    return image;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: prekey <picture.bmp> <keyed.bmp> [<key picture>]\n");
        return 2;
    }
    std::optional<QRgb> key;
    if (argc == 4) {
        const QImage keySource = read(argv[3]);
        if (keySource.isNull()) return 1;
        keyedPicture(keySource, key);
    }
    const QImage picture = read(argv[1]);
    if (picture.isNull()) return 1;
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    const QByteArray bytes = keyedBmp(keyedPicture(picture, key));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        std::fprintf(stderr, "prekey: cannot write %s: %s\n", argv[2],
                     qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
