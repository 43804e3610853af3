// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

// The terminal's "Gravar log...": what the receive area shows is appended to a file as it
// arrives. Every write goes to the system at once, so a crash of the program loses nothing
// already shown (the receive area itself is batched by a fraction of a second).
class TerminalLog {
public:
    // Opens (creating or appending to) the file; false with Error() when it cannot.
    bool Open(const QString& path);
    // Flushes the file to the disk and closes it; false, with Error(), when that failed.
    bool Close();
    bool IsOpen() const { return m_file.isOpen(); }
    QString Path() const { return m_file.fileName(); }

    // The text as shown, UTF-8 in the file. False when the file refused it (a full disk):
    // the log is then closed and Error() tells why.
    bool Write(const QString& text);
    QString Error() const { return m_error; }

private:
    QFile m_file;
    QString m_error;
};
