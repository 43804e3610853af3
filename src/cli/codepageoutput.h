#pragma once

#include <QIODevice>
#include <QStringDecoder>

// Standard output as the program's single-byte text: what a QTextStream writes to it (in
// UTF-8) reaches the file descriptor in the Windows code page, one byte per character, so
// every byte a tool or a board sent comes out as it came, and the euro sign of a source
// comes out as its byte 0x80.
class CodePageOutput : public QIODevice {
public:
    explicit CodePageOutput(int fd);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    int m_fd;
    QStringDecoder m_utf8{QStringDecoder::Utf8};
};
