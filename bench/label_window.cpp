// The yardstick with text: the bare window with one label. What it costs beyond the
// bare window is the font system's first use (fontconfig, FreeType, HarfBuzz),
// which any window that shows text pays before it is mapped.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(495, 408);
    QLabel label(QStringLiteral("Länge:"), &window);
    label.move(10, 10);
    window.show();
    return QApplication::exec();
}
