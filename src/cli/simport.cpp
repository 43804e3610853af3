// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/simport.h"

#include "board/portbackend.h"
#include "board/serialport.h"
#include "cli/cli.h"
#include "sim/inprocessboard.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace Cli {

bool IsSimPort(const QString& portName) {
    return portName.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0;
}

int CheckPortName(const QString& portName, QTextStream& err, QString* use) {
    *use = portName;
    if (IsSimPort(portName)) return kOk;
    static const QRegularExpression comName(QStringLiteral("^COM(\\d+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = comName.match(portName); m.hasMatch()) {
        bool ok = false;
        const int n = m.captured(1).toInt(&ok);
        if (ok && n >= 1 && n <= 16) {
            *use = QStringLiteral("COM%1").arg(n);
            return kOk;
        }
        return Usage(err, QStringLiteral("porta desconhecida: %1 (use COM1 a COM16, o caminho de "
                                         "um dispositivo serial ou sim)")
                              .arg(portName));
    }
    // Anything else names a device file, never some other port. A missing one fails at the
    // open like an unplugged adapter; a file that is there but no device is refused here.
    const QString path = QFileInfo(portName).absoluteFilePath();
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISCHR(st.st_mode)) {
        err << QStringLiteral("%1 não é uma porta serial (não é um dispositivo de caracteres).")
                   .arg(portName)
            << Qt::endl;
        return kFileOrPort;
    }
    *use = path;
    return kOk;
}

void UsePort(SerialPort& port, const QString& portName, Board board, const QString& dir,
             std::unique_ptr<InProcessBoard>& holder) {
    if (!IsSimPort(portName)) {
        port.SetPortName(portName);
        return;
    }
    holder = std::make_unique<InProcessBoard>(board, dir);
    InProcessBoard* sim = holder.get();
    // A program that crashes on the simulated chip says why, as the IDE's pins window does.
    if (AvrCore* core = sim->Core())
        QObject::connect(core, &AvrCore::Crashed, core,
                         [](const QString& reason) { QTextStream(stderr) << reason << Qt::endl; });
    port.SetBackendFactory([sim] { return sim->MakeBackend(); });
    port.SetPortName(InProcessBoard::DeviceName());
}

} // namespace Cli
