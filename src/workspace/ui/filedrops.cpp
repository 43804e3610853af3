// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/ui/filedrops.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

// Being the window's child, this object is deleted with it. The filter is application-wide because
// a drop onto a child such as the editor is delivered to that child, not to the window.
FileDrops::FileDrops(QWidget* window, std::function<void(const QString&)> open)
    : QObject(window), m_window(window), m_open(std::move(open)) {
    m_window->setAcceptDrops(true);
    qApp->installEventFilter(this);
}

FileDrops::~FileDrops() {
    qApp->removeEventFilter(this);
}

// The result is the first URL that is a local path to an existing regular file. Directories,
// remote URLs and null data are skipped, and an empty string is returned when nothing matches.
QString FileDrops::DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) return url.toLocalFile();
    return {};
}

bool FileDrops::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_window)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = DroppedFile(drop->mimeData());
    if (path.isEmpty()) return false;
    // Accepting on enter and move is what allows the drop. Returning true keeps the editor from
    // also inserting the dropped path as text, and the 0-interval shot opens the file only after
    // the drop has finished.
    drop->acceptProposedAction();
    if (type == QEvent::Drop) QTimer::singleShot(0, this, [this, path] { m_open(path); });
    return true;
}
