#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "paintkit.h"
#include "picturecheck.h"
#include "pictures.h"
#include "skinfiles.h"

namespace {

const QRgb kKey = qRgb(120, 120, 120);

// A smooth 16 x 16 picture with a key pixel, half-clear pixels and, in the last
// column, nearly clear ones.
QImage fixture() {
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int alpha = x == 15 ? 3 : y < 4 ? 182 : 255;
            image.setPixel(x, y, qRgba(16 * x, 83, 8 * y + 40, alpha));
        }
    }
    image.setPixel(0, 15, kKey);
    return image;
}

QImage everyChannelMoved(QImage image, int by) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const auto move = [by](int v) { return std::clamp(v + by, 0, 255); };
            image.setPixel(x, y,
                           qRgba(move(qRed(c)), move(qGreen(c)), move(qBlue(c)), move(qAlpha(c))));
        }
    }
    return image;
}

QImage withLine(QImage image) {
    QPainter painter(&image);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(2, 5, image.width() - 3, 5);
    return image;
}

// `count` pixels that are not clear, picked at random, each a step apart in one colour
// channel, as another processor's build of Qt draws a few.
QImage stepped(const QImage& image, int count, quint32 seed) {
    QRandomGenerator random(seed);
    QImage changed = image;
    while (count > 0) {
        const int x = random.bounded(image.width()), y = random.bounded(image.height());
        const QRgb c = image.pixel(x, y);
        if (qAlpha(c) == 0 || changed.pixel(x, y) != c) continue;
        changed.setPixel(x, y, c ^ (1u << (8 * random.bounded(3))));
        --count;
    }
    return changed;
}

// An .ico of 32-bit pictures with alpha.
QByteArray icoOf(const QList<QImage>& images) {
    QByteArray head, data;
    skin::putLe16(head, 0);
    skin::putLe16(head, 1);
    skin::putLe16(head, static_cast<std::uint32_t>(images.size()));
    const int firstOffset = 6 + 16 * static_cast<int>(images.size());
    for (const QImage& picture : images) {
        const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
        const int w = image.width(), h = image.height();
        const int maskRowBytes = ((w + 31) / 32) * 4;
        QByteArray bitmap;
        skin::putLe32(bitmap, 40);
        skin::putLe32(bitmap, w);
        skin::putLe32(bitmap, 2 * h);  // colour rows and mask rows
        skin::putLe16(bitmap, 1);
        skin::putLe16(bitmap, 32);
        for (int i = 0; i < 6; ++i) skin::putLe32(bitmap, 0);
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x) skin::putLe32(bitmap, image.pixel(x, y));
        bitmap.append(maskRowBytes * h, '\0');
        head.append(static_cast<char>(w));
        head.append(static_cast<char>(h));
        head.append(2, '\0');
        skin::putLe16(head, 1);
        skin::putLe16(head, 32);
        skin::putLe32(head, static_cast<std::uint32_t>(bitmap.size()));
        skin::putLe32(head, static_cast<std::uint32_t>(firstOffset + data.size()));
        data += bitmap;
    }
    return head + data;
}

QImage readImage(const QString& path) {
    QImage image(path);
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void rewrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rewrites the first text in the file that `pattern` finds.
void changeFirst(const QString& path, const QString& pattern,
                 const std::function<QString(const QRegularExpressionMatch&)>& into) {
    const QString text = QString::fromUtf8(contentOf(path));
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    QVERIFY2(match.hasMatch(), qPrintable(pattern));
    rewrite(
        path,
        (text.left(match.capturedStart()) + into(match) + text.mid(match.capturedEnd())).toUtf8());
}

// Changes to a folder of what the painter draws, and the files the check must name.
struct FolderCase {
    const char* name;
    std::function<void(const QDir&)> change;
    QStringList named;
};

const std::vector<FolderCase>& folderCases() {
    static const std::vector<FolderCase> cases{
        {"as drawn", [](const QDir&) {}, {}},
        {"a line drawn into the background",
         [](const QDir& dir) {
             const QString path = dir.filePath("background.bmp");
             rewrite(path, skin::encodeBmp24(withLine(readImage(path))));
         },
         {"background.bmp"}},
        {"a key pixel of the button a step off",
         [](const QDir& dir) {
             const QString path = dir.filePath("button.bmp");
             QImage image = readImage(path);
             image.setPixel(0, image.height() - 1, qRgb(1, 0, 0));
             rewrite(path, skin::encodeBmp24(image));
         },
         {"button.bmp"}},
        {"an icon with every channel moved by 10",
         [](const QDir& dir) {
             const QString path = dir.filePath("icons/mirandel-64.png");
             rewrite(path, encoded(everyChannelMoved(readImage(path), 10), "PNG"));
         },
         {"icons/mirandel-64.png"}},
        {"an icon with a few pixels a step apart",
         [](const QDir& dir) {
             const QString path = dir.filePath("icons/mirandel-128.png");
             rewrite(path, encoded(stepped(readImage(path), 97, 1), "PNG"));
         },
         {}},
        {"a line drawn into the .ico",
         [](const QDir& dir) {
             rewrite(dir.filePath("mirandel.ico"),
                     skin::encodeIco256(withLine(skin::paintIcon(32))));
         },
         {"mirandel.ico"}},
        // The .ico's palette is chosen from the icon's colours: these steps shift it, and
        // a pixel of the .ico moves by 3. Its own picture, the 32-pixel icon, is within
        // the tolerance.
        {"300 pixels of the 32-pixel icon a step apart, and the .ico quantized from it",
         [](const QDir& dir) {
             const QImage icon = stepped(skin::paintIcon(32), 300, 36);
             rewrite(dir.filePath("icons/mirandel-32.png"), encoded(icon, "PNG"));
             rewrite(dir.filePath("mirandel.ico"), skin::encodeIco256(icon));
         },
         {}},
        {"the .ico quantized from another picture than the 32-pixel icon",
         [](const QDir& dir) {
             rewrite(dir.filePath("mirandel.ico"),
                     skin::encodeIco256(stepped(skin::paintIcon(32), 300, 36)));
         },
         {"mirandel.ico"}},
        {"a stroke of another colour in the SVG",
         [](const QDir& dir) {
             changeFirst(dir.filePath("icons/mirandel.svg"), R"(stroke="#\w{6}")",
                         [](const QRegularExpressionMatch&) { return R"(stroke="#ff00ff")"; });
         },
         {"icons/mirandel.svg"}},
        {"a coordinate in the SVG in its last digit apart",
         [](const QDir& dir) {
             changeFirst(dir.filePath("icons/mirandel.svg"), R"((\d+\.\d{3})(\d))",
                         [](const QRegularExpressionMatch& m) {
                             return m.captured(1) + QString::number(m.captured(2).toInt() ^ 1);
                         });
         },
         {}},
        {"a picture missing",
         [](const QDir& dir) { QVERIFY(QFile::remove(dir.filePath("globe@2x.bmp"))); },
         {"globe@2x.bmp"}},
        {"an icon the painter does not draw",
         [](const QDir& dir) {
             QVERIFY(QFile::copy(dir.filePath("icons/mirandel-16.png"),
                                 dir.filePath("icons/mirandel-20.png")));
         },
         {"icons/mirandel-20.png"}},
    };
    return cases;
}

}  // namespace

class PictureCheckTest : public QObject {
    Q_OBJECT

private slots:
    void judgesPictures_data();
    void judgesPictures();
    void judgesEveryPictureOfAFile_data();
    void judgesEveryPictureOfAFile();
    void initTestCase();
    void namesTheFilesThatDiffer_data();
    void namesTheFilesThatDiffer();

private:
    std::vector<skin::SkinFile> m_drawn;
};

void PictureCheckTest::judgesPictures_data() {
    QTest::addColumn<QImage>("committed");
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<bool>("agrees");
    const QImage base = fixture();
    QTest::newRow("the same") << base << true << true;
    QTest::newRow("a few pixels a step apart") << stepped(base, 4, 1) << false << true;
    QTest::newRow("every pixel a step apart") << stepped(base, 256, 1) << false << true;
    QTest::newRow("every channel moved by 10") << everyChannelMoved(base, 10) << true << false;
    QTest::newRow("a one-pixel line drawn") << withLine(base) << true << false;
    QImage changed = base;
    changed.setPixel(15, 8, qRgba(200, 0, 0, 3));  // premultiplied, a step from the fixture's
    QTest::newRow("a nearly clear pixel of another colour") << changed << true << true;
    changed = base;
    changed.setPixel(7, 7, qRgba(112, 83, 96, 252));
    QTest::newRow("a pixel three steps clearer") << changed << true << false;
    changed = base;
    changed.setPixel(0, 15, qRgb(121, 120, 120));
    QTest::newRow("the key pixel a step off") << changed << true << false;
    QTest::newRow("the key pixel a step off, no key") << changed << false << true;
    QTest::newRow("a column more") << base.copy(0, 0, 17, 16) << true << false;
}

void PictureCheckTest::judgesPictures() {
    QFETCH(QImage, committed);
    QFETCH(bool, keyed);
    QFETCH(bool, agrees);
    const QString difference =
        skin::pictureDifference(committed, fixture(), keyed ? std::optional(kKey) : std::nullopt);
    QVERIFY2(difference.isEmpty() == agrees, qPrintable(difference));
}

void PictureCheckTest::judgesEveryPictureOfAFile_data() {
    QTest::addColumn<QList<QImage>>("committed");
    QTest::addColumn<bool>("agrees");
    const QImage small = fixture();
    const QImage large = fixture().scaled(32, 32);
    QTest::newRow("the same") << QList<QImage>{small, large} << true;
    QTest::newRow("the second a step apart") << QList<QImage>{small, stepped(large, 20, 1)} << true;
    QTest::newRow("a line in the second") << QList<QImage>{small, withLine(large)} << false;
    QTest::newRow("the second left out") << QList<QImage>{small} << false;
}

// An .ico may hold several pictures; each is judged.
void PictureCheckTest::judgesEveryPictureOfAFile() {
    QFETCH(QList<QImage>, committed);
    QFETCH(bool, agrees);
    const QList<QImage> drawn{fixture(), fixture().scaled(32, 32)};
    const QString difference = skin::fileDifference("a.ico", icoOf(committed), icoOf(drawn));
    QVERIFY2(difference.isEmpty() == agrees, qPrintable(difference));
}

void PictureCheckTest::initTestCase() { m_drawn = skin::paintSkinFiles(); }

void PictureCheckTest::namesTheFilesThatDiffer_data() {
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < folderCases().size(); ++i)
        QTest::newRow(folderCases()[i].name) << static_cast<int>(i);
}

void PictureCheckTest::namesTheFilesThatDiffer() {
    QFETCH(int, index);
    const FolderCase& c = folderCases()[static_cast<size_t>(index)];
    QTemporaryDir temporary;
    const QDir dir(temporary.path());
    QVERIFY(dir.mkpath("icons"));
    for (const skin::SkinFile& file : m_drawn) rewrite(dir.filePath(file.name), file.bytes);
    c.change(dir);
    if (QTest::currentTestFailed()) return;

    QStringList named;
    const QStringList differ = skin::checkSkinFiles(dir, m_drawn);
    for (const QString& line : differ) named << line.section(QLatin1Char(':'), 0, 0);
    QVERIFY2(named == c.named, qPrintable(differ.join('\n')));
}

QTEST_MAIN(PictureCheckTest)
#include "picture_check_test.moc"
