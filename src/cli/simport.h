// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/target.h"

#include <QString>
#include <QTextStream>

#include <memory>

class SerialPort;
class InProcessBoard;

namespace Cli {

// "--port sim": the simulated board runs inside vortan-cli, with no device and no VT.INI
// mapping. Its memories are kept in the program directory, so a later command finds the
// program an earlier one wrote.
bool IsSimPort(const QString& portName);

// Checks a "--port" value before anything is opened: "sim", a COM name the program uses
// (COM1 ... COM16) or the path of a character device. Gives kOk with the name to hand to
// UsePort in *use (a relative path made absolute); an unknown COM name is a usage error
// (kUsage), an existing file that is no character device a port failure (kFileOrPort); a
// missing path fails later, at the open. The problem goes to err.
int CheckPortName(const QString& portName, QTextStream& err, QString* use);

// Names the port; for "sim" puts a simulated board of kind `board` behind it, kept alive by
// `holder` (which must outlive the port's use), storing its memories in `dir`.
void UsePort(SerialPort& port, const QString& portName, Board board, const QString& dir,
             std::unique_ptr<InProcessBoard>& holder);

} // namespace Cli
