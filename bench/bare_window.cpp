// The yardstick for start-up: a frameless Qt window of the program's size and
// nothing else. scripts/bench starts it in turn with the program.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(495, 408);
    window.show();
    return QApplication::exec();
}
