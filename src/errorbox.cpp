#include "errorbox.h"

#include <QApplication>
#include <QMessageBox>

#include "io_error.h"

namespace {

std::function<void(const QString&)>& errorDisplay() {
    static std::function<void(const QString&)> display;
    return display;
}

void showMessageBox(const QString& text, QWidget* window) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                    window);
    box.exec();
}

}  // namespace

void showIoError(int number, QWidget* window) {
    const QString text = QString::fromUtf8(ioErrorText(number)) + QLatin1Char('.');
    if (errorDisplay()) {
        errorDisplay()(text);
    } else {
        showMessageBox(text, window);
    }
}

void setErrorDisplay(std::function<void(const QString&)> display) {
    errorDisplay() = std::move(display);
}
