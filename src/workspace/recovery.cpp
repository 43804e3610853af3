#include "workspace/recovery.h"

#include "common/safewrite.h"
#include "common/sourcefile.h"

#include <QDir>
#include <QFile>

namespace {
// The first line names the format, the second the source's file name (UTF-8, as a Linux path
// may hold any character); the source's lines follow as a source file holds them.
const QByteArray kHeader = "VORTAN RECUPERA 1\r\n";
} // namespace

RecoveryFile::RecoveryFile(const QString& dirPrograma)
    : m_path(QDir(dirPrograma).absoluteFilePath(QLatin1String(kFileName))) {}

bool RecoveryFile::Exists() const {
    return QFile::exists(m_path);
}

bool RecoveryFile::Write(const Contents& contents) const {
    QByteArray bytes = kHeader + contents.NomeArquivo.toUtf8() + "\r\n";
    bytes += SourceFile::JoinLines(contents.Lines);
    return SafeWrite::Replace(m_path, bytes);
}

std::optional<RecoveryFile::Contents> RecoveryFile::Read() const {
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (!bytes.startsWith(kHeader)) return std::nullopt;
    const qsizetype nameEnd = bytes.indexOf("\r\n", kHeader.size());
    if (nameEnd < 0) return std::nullopt;
    Contents c;
    c.NomeArquivo = QString::fromUtf8(bytes.mid(kHeader.size(), nameEnd - kHeader.size()));
    c.Lines = SourceFile::ParseLines(bytes.mid(nameEnd + 2));
    return c;
}

void RecoveryFile::Remove() const {
    QFile::remove(m_path);
}
