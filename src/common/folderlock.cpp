// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/folderlock.h"

#include "common/eventwait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

FolderLock::FolderLock(const QString& dirPrograma)
    : m_path(QDir(dirPrograma).absoluteFilePath(QLatin1String(kFileName))), m_lock(m_path) {
    // A build may take minutes (a slow tool, a long transfer): the lock is never taken from a
    // process that still runs, only from one that has gone.
    m_lock.setStaleLockTime(0);
}

FolderLock::~FolderLock() {
    m_lock.unlock();
}

QString FolderLock::WaitText() {
    return QString::fromUtf8("Aguardando outra compilação nesta pasta...");
}

QString FolderLock::TimedOutText(int timeoutMs) {
    return QString::fromUtf8("Outra compilação nesta pasta não terminou em %1 s; tente de novo "
                             "quando ela terminar.")
        .arg(qMax(1, timeoutMs / 1000));
}

QString FolderLock::FailedText() const {
    return QString::fromUtf8("Não foi possível criar o arquivo de trava %1.").arg(m_path);
}

bool FolderLock::TryLock() {
    // The lock file records the holder's application name, and a holder whose running
    // program has another file name counts as gone (its process number taken by another
    // program). The IDE's application name is its title, so the executable's own file name
    // is what goes into the file.
    const QString name = QCoreApplication::applicationName();
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const bool rename = QCoreApplication::instance() && !exe.isEmpty() && exe != name;
    if (rename) QCoreApplication::setApplicationName(exe);
    bool locked = m_lock.tryLock(0);
    // A file at the name that names no holder (emptied, or made by hand) would block the
    // folder for ever: once it is older than a holder needs to write its name, it goes.
    qint64 pid = 0;
    QString host, app;
    if (!locked && m_lock.error() == QLockFile::LockFailedError &&
        !m_lock.getLockInfo(&pid, &host, &app) &&
        QFileInfo(m_path).lastModified().msecsTo(QDateTime::currentDateTime()) > 5000 &&
        m_lock.removeStaleLockFile())
        locked = m_lock.tryLock(0);
    if (rename) QCoreApplication::setApplicationName(name);
    return locked;
}

FolderLock::Result FolderLock::Acquire(const std::function<void(const QString&)>& status,
                                       const std::function<bool()>& cancelled, int pollMs,
                                       int timeoutMs) {
    if (m_lock.isLocked()) return Result::Locked;
    if (TryLock()) return Result::Locked;
    if (m_lock.error() != QLockFile::LockFailedError) return Result::Failed;
    if (status) status(WaitText());
    // The other process's end is no event here: the lock is tried again at every wake-up,
    // and the poll timer makes one every pollMs.
    bool failed = false;
    const EventWait::Result r = EventWait::Until(
        [&] {
            if (TryLock()) return true;
            failed = m_lock.error() != QLockFile::LockFailedError;
            return failed;
        },
        cancelled, timeoutMs, qMax(pollMs, 10));
    if (r == EventWait::Result::Cancelled) return Result::Cancelled;
    if (r == EventWait::Result::TimedOut) return Result::TimedOut;
    return failed ? Result::Failed : Result::Locked;
}
