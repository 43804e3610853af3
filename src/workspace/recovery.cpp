// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/recovery.h"

#include "common/ownfile.h"
#include "common/safewrite.h"
#include "common/sourcefile.h"

#include <QDir>
#include <QFile>

namespace {
// The first line names the format, the second the source's file name (UTF-8, as a Linux path
// may hold any character); the source's lines follow as a source file holds them.
const QByteArray kHeader = "VORTAN RECUPERA 1\r\n";
// Room for the format line and a file name (a path is at most a few kilobytes).
constexpr qint64 kMaxHeaderBytes = 64 * 1024;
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
    // What the editor wrote is a plain file no larger than the editor's largest source (and
    // its two header lines); anything else (a pipe, a device, a file of line ends alone
    // whose millions of lines would take gigabytes in the editor) is not a recovery file.
    QByteArray bytes;
    if (OwnFile::Read(m_path, OwnFile::kMaxSourceBytes + kMaxHeaderBytes, &bytes) !=
            OwnFile::Result::Read ||
        !bytes.startsWith(kHeader))
        return std::nullopt;
    const qsizetype nameEnd = bytes.indexOf("\r\n", kHeader.size());
    if (nameEnd < 0 || nameEnd > kMaxHeaderBytes) return std::nullopt;
    Contents c;
    c.NomeArquivo = QString::fromUtf8(bytes.mid(kHeader.size(), nameEnd - kHeader.size()));
    bytes.remove(0, nameEnd + 2);
    if (!OwnFile::FitsEditor(bytes)) return std::nullopt;
    c.Lines = SourceFile::ParseLines(bytes);
    return c;
}

void RecoveryFile::Remove() const {
    QFile::remove(m_path);
}
