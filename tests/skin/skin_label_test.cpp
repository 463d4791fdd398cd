#include "skin_label.h"

#include <QTest>
#include <functional>
#include <memory>

#include "render.h"
#include "skin_group_box.h"
#include "skin_test_main.h"

namespace {

QFont smallFont() {
    QFont font("Liberation Sans");
    font.setPixelSize(11);
    return font;
}

}  // namespace

Q_DECLARE_METATYPE(std::function<void(SkinLabel*)>)

class SkinLabelTest : public QObject {
    Q_OBJECT

private slots:
    void fitsTextChanges_data();
    void fitsTextChanges();
    void fitsWhicheverWayTheTextIsSet_data();
    void fitsWhicheverWayTheTextIsSet();
    void refitsOnFontChange();
    void refitsNewGeometry_data();
    void refitsNewGeometry();
    void modeFromUiFile();
    void backgroundFollowsPalette_data();
    void backgroundFollowsPalette();
};

void SkinLabelTest::fitsTextChanges_data() {
    QTest::addColumn<SkinLabel::SizeMode>("mode");
    QTest::addColumn<QStringList>("texts");  // set one after the other
    const QStringList growAndShrink{"MB", "1234.56 kbit/s", "7", ""};
    QTest::newRow("AutoLeft") << SkinLabel::AutoLeft << growAndShrink;
    QTest::newRow("AutoRight") << SkinLabel::AutoRight << growAndShrink;
    QTest::newRow("Fixed") << SkinLabel::Fixed << growAndShrink;
}

// As uic builds it: designed geometry first, then the mode, then the text.
void SkinLabelTest::fitsTextChanges() {
    QFETCH(SkinLabel::SizeMode, mode);
    QFETCH(QStringList, texts);
    const QRect designed(40, 20, 50, 14);
    QWidget window;
    SkinLabel label(&window);
    label.setFont(smallFont());
    label.setGeometry(designed);
    label.setSizeMode(mode);

    for (const QString& text : texts) {
        label.setText(text);
        const int width = label.fontMetrics().horizontalAdvance(text);
        QRect expected = designed;
        if (mode == SkinLabel::AutoLeft) expected.setWidth(width);
        if (mode == SkinLabel::AutoRight) expected.setLeft(designed.x() + designed.width() - width);
        QCOMPARE(label.geometry(), expected);
    }
    if (mode == SkinLabel::Fixed) QVERIFY(label.alignment() & Qt::AlignHCenter);
}

using SetText = std::function<void(SkinLabel*)>;

void SkinLabelTest::fitsWhicheverWayTheTextIsSet_data() {
    QTest::addColumn<SetText>("set");
    QTest::addColumn<QString>("text");
    QTest::newRow("setText") << SetText([](SkinLabel* l) { l->setText("1234.5 MB"); })
                             << "1234.5 MB";
    // QLabel's setters are not virtual: code that holds a QLabel* calls them directly.
    QTest::newRow("QLabel::setText")
        << SetText([](SkinLabel* l) { static_cast<QLabel*>(l)->setText("1234.5 MB"); })
        << "1234.5 MB";
    QTest::newRow("setNum(int)") << SetText([](SkinLabel* l) { l->setNum(6341); }) << "6341";
    QTest::newRow("setNum(double)") << SetText([](SkinLabel* l) { l->setNum(2.5); }) << "2.5";
    QTest::newRow("clear") << SetText([](SkinLabel* l) { l->clear(); }) << "";
    QTest::newRow("text property")
        << SetText([](SkinLabel* l) { l->setProperty("text", "1234.5 MB"); }) << "1234.5 MB";
    QTest::newRow("while hidden") << SetText([](SkinLabel* l) {
        l->hide();
        static_cast<QLabel*>(l)->setText("1234.5 MB");
        l->show();
    }) << "1234.5 MB";
}

void SkinLabelTest::fitsWhicheverWayTheTextIsSet() {
    QFETCH(SetText, set);
    QFETCH(QString, text);
    for (const SkinLabel::SizeMode mode : {SkinLabel::AutoLeft, SkinLabel::AutoRight}) {
        QWidget window;
        SkinLabel label("0 MB", &window);
        label.setFont(smallFont());
        label.setSizeMode(mode);
        label.move(100, 5);
        const QRect before = label.geometry();
        set(&label);
        QCOMPARE(label.text(), text);
        const int width = label.fontMetrics().horizontalAdvance(text);
        QCOMPARE(label.width(), width);
        QCOMPARE(mode == SkinLabel::AutoLeft ? label.x() : label.geometry().right(),
                 mode == SkinLabel::AutoLeft ? before.x() : before.right());
    }
}

void SkinLabelTest::refitsOnFontChange() {
    QWidget window;
    SkinLabel label(&window);
    label.setGeometry(100, 5, 60, 14);
    label.setSizeMode(SkinLabel::AutoRight);
    label.setText("Audio");
    QFont big = smallFont();
    big.setPixelSize(22);
    label.setFont(big);
    const int width = QFontMetrics(big).horizontalAdvance("Audio");
    QCOMPARE(label.geometry(), QRect(160 - width, 5, width, 14));
}

void SkinLabelTest::refitsNewGeometry_data() {
    QTest::addColumn<SkinLabel::SizeMode>("mode");
    QTest::addColumn<bool>("shown");  // hidden widgets get their resize event on show
    for (bool shown : {false, true}) {
        const char* when = shown ? "shown" : "hidden";
        QTest::addRow("AutoLeft %s", when) << SkinLabel::AutoLeft << shown;
        QTest::addRow("AutoRight %s", when) << SkinLabel::AutoRight << shown;
        QTest::addRow("Fixed %s", when) << SkinLabel::Fixed << shown;
    }
}

// Code that places a label after its text was set, as the window might.
void SkinLabelTest::refitsNewGeometry() {
    QFETCH(SkinLabel::SizeMode, mode);
    QFETCH(bool, shown);
    QWidget window;
    window.resize(300, 100);
    SkinLabel label(&window);
    label.setSizeMode(mode);
    label.setText("Video");
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    const QRect placed(100, 5, 80, 14);
    label.setGeometry(placed);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const int width = label.fontMetrics().horizontalAdvance("Video");
    QRect expected = placed;
    if (mode == SkinLabel::AutoLeft) expected.setWidth(width);
    if (mode == SkinLabel::AutoRight) expected.setLeft(placed.right() + 1 - width);
    QCOMPARE(label.geometry(), expected);
}

// A .ui file sets the mode by name and the text through the property system.
void SkinLabelTest::modeFromUiFile() {
    QWidget window;
    SkinLabel label(&window);
    label.setGeometry(100, 5, 60, 14);
    QVERIFY(label.setProperty("sizeMode", "AutoRight"));
    QCOMPARE(label.sizeMode(), SkinLabel::AutoRight);
    QVERIFY(label.setProperty("text", "Video"));
    const int width = label.fontMetrics().horizontalAdvance("Video");
    QCOMPARE(label.geometry(), QRect(160 - width, 5, width, 14));
}

void SkinLabelTest::backgroundFollowsPalette_data() {
    QTest::addColumn<bool>("inGreyBox");
    QTest::newRow("opaque on its own") << false;
    QTest::newRow("in a grey group box") << true;
}

// Result labels switch between grey and red through their palette.
void SkinLabelTest::backgroundFollowsPalette() {
    QFETCH(bool, inGreyBox);
    std::unique_ptr<QWidget> parent(inGreyBox ? new SkinGroupBox : new QWidget);
    auto* label = new SkinLabel(parent.get());
    label->setSizeMode(SkinLabel::Fixed);
    label->setGeometry(10, 20, 40, 20);
    label->setText("1");
    if (inGreyBox) {
        parent->ensurePolished();
    } else {
        label->setOpaque(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, QColor(128, 128, 128));
        label->setPalette(palette);
    }
    const QPoint corner(0, 19);  // away from the text
    QCOMPARE(renderAlone(label).pixel(corner), qRgb(128, 128, 128));

    QPalette red = label->palette();
    red.setColor(QPalette::Window, Qt::red);
    label->setPalette(red);
    QCOMPARE(renderAlone(label).pixel(corner), qRgb(255, 0, 0));

    QPalette grey = label->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    label->setPalette(grey);
    QCOMPARE(renderAlone(label).pixel(corner), qRgb(128, 128, 128));

    label->setOpaque(false);
    QCOMPARE(renderAlone(label).pixel(corner), 0u);
}

SKIN_TEST_MAIN(SkinLabelTest)

#include "skin_label_test.moc"
