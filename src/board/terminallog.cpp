#include "board/terminallog.h"

bool TerminalLog::Open(const QString& path) {
    Close();
    m_file.setFileName(path);
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append)) return true;
    m_error = m_file.errorString();
    return false;
}

void TerminalLog::Close() {
    if (m_file.isOpen()) m_file.close();
}

bool TerminalLog::Write(const QString& text) {
    if (!m_file.isOpen()) return false;
    if (text.isEmpty()) return true;
    const QByteArray bytes = text.toUtf8();
    if (m_file.write(bytes) == bytes.size() && m_file.flush()) return true;
    m_error = m_file.errorString();
    m_file.close();
    return false;
}
