// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file store: any VT.INI can be read, and a write changes exactly the key
// written: it reads back as written and every other key keeps its value. The first input byte
// picks the key and the value written; the rest is the file.
#include "fuzzsupport.h"

#include "common/inifile.h"

#include <QStringList>

namespace {

struct Key {
    const char* section;
    const char* key;
};

// The keys the program itself reads and writes.
constexpr Key kKeys[] = {
    {"Vortan", "dir"},          {"Vortan", "LING"},         {"Vortan", "TIPO"},
    {"Vortan", "RECENTE1"},     {"Portas", "COM1"},         {"Portas", "COM3"},
    {"Editor", "TamanhoFonte"}, {"Editor", "NumerosLinha"}, {"vortan", "Dir"},
};
constexpr int kKeyCount = int(sizeof kKeys / sizeof kKeys[0]);

const QStringList& Values() {
    static const QStringList values = {
        QStringLiteral("c:\\Fontes\\"),
        QStringLiteral("BASIC"),
        QString(),
        QStringLiteral("/dev/ttyUSB0"),
        QString::fromUtf8("/home/joão/“5€”/x.bas"),
        QString::fromUtf8("/home/Ωmega/x.bas"),
        QStringLiteral("a=b;c"),
        QStringLiteral("[Vortan]"),
    };
    return values;
}

QStringList ReadAll(const IniFile& ini) {
    QStringList out;
    for (const Key& k : kKeys)
        out << ini.ReadString(QLatin1String(k.section), QLatin1String(k.key),
                              QStringLiteral("\x01"));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Fuzz::App();
    const int which = data[0] % kKeyCount;
    const QString value = Values()[(data[0] / kKeyCount) % Values().size()];
    IniFile ini(Fuzz::PrivatePath(QStringLiteral("VT.INI")));
    Fuzz::WriteFile(ini.Path(), Fuzz::Bytes(data + 1, size - 1));

    QStringList before = ReadAll(ini);
    const Key& k = kKeys[which];
    const QString section = QLatin1String(k.section);
    const QString key = QLatin1String(k.key);
    if (!ini.WriteString(section, key, value)) Fuzz::Broken("write refused");
    const QStringList after = ReadAll(ini);
    Fuzz::Require(ini.ReadString(section, key, QString()) == value, "value reads back");
    // Every other name for a key (the same key in another case included) now reads the same.
    for (int i = 0; i < kKeyCount; ++i) {
        const bool same =
            section.compare(QLatin1String(kKeys[i].section), Qt::CaseInsensitive) == 0 &&
            key.compare(QLatin1String(kKeys[i].key), Qt::CaseInsensitive) == 0;
        Fuzz::Require(same ? after[i] == value : after[i] == before[i], "other keys unchanged");
    }
    return 0;
}
