// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/terminallog.h"

#include "common/safewrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

bool TerminalLog::Open(const QString& path) {
    Close();
    m_file.setFileName(path);
    // Opened here with O_APPEND rather than by QFile in Append mode: QFile seeks to the end
    // for that, which a device such as /dev/null or a pipe cannot do (and warns about).
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                    0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    m_error = m_file.errorString();
    return false;
}

bool TerminalLog::Close() {
    if (!m_file.isOpen()) return true;
    if (SafeWrite::Finish(m_file)) return true;
    m_error = SafeWrite::ErrorText(m_file.fileName());
    return false;
}

bool TerminalLog::Write(const QString& text) {
    if (!m_file.isOpen()) return false;
    if (text.isEmpty()) return true;
    const QByteArray bytes = text.toUtf8();
    if (SafeWrite::WriteAll(m_file, bytes) && m_file.flush()) return true;
    m_error = m_file.errorString();
    m_file.close();
    return false;
}
