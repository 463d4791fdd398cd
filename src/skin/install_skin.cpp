#include "install_skin.h"

#include <QApplication>

#include "hint_rule.h"
#include "release_rule.h"
#include "skin_accessibility.h"

void installSkin() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QApplication::setStyle(QStringLiteral("Fusion"));
    installSkinAccessibility();
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new HintRule(application));
    application->installEventFilter(new ReleaseRule(application));
}
