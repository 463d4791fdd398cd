// The yardsticks for start-up: a frameless Qt window of the program's size and
// nothing else (bare_window), and the same with one label (label_window), whose
// extra cost is the font system's first use (fontconfig, FreeType, HarfBuzz),
// which any window that shows text pays before it is mapped. scripts/bench starts
// them in turn with the program.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(495, 408);
#ifdef YARDSTICK_LABEL
    QLabel label(QStringLiteral("Länge:"), &window);
    label.move(10, 10);
#endif
    window.show();
    return QApplication::exec();
}
