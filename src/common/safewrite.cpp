// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/safewrite.h"

#include <QDir>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeWrite {

bool Open(QFile& file, bool append) {
    const QByteArray path = QFile::encodeName(file.fileName());
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_nlink > 1) &&
        ::unlink(path.constData()) != 0)
        return false;
    // O_NOFOLLOW: a link planted after the removal fails the open. O_NONBLOCK: a pipe
    // planted there fails at once instead of waiting for a reader.
    const int flags =
        O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    int fd = -1;
    do {
        fd = ::open(path.constData(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1 ||
        ::fcntl(fd, F_SETFL, append ? O_APPEND : 0) != 0) {
        ::close(fd);
        return false;
    }
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool WriteAll(QIODevice& device, QByteArrayView bytes) {
    return device.write(bytes.data(), bytes.size()) == bytes.size();
}

namespace {

// The system's copy of the file on the disk. A file system that cannot sync this file
// (EINVAL, EROFS for a special file) has nothing more to write.
bool Sync(int fd) {
    int r = 0;
    do {
        r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    return r == 0 || errno == EINVAL || errno == EROFS;
}

} // namespace

bool Finish(QFile& file) {
    if (!file.isOpen()) return false;
    bool ok = file.flush() && Sync(file.handle());
    // QFile::close() ignores what close(2) says (a network file system reports a failed
    // write there): a duplicate of the descriptor is closed last, and its result counts.
    const int fd = ::dup(file.handle());
    file.close();
    if (fd < 0) return false;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

bool Write(const QString& path, QByteArrayView bytes, bool append) {
    QFile f(path);
    if (!Open(f, append)) return false;
    const bool written = WriteAll(f, bytes);
    return Finish(f) && written;
}

QString ErrorText(const QString& path) {
    return QStringLiteral("Erro gravando o arquivo %1").arg(QDir::toNativeSeparators(path));
}

bool Commit(QSaveFile& file) {
    if (!file.isOpen()) return false;
    if (file.error() != QFileDevice::NoError || !file.flush() || !Sync(file.handle())) {
        file.cancelWriting();
        file.commit(); // drops the temporary file
        return false;
    }
    return file.commit();
}

bool Replace(const QString& path, QByteArrayView bytes, const QString& backup) {
    if (path.isEmpty()) return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (!WriteAll(f, bytes) || !f.flush() ||
        (!backup.isEmpty() && QFile::exists(path) && !Copy(path, backup))) {
        f.cancelWriting();
        f.commit(); // drops the temporary file
        return false;
    }
    return Commit(f);
}

bool Copy(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) return false;
    return Replace(to, bytes);
}

} // namespace SafeWrite
