#include "cli/simport.h"

#include "board/portbackend.h"
#include "board/serialport.h"
#include "sim/simulatedboard.h"

namespace Cli {

bool IsSimPort(const QString& portName) {
    return portName.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0;
}

void UsePort(SerialPort& port, const QString& portName, Board board, const QString& dir,
             std::unique_ptr<SimulatedBoard>& holder) {
    if (!IsSimPort(portName)) {
        port.SetPortName(portName);
        return;
    }
    holder = std::make_unique<SimulatedBoard>(board, dir);
    SimulatedBoard* sim = holder.get();
    port.SetBackendFactory([sim] { return sim->MakeBackend(); });
    port.SetPortName(SimulatedBoard::DeviceName());
}

} // namespace Cli
