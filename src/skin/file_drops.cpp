#include "file_drops.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The one local file a drag carries, or nothing.
QString localFileOf(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
    return urls.first().toLocalFile();
}

}  // namespace

FileDrops::FileDrops(QWidget* window) : QObject(window), m_window(window) {
    // Where no field takes a drag, it reaches the window only when the window takes drops.
    window->setAcceptDrops(true);
    // A field takes text drags itself, so its own drag events are looked at too.
    QCoreApplication::instance()->installEventFilter(this);
}

bool FileDrops::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_window)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = localFileOf(drop->mimeData());
    if (path.isEmpty()) {
        if (watched == m_window) drop->ignore();  // nothing for the window itself
        return watched == m_window;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        emit dropped(path, static_cast<QWidget*>(watched)->mapToGlobal(drop->position().toPoint()));
    return true;
}
