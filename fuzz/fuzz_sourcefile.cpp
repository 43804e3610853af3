// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving a source file. Every byte is a character, so a save gives back the file
// byte for byte up to its end of text (Ctrl-Z), with every line end made CR LF and one after
// the last line, or, for a file of LF line ends (no CR at all), with LF kept and one after the
// last line; the saved file loads as the same lines and a second save changes nothing.
#include "fuzzsupport.h"

#include "common/sourcefile.h"

namespace {

// The saved form, worked out from the bytes alone.
QByteArray SavedForm(const QByteArray& input) {
    QByteArray out;
    const qsizetype end = input.indexOf(char(26)) < 0 ? input.size() : input.indexOf(char(26));
    if (!input.contains('\r') && input.contains('\n')) {
        out = input.left(end);
        if (!out.isEmpty() && !out.endsWith('\n')) out.append('\n');
        return out;
    }
    for (qsizetype i = 0; i < end; ++i) {
        out.append(input[i]);
        if (input[i] != '\r') continue;
        out.append('\n');
        if (i + 1 < end && input[i + 1] == '\n') ++i;
    }
    if (!out.isEmpty() && !out.endsWith("\r\n")) out.append("\r\n");
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::App();
    const QByteArray input = Fuzz::Bytes(data, size);
    const QString path = Fuzz::PrivatePath(QStringLiteral("fonte.bas"));
    Fuzz::WriteFile(path, input);

    QStringList lines;
    SourceFile::LineEnd lineEnd;
    Fuzz::Require(SourceFile::Load(path, &lines, &lineEnd), "load");
    for (const QString& line : lines)
        Fuzz::Require(
            !line.contains(QLatin1Char('\r')) && !line.contains(QChar(26)) &&
                (lineEnd == SourceFile::LineEnd::CrLf || !line.contains(QLatin1Char('\n'))),
            "no line holds a line end or the end of text");
    Fuzz::Require(SourceFile::Save(path, lines, lineEnd), "save");
    const QByteArray saved = Fuzz::ReadFile(path);
    Fuzz::Require(saved == SourceFile::JoinLines(lines, lineEnd), "save writes the joined lines");
    Fuzz::Require(saved == SavedForm(input), "every byte survives a load and a save");

    QStringList again;
    Fuzz::Require(SourceFile::Load(path, &again), "load saved");
    Fuzz::Require(again == lines, "saved file loads as the same lines");
    Fuzz::Require(SourceFile::Save(path, again, lineEnd), "save again");
    Fuzz::Require(Fuzz::ReadFile(path) == saved, "a second save changes nothing");
    return 0;
}
