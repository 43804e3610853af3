// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ownfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OwnFile {

Result Read(const QString& path, qint64 maxBytes, QByteArray* bytes) {
    bytes->clear();
    if (path.isEmpty()) return Result::Missing;
    // O_NONBLOCK: opening a pipe with no writer would otherwise wait for one for ever. A
    // plain file ignores the flag, and anything else is refused before the first read.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? Result::Missing : Result::Failed;
    struct stat st {};
    Result result = Result::Read;
    if (::fstat(fd, &st) != 0) {
        result = Result::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        result = Result::NotRegular;
    } else if (st.st_size > maxBytes) {
        result = Result::TooLarge;
    } else {
        // The file may grow while it is read: no more than maxBytes (and one byte more, to
        // see that it grew past it) is taken.
        QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
        qsizetype have = 0;
        for (;;) {
            if (have == data.size()) {
                if (have > maxBytes) break;
                data.resize(std::min<qsizetype>(qsizetype(maxBytes) + 1, 2 * have + 4096));
            }
            const ssize_t n = ::read(fd, data.data() + have, size_t(data.size() - have));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = Result::Failed;
                break;
            }
            if (n == 0) break;
            have += n;
        }
        if (result == Result::Read && have > maxBytes) result = Result::TooLarge;
        if (result == Result::Read) {
            data.truncate(have);
            *bytes = std::move(data);
        }
    }
    ::close(fd);
    return result;
}

bool FitsEditor(const QByteArray& bytes) {
    if (bytes.size() > kMaxSourceBytes) return false;
    // A CR LF pair is one line end; a lone CR or a lone LF may be one, depending on the file.
    qint64 ends = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            ++ends;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            ++ends;
        }
    }
    return ends <= kMaxSourceLines;
}

} // namespace OwnFile
