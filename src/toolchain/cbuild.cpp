// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolchain/cbuild.h"

#include "common/dialogs.h"
#include "common/safewrite.h"
#include "common/sourcefile.h"
#include "common/toolfiles.h"
#include "common/vortanerror.h"
#include "image/hexloader.h"
#include "image/memoryimages.h"
#include "toolchain/avrbasicbuild.h"
#include "toolchain/avrstdio.h"
#include "toolchain/toolrunner.h"

#include <QDir>
#include <QFile>

namespace CBuild {

namespace {

struct BoardTools {
    const char* include;
    const char* assembler;
    const char* linker;
    // What marks a failed link in the linker's text. Kept as the original does: the VT M8
    // linker's text may hold "Error[" after a good link, so only "Errors[" fails it there.
    const char* linkerError;
    const char* suffix;
};

BoardTools ToolsFor(Board board) {
    switch (board) {
    case Board::M16:
        return {"#include \"iom16.h\"", "aavr temp -v3 -L",
                "xlink InitM16 temp libcavr -cAVR -Z(DATA)sdata=0-FF -Z(CODE)scode=0 "
                "-Fintel-standard -o temp.hex -xsem -l map",
                "Error[", " usados de 16128 FLASH"};
    case Board::M32:
        return {"#include \"iom32.h\"", "aavr temp -v3 -L",
                "xlink InitM32 temp libcavr -cAVR -Z(DATA)sdata=0-FF -Z(CODE)scode=0 "
                "-Fintel-standard -o temp.hex -xsem -l map",
                "Error[", " usados de 32512 FLASH"};
    default:
        return {"#include \"iom8.h\"", "aavr temp -v1 -L",
                "xlink InitM8 temp libcavr -cAVR -Z(DATA)sdata=60 -Z(CODE)scode=0 "
                "-Fintel-standard -o temp.hex -xsem -l map",
                "Errors[", " usados de 7935 FLASH"};
    }
}

const QStringList kTemporaries = {QStringLiteral("temp.c"), QStringLiteral("temp.s90"),
                                  QStringLiteral("temp.r90"), QStringLiteral("temp.hex"),
                                  QStringLiteral("map.lst")};

} // namespace

QString UsageFigure(const QString& linkerText) {
    qsizetype lf = -1;
    int found = 0;
    while (found < 4 && (lf = linkerText.indexOf(QLatin1Char('\n'), lf + 1)) >= 0)
        ++found;
    const QString tail = found == 4 ? linkerText.mid(lf + 2) : linkerText.mid(1);
    const qsizetype first = tail.indexOf(QLatin1Char(' '));
    if (first < 0) return {};
    const qsizetype second = tail.indexOf(QLatin1Char(' '), first + 1);
    if (second < 0) return {};
    return tail.left(second + 1);
}

int ErrorLine(const QString& compilerText, const QStringList& source) {
    const QStringList pane = SplitTextLines(compilerText);
    const QString s = pane.isEmpty() ? QString() : pane.first().mid(1).trimmed();
    if (s.isEmpty()) return -1;
    for (int i = 0; i < source.size(); ++i)
        if (!source[i].isEmpty() && source[i].contains(s)) return i;
    return -1;
}

void Run(BuildHost& host, ToolRunner& runner, const QString& dirPrograma, bool debugMode,
         MemoryImages& images) {
    if (!IsAvr(host.TargetBoard())) throw VortanError(AvrBasicBuild::NoBoardText());
    const Board board = host.TargetBoard();
    const BoardTools tools = ToolsFor(board);
    const QDir dir(dirPrograma);
    // A failed build must never leave an earlier image marked as ready for programming.
    host.SetCompilado(false);

    ToolFiles::Remove(dirPrograma, kTemporaries);
    AvrStdio::CriaAVRSTDIO(board, dirPrograma);
    {
        const QString cPath = dir.filePath(QStringLiteral("temp.c"));
        QStringList lines{QStringLiteral("#asm"), QString::fromLatin1(tools.include),
                          QStringLiteral("#endasm")};
        lines += host.EditorLines();
        const QByteArray bytes = SourceFile::JoinLines(lines);
        // The tool must never build from part of the user's program: a file that could not
        // be written whole ends the build.
        if (!SafeWrite::Write(cPath, bytes, true)) throw VortanError(SafeWrite::ErrorText(cPath));
    }

    // Quoted, so that a program directory with spaces still names one program.
    const QString quotedDir = QLatin1Char('"') + dir.absolutePath() + QLatin1Char('/');
    auto tool = [&](const char* commandLine) {
        const QString text = QString::fromLatin1(commandLine);
        const qsizetype space = text.indexOf(QLatin1Char(' '));
        QString output;
        runner.GetDosOutput(quotedDir + text.left(space) + QLatin1Char('"') + text.mid(space),
                            output);
        return output;
    };

    const QString compiled = tool("VTC.EXE -c");
    if (compiled != kSemErros) {
        host.ShowOutputPane(true);
        host.ShowOutput(SplitTextLines(compiled));
        host.FocusOutput();
        const QStringList source = host.EditorLines();
        const int line = ErrorLine(compiled, source);
        if (line >= 0) {
            // MarcaLinha counts non-empty lines from 1; the line found is one of them.
            int n = 0;
            for (int i = 0; i <= line; ++i)
                if (!source[i].isEmpty()) ++n;
            host.MarcaLinha(n);
        }
    } else {
        host.ShowOutputPane(false);
        const QString assembled = tool(tools.assembler);
        QString linked;
        if (assembled.contains(QLatin1String("Error["))) {
            MostraErro(host.ErrorText(), assembled);
        } else if ((linked = tool(tools.linker)).contains(QLatin1String(tools.linkerError))) {
            MostraErro(host.ErrorText(), linked);
        } else {
            host.ShowStatus(QLatin1Char(' ') + UsageFigure(linked) +
                            QString::fromLatin1(tools.suffix));
            // The C build has no EEPROM data: a BASIC build's must not go out with it.
            images.Clear();
            HexLoader::LeHexa(images, dirPrograma, board);
            host.SetCompilado(true);
            host.ShowAssembler(
                ToolFiles::ReadText(ToolFiles::Find(dirPrograma, QStringLiteral("temp.lst"))));
        }
    }

    if (!debugMode) ToolFiles::Remove(dirPrograma, kTemporaries);
}

} // namespace CBuild
