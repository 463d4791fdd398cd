#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Lets a whole window take one dropped local file, over its fields too, and
// reports it; any other drop (text onto a field) goes where it went before.
class FileDrops : public QObject {
    Q_OBJECT

public:
    explicit FileDrops(QWidget* window);

signals:
    // `at` is where it was dropped, on the screen.
    void dropped(const QString& path, const QPoint& at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};
