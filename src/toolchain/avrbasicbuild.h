// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolchain/buildhost.h"

#include <QString>
#include <QStringList>

struct MemoryImages;
class ToolRunner;

// The AVR BASIC build: the source, prepared as temp.bas, goes through the translator VT.exe
// (temp.asm, or error.txt on a translation error) and the assembler avrasm2 (temp.hex and
// temp.eep in its generic format, the listing temp.lst and its console report OutPut.lst).
// The memory use goes to the status panel and both images into memory.
namespace AvrBasicBuild {

// The text a build for no AVR board is refused with.
QString NoBoardText();

// One source line as temp.bas holds it: tabs become four spaces, and the comment is cut from
// an INTERRUPT line (the translator does not accept one there).
QString PreparaLinha(const QString& line);
// The whole of temp.bas: the DEVICE line, "MHZ 8", then the prepared source lines.
QStringList TempBas(Board board, const QStringList& source);

// The status panel text built from the assembler's console report.
QString UsageText(Board board, const QStringList& outputLst);

// What a translation error shows: the first line of error.txt holding "ERRO:" and the line
// before it, and the source line to mark (the error line's number less the four lines
// temp.bas puts before the source; counted to the report's end when no line holds "ERRO:").
struct ErrorReport {
    QStringList Shown;
    int Line = -1;
};
ErrorReport ScanErrorTxt(const QStringList& errorTxt);

// Runs the build (cmdCompilaM8Click). debugMode keeps the temporary files and asks the
// assembler for temp.cof. Throws VortanError for a tool that cannot run, an image file that
// cannot be read, and a build with no AVR board selected (then nothing is written).
void Run(BuildHost& host, ToolRunner& runner, const QString& dirPrograma, bool debugMode,
         MemoryImages& images);

} // namespace AvrBasicBuild
