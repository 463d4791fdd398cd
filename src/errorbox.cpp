#include "errorbox.h"

#include <QApplication>
#include <QMessageBox>

#include "settingsfile.h"

namespace {

std::function<void(const QString&)>& ErrorDisplay() {
    static std::function<void(const QString&)> display;
    return display;
}

void ShowMessageBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok);
    box.exec();
}

}  // namespace

void ShowIoError(int number) {
    const QString text = QString::fromUtf8(IoErrorText(number)) + QLatin1Char('.');
    if (ErrorDisplay()) {
        ErrorDisplay()(text);
    } else {
        ShowMessageBox(text);
    }
}

void SetErrorDisplay(std::function<void(const QString&)> display) {
    ErrorDisplay() = std::move(display);
}
