// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QString>

#include <functional>

// One build or transfer at a time in a program folder. The builds share the folder's
// temporary files (code.vt1, code.err, temp.hex, ...): a second build beside a first one
// would delete or overwrite what the first is about to read. The IDE and vortan-cli take the
// same lock file, so two IDEs, two scripts or a script beside the IDE wait for each other. A
// lock left by a process that no longer runs is taken over.
class FolderLock {
public:
    enum class Result { Locked, Cancelled, TimedOut, Failed };

    static constexpr const char* kFileName = "compila.lock";
    // How long a command waits for the other one before it gives up.
    static constexpr int kWaitMs = 120000;

    explicit FolderLock(const QString& dirPrograma);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock. While another process holds it, `status` is given WaitText() once, and
    // the wait goes on (in the event loop, looking again every pollMs) until the lock is free,
    // `cancelled` turns true (Escape, Ctrl-C) or timeoutMs passes (-1: no limit).
    Result Acquire(const std::function<void(const QString&)>& status,
                   const std::function<bool()>& cancelled, int pollMs = 100,
                   int timeoutMs = kWaitMs);
    bool Held() const { return m_lock.isLocked(); }
    void Release() { m_lock.unlock(); }

    static QString WaitText();
    // The message of a wait that gave up after timeoutMs.
    static QString TimedOutText(int timeoutMs);
    // The message when the lock file cannot be made (a folder without write permission).
    QString FailedText() const;

private:
    bool TryLock();

    QString m_path;
    QLockFile m_lock;
};
