// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QMimeData;
class QWidget;

// A file dropped anywhere on a window, its editor included, is opened as Abrir opens one;
// other drops (text into the editor) go on as before. The file is opened once the drag and
// drop's own handling is over, so that the save question does not run inside it.
class FileDrops : public QObject {
    Q_OBJECT
public:
    FileDrops(QWidget* window, std::function<void(const QString&)> open);
    ~FileDrops() override;

    // The first local file among the dropped data (empty when there is none).
    static QString DroppedFile(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<void(const QString&)> m_open;
};
