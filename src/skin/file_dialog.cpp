#include "file_dialog.h"

#include <QFileDialog>
#include <QSettings>

QString askForFileToOpen(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter) {
    // The user's Qt settings, which only Qt's dialogs use here, lie in a folder that
    // cannot be made: nothing is read from it, and nothing written.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    return QFileDialog::getOpenFileName(parent, title, folder, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}
