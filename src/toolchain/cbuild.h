// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolchain/buildhost.h"

#include <QString>
#include <QStringList>

struct MemoryImages;
class ToolRunner;

// The C build: temp.c (the generated head, the board's include block and the source) goes
// through the compiler front end VTC.EXE, the assembler aavr and the linker xlink, each
// judged by the text it prints. On success the flash use is shown, the linker's Intel HEX
// image is loaded and the assembler listing fills the Assembler tab.
namespace CBuild {

// The compiler front end prints exactly this, and nothing else, when it found no error.
inline const QString kSemErros = QStringLiteral("\r\nSem erros\r\n");

// The flash figure in the linker's text: from two characters past its fourth line feed (the
// whole text less its first character when it has fewer), up to and including the second
// space; empty without two spaces.
QString UsageFigure(const QString& linkerText);

// The source line (from 0) a failed compilation points at: the first non-empty line holding
// the compiler's first printed line less its first character, trimmed. -1 when there is none.
int ErrorLine(const QString& compilerText, const QStringList& source);

// Runs the build (cmdCompilaCClick). debugMode keeps the temporary files. Throws VortanError
// for a tool that cannot run, a temp.c that cannot be created, an image that cannot be
// loaded, and a build with no AVR board selected (then nothing is written).
void Run(BuildHost& host, ToolRunner& runner, const QString& dirPrograma, bool debugMode,
         MemoryImages& images);

} // namespace CBuild
