#pragma once

#include "common/target.h"

#include <QString>

#include <memory>

class SerialPort;
class SimulatedBoard;

namespace Cli {

// "--port sim": the simulated board runs inside vortan-cli, with no device and no VT.INI
// mapping. Its memories are kept in the program directory, so a later command finds the
// program an earlier one wrote.
bool IsSimPort(const QString& portName);

// Names the port; for "sim" puts a simulated board of kind `board` behind it, kept alive by
// `holder` (which must outlive the port's use), storing its memories in `dir`.
void UsePort(SerialPort& port, const QString& portName, Board board, const QString& dir,
             std::unique_ptr<SimulatedBoard>& holder);

} // namespace Cli
