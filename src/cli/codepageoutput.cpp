/*
 * Turns a file descriptor into a write-only, unbuffered QIODevice: each UTF-8 write is decoded,
 * encoded one byte per character by Cp1252::Encode and written in full.
 */
#include "cli/codepageoutput.h"

#include "common/cp1252.h"

#include <cerrno>
#include <unistd.h>

CodePageOutput::CodePageOutput(int fd) : m_fd(fd) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 CodePageOutput::writeData(const char* data, qint64 size) {
    // The decoder keeps a character cut between two writes for the next one.
    const QString text = m_utf8.decode(QByteArrayView(data, size));
    const QByteArray bytes = Cp1252::Encode(text);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        // An interrupted write is retried; any other error returns -1 at once.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        done += n;
    }
    return size;
}
