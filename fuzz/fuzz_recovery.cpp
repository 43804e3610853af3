// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery file VT.REC as the start-up reads it, whatever the file holds: a file that is
// not one gives nothing; one that is gives a file name and lines that fit in the editor, and
// writing them gives a file that reads back the same.
#include "fuzzsupport.h"

#include "common/ownfile.h"
#include "workspace/recovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::App();
    const QString dir = Fuzz::PrivateDir().path();
    const RecoveryFile file(dir);
    Fuzz::WriteFile(file.Path(), Fuzz::Bytes(data, size));
    const std::optional<RecoveryFile::Contents> read = file.Read();
    if (!read) return 0;
    Fuzz::Require(read->Lines.size() <= OwnFile::kMaxSourceLines, "the lines fit in the editor");
    for (const QString& line : read->Lines)
        Fuzz::Require(!line.contains(QLatin1Char('\r')), "no CR inside a line");
    // The file name is kept on its own line: one holding a line end cannot come back whole.
    if (read->NomeArquivo.contains(QLatin1Char('\n')) || read->NomeArquivo.contains(QChar(0xFFFD)))
        return 0;
    Fuzz::Require(file.Write(*read), "the contents are written");
    const std::optional<RecoveryFile::Contents> again = file.Read();
    Fuzz::Require(again && *again == *read, "written contents read back the same");
    return 0;
}
