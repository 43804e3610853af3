// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/cp1252.h"

#include <QTest>

class TestCp1252 : public QObject {
    Q_OBJECT
private slots:
    // The bytes where the code page differs from Latin-1; the five it leaves unassigned
    // stand for the control characters of their own value.
    void highBytes_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("character");
        const int table[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
        for (int i = 0; i < 32; ++i)
            QTest::addRow("0x%X", 0x80 + i) << 0x80 + i << table[i];
    }
    void highBytes() {
        QFETCH(int, byte);
        QFETCH(int, character);
        QCOMPARE(Cp1252::DecodeByte(uchar(byte)).unicode(), character);
        QCOMPARE(uchar(Cp1252::EncodeChar(QChar(character))), uchar(byte));
    }

    void everyByteRoundTrips() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = Cp1252::Decode(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(text.at(0xE3), QChar(0xE3)); // the Latin-1 half is itself
        QVERIFY(Cp1252::CanEncode(text));
        QCOMPARE(Cp1252::Encode(text), all);
    }

    void charactersBeyondTheCodePage() {
        // U+0080 is a control character the code page has no byte for (0x80 is the euro).
        const QString text = QString::fromUtf8("Ωa\u0080") + QChar(0xD83D) + QChar(0xDE00);
        QVERIFY(!Cp1252::CanEncode(text));
        QCOMPARE(Cp1252::Encode(text), QByteArray("?a???"));
        QCOMPARE(Cp1252::Encode(QString::fromUtf8("“citação” – 5€")),
                 QByteArray("\x93"
                            "cita\xe7\xe3o\x94 \x96 5\x80"));
    }
};

QTEST_GUILESS_MAIN(TestCp1252)
#include "tst_cp1252.moc"
