// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolchain/buildhost.h"

#include <QStringList>

// The head of the C compiler's input: the register definitions of the target chip and the
// prototypes of the run-time library that C programs may call.
namespace AvrStdio {

// The lines of the head: the VT M8's register block, or the block of the larger chips for
// every other board, then the library block.
QStringList Lines(Board board);

// Creates dirPrograma/temp.c (replacing an earlier one) holding the head. Throws VortanError
// when the file cannot be written.
void CriaAVRSTDIO(Board board, const QString& dirPrograma);

} // namespace AvrStdio
