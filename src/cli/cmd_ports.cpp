// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include "board/portmap.h"
#include "common/settings.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPortInfo>

namespace Cli {

namespace {

// A port as the tool sees it: the COM name that reaches it (empty when a mapping in VT.INI
// took its automatic name) and, for a USB adapter, what the adapter says of itself.
struct PortRow {
    QString com;
    QString device;
    // False when the device path is not on disk, as for a mapping to an unplugged adapter.
    bool exists = true;
    // Set only when both IDs are known; the four fields below are filled only then.
    bool usb = false;
    quint16 vendor = 0;
    quint16 product = 0;
    QString description;
    QString serial;
};

// Lists the COM names from the settings first, each with its device, then each system device no
// mapping already named, so a system device already reached through a COM name is not listed
// twice.
QList<PortRow> SeenPorts(const Settings& settings) {
    QList<PortRow> rows;
    QStringList listed;
    const auto add = [&](const QString& com, const QString& device) {
        PortRow r;
        r.com = com;
        r.device = device;
        r.exists = QFileInfo::exists(device);
        const QSerialPortInfo info(device);
        // Only a device reporting both vendor and product IDs counts as USB.
        r.usb = info.hasVendorIdentifier() && info.hasProductIdentifier();
        if (r.usb) {
            r.vendor = info.vendorIdentifier();
            r.product = info.productIdentifier();
            r.description = info.description();
            r.serial = info.serialNumber();
        }
        rows << r;
        listed << device;
    };
    for (const QString& com : PortMap::ComNames(&settings))
        add(com, PortMap::DeviceFor(com, &settings));
    for (const QString& device : PortMap::SystemDevices())
        if (!listed.contains(device)) add(QString(), device);
    return rows;
}

// Four lowercase hex digits, zero-padded: 0x403 gives "0403".
QString Hex4(quint16 id) {
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));
}

// Pads the COM name to 6 and the device to the widest device so the columns line up; a row with no
// COM name shows "-". The final trim drops trailing padding when nothing follows the device.
QString TextLine(const PortRow& r, qsizetype deviceWidth) {
    QString line = (r.com.isEmpty() ? QStringLiteral("-") : r.com).leftJustified(6) +
                   r.device.leftJustified(deviceWidth);
    if (!r.exists) line += QStringLiteral("  (não existe)");
    if (r.usb) {
        line += QStringLiteral("  USB %1:%2").arg(Hex4(r.vendor), Hex4(r.product));
        if (!r.description.isEmpty()) line += QStringLiteral("  ") + r.description;
        if (!r.serial.isEmpty()) line += QStringLiteral("  nº de série ") + r.serial;
    }
    return line.trimmed();
}

// A missing COM name becomes JSON null rather than an empty string, and usb is null for a port
// that is not USB.
QJsonObject JsonPort(const PortRow& r) {
    QJsonValue usb;
    if (r.usb)
        usb = QJsonObject{{QStringLiteral("vendor_id"), Hex4(r.vendor)},
                          {QStringLiteral("product_id"), Hex4(r.product)},
                          {QStringLiteral("description"), r.description},
                          {QStringLiteral("serial"), r.serial}};
    return {{QStringLiteral("com"), r.com.isEmpty() ? QJsonValue() : QJsonValue(r.com)},
            {QStringLiteral("device"), r.device},
            {QStringLiteral("exists"), r.exists},
            {QStringLiteral("usb"), usb}};
}

} // namespace

int Ports(const Options& o, QTextStream& out, QTextStream& err) {
    const QString format = o.Value(QStringLiteral("format"), QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return Usage(err, QStringLiteral("formato desconhecido: %1").arg(format));
    // The command takes no positional arguments; the first extra one is named in the error.
    if (!o.positional.isEmpty())
        return Usage(err, QStringLiteral("argumento a mais: %1").arg(o.positional.first()));
    const Settings settings(Settings::PathIn(o.dir));
    const QList<PortRow> rows = SeenPorts(settings);
    // JSON prints the array even when it is empty, as "[]", while text prints a sentence when
    // there are no ports.
    if (format == QLatin1String("json")) {
        QJsonArray ports;
        for (const PortRow& r : rows)
            ports.append(JsonPort(r));
        out << QString::fromUtf8(QJsonDocument(ports).toJson(QJsonDocument::Compact)) << '\n';
        return kOk;
    }
    if (rows.isEmpty()) {
        out << QStringLiteral("Nenhuma porta serial encontrada.") << '\n';
        return kOk;
    }
    // The width is the longest device path: /dev/ttyUSB0 and /dev/ttyS10 give 12.
    qsizetype width = 0;
    for (const PortRow& r : rows)
        width = qMax(width, r.device.size());
    for (const PortRow& r : rows)
        out << TextLine(r, width) << '\n';
    return kOk;
}

} // namespace Cli
