// Mirandel: how much video bitrate fits on one disc.
#include <QApplication>

#include "appicon.h"
#include "install_skin.h"
#include "main.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirandel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mirandel"));
    // Matches the window to its menu entry and icon on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral(MIRANDEL_APP_ID));
    QApplication::setWindowIcon(appIcon());
    installSkin();
    TForm1 form;  // sets Form1 as its creation begins, runs FormCreate before it is shown
    form.show();
    return QApplication::exec();
}
