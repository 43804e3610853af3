// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The image files a real AVR tool chain wrote, in tests/data/avr, as cases.txt lists them.
struct AvrFixture {
    QString file;
    // The assembler's generic word format (the BASIC build's temp.hex); else Intel HEX.
    bool generic = false;
    // The line a load must refuse with the out-of-image message; 0 for a file that loads.
    int refusedLine = 0;
    // The flash bytes the file holds from address 0 (gaps as zeros), padded to whole words.
    QByteArray flash;

    QString Path() const { return Dir() + file; }
    static QString Dir() { return QStringLiteral(VORTAN_TEST_DATA "/avr/"); }

    // A byte map file; for flash padded to whole words, as the flash image sends it.
    static QByteArray Map(const QString& name, bool flash = true) {
        QFile f(Dir() + name);
        QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (flash && bytes.size() % 2 != 0) bytes.append('\0');
        return bytes;
    }

    static QList<AvrFixture> All() {
        QList<AvrFixture> out;
        QFile cases(Dir() + QStringLiteral("cases.txt"));
        if (!cases.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
        while (!cases.atEnd()) {
            const QString line = QString::fromUtf8(cases.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            AvrFixture x;
            x.file = f.value(0);
            x.generic = f.value(1) == QLatin1String("gen");
            if (f.value(2) == QLatin1String("linha"))
                x.refusedLine = f.value(3).toInt();
            else
                x.flash = Map(f.value(2));
            out << x;
        }
        return out;
    }
};

Q_DECLARE_METATYPE(AvrFixture)
