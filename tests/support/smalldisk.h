// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A small file system of its own (a 64 KiB tmpfs) mounted for one test, so that a write meets
// a full disk for real: short writes, a failing flush, ENOSPC. Mounting needs root (as CI
// runs); elsewhere Mounted() is false and the test skips with SMALL_DISK_OR_SKIP.
class SmallDisk {
public:
    explicit SmallDisk(const char* size = "64k") {
        if (!m_dir.isValid()) return;
        const QByteArray options = QByteArray("size=") + size;
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            options.constData()) == 0;
    }
    ~SmallDisk() {
        if (m_filler >= 0) ::close(m_filler);
        if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

    // Fills the disk with a file of its own, then gives back `leave` bytes of it (whole
    // pages), so the next writes find about that much room.
    bool Fill(qint64 leave = 0) {
        m_filler = ::open(QFile::encodeName(FilePath(QStringLiteral(".filler"))).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (m_filler < 0) return false;
        const QByteArray block(4096, 'f');
        qint64 size = 0;
        for (;;) {
            const ssize_t n = ::write(m_filler, block.constData(), size_t(block.size()));
            if (n <= 0) break;
            size += n;
        }
        if (errno != ENOSPC) return false;
        return ::ftruncate(m_filler, qMax<qint64>(0, size - leave)) == 0;
    }
    // Gives the filled space back.
    void Free() {
        if (m_filler >= 0) ::ftruncate(m_filler, 0);
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    int m_filler = -1;
};

#define SMALL_DISK_OR_SKIP(disk)                                                                   \
    SmallDisk disk;                                                                                \
    if (!disk.Mounted()) QSKIP("a small tmpfs cannot be mounted here (needs root)")
