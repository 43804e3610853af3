#include "common/safewrite.h"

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

} // namespace SafeWrite
