#pragma once

#include <QObject>

class QWidget;

// Lets a whole window take one dropped local file, over its fields too, and
// reports it; any other drop (text onto a field) goes where it went before.
class FileDrops : public QObject {
    Q_OBJECT

public:
    explicit FileDrops(QWidget* window);

signals:
    void dropped(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};
