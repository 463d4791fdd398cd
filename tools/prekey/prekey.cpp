// prekey: keys a skin picture at build time, so the program draws it straight from
// its resources instead of decoding and keying it at every start.
// Usage: prekey <picture> <keyed.bmp> [<picture whose key colour to use>]
//        prekey --as-drawn <picture> <ready.bmp>    (the same form, nothing keyed away)
// A high-density variant takes its picture's key colour, as the program keys it.
#include <QSaveFile>
#include <cstdio>
#include <cstring>
#include <optional>

#include "picture_file.h"

namespace {

QImage read(const char* path) {
    const QImage image = readPicture(QString::fromLocal8Bit(path));
    if (image.isNull()) std::fprintf(stderr, "prekey: cannot read %s\n", path);
    return image;
}

int write(const char* path, const QImage& image) {
    QSaveFile out(QString::fromLocal8Bit(path));
    const QByteArray bytes = keyedBmp(image);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        std::fprintf(stderr, "prekey: cannot write %s: %s\n", path, qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 4 && std::strcmp(argv[1], "--as-drawn") == 0) {
        const QImage picture = read(argv[2]);
        return picture.isNull() ? 1 : write(argv[3], picture);
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: prekey <picture> <keyed.bmp> [<key picture>]\n"
                     "       prekey --as-drawn <picture> <ready.bmp>\n");
        return 2;
    }
    std::optional<QRgb> key;
    if (argc == 4) {
        const QImage keySource = read(argv[3]);
        if (keySource.isNull()) return 1;
        keyedPicture(keySource, key);
    }
    const QImage picture = read(argv[1]);
    return picture.isNull() ? 1 : write(argv[2], keyedPicture(picture, key));
}
