// SPDX-License-Identifier: GPL-3.0-or-later
// The typed settings and the port map over any VT.INI: every accessor reads a value or its
// default without failing, the recent-file list keeps its bounds, the port map gives a mapped
// COM name its device and lists each COM name once, in order. A write of the recent list reads
// back as written.
#include "fuzzsupport.h"

#include "board/portmap.h"
#include "common/settings.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::App();
    const QString path = Fuzz::PrivatePath(QStringLiteral("VT.INI"));
    Fuzz::WriteFile(path, Fuzz::Bytes(data, size));
    Settings settings(path);

    settings.SourceDir();
    settings.Language();
    settings.BoardType();
    settings.Port();
    settings.LineNumbers();
    settings.EditorFontSize();
    const QStringList recent = settings.RecentFiles();
    Fuzz::Require(recent.size() <= Settings::kRecentFiles, "at most the recent-file entries");
    Fuzz::Require(
        std::none_of(recent.begin(), recent.end(), [](const QString& r) { return r.isEmpty(); }),
        "no empty recent entry");

    for (int n = 1; n <= Settings::kMaxMappedPort; ++n) {
        const QString com = QStringLiteral("COM%1").arg(n);
        const QString mapped = settings.PortDevice(n);
        if (!mapped.isEmpty())
            Fuzz::Require(PortMap::DeviceFor(com, &settings) == mapped, "a mapping wins");
    }
    // A fixed device list: the system's own is read once, not for every input (it walks the
    // whole device tree, which would cost more than everything else here).
    static const QStringList devices = PortMap::SystemDevices();
    const QStringList names = PortMap::ComNames(&settings, devices);
    for (int i = 0; i < names.size(); ++i) {
        Fuzz::Require(names[i].startsWith(QLatin1String("COM")), "COM names");
        if (i > 0)
            Fuzz::Require(names[i - 1].mid(3).toInt() < names[i].mid(3).toInt(),
                          "each COM name once, in order");
    }

    // A write keeps the other keys and reads back as written.
    const QString port = settings.Port();
    const QStringList files{QStringLiteral("/tmp/a.bas"), QStringLiteral("/tmp/b.bas")};
    if (settings.SetRecentFiles(files)) {
        Fuzz::Require(settings.RecentFiles() == files, "the recent list reads back as written");
        Fuzz::Require(settings.Port() == port, "a write keeps the other keys");
    }
    return 0;
}
