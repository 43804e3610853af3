// SPDX-License-Identifier: GPL-3.0-or-later
#include "upgrade/updatepage.h"

#include <QtTest>

using UpdatePage::VersionFormat;

// Tests of the page's pure helpers, version comparison, line splitting, entry reading, address and
// file name clean-up, each with input and expected output only.
class TstUpdatePage : public QObject {
    Q_OBJECT
private slots:
    void isNewer_data() {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("web");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("newer");
        const int standard = int(VersionFormat::Standard);
        const int string = int(VersionFormat::String);
        const int number = int(VersionFormat::Number);
        QTest::newRow("same") << "2.4.1.3"
                              << "2.4.1.3" << standard << false;
        QTest::newRow("major") << "2.4.1.3"
                               << "2.5.0.0" << standard << true;
        QTest::newRow("older") << "2.4.1.3"
                               << "2.4.0.9" << standard << false;
        QTest::newRow("numeric parts") << "2.4.1.3"
                                       << "2.4.10.0" << standard << true;
        QTest::newRow("extra web part") << "2.4.1.3"
                                        << "2.4.1.3.5" << standard << false;
        QTest::newRow("fewer web parts") << "2.4.0.0"
                                         << "2.4" << standard << false;
        QTest::newRow("text part is 0") << "2.4.1.0"
                                        << "2.4.1.beta" << standard << false;
        QTest::newRow("blanks around parts") << "2.4.1.3"
                                             << " 2 . 4 . 2 . 0" << standard << true;
        QTest::newRow("string later") << "2.4a"
                                      << "2.4b" << string << true;
        QTest::newRow("string order") << "2.4.9"
                                      << "2.4.10" << string << false;
        QTest::newRow("number") << "2.4"
                                << "2.41" << number << true;
        QTest::newRow("number smaller") << "2.5"
                                        << "2.41" << number << false;
        QTest::newRow("number unreadable") << "2.4"
                                           << "x" << number << false;
    }
    void isNewer() {
        QFETCH(QString, local);
        QFETCH(QString, web);
        QFETCH(int, format);
        QFETCH(bool, newer);
        QCOMPARE(UpdatePage::IsNewer(local, web, VersionFormat(format)), newer);
    }

    // CR, LF and CRLF each end a line, and CRLF counts as one end. So "a\r\n\r\nb" gives one empty
    // line between a and b, and no empty line follows the last text. Bytes are read as Latin-1, so
    // E7 and F5 become ç and õ.
    void lines_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("lone cr and lf") << QByteArray("a\rb\nc") << QStringList{"a", "b", "c"};
        QTest::newRow("crlf is one line end")
            << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
        QTest::newRow("latin-1") << QByteArray("Atualiza\xe7\xf5"
                                               "es")
                                 << QStringList{QString::fromUtf8("Atualizações")};
    }
    void lines() {
        QFETCH(QByteArray, page);
        QFETCH(QStringList, lines);
        QCOMPARE(UpdatePage::Lines(page), lines);
    }

    // The rows set the reading rules. "META NAME=" must be in capitals, and the entry name must
    // match with case, while CONTENT= is found in any case. An entry may sit anywhere in a line. A
    // later line replaces an earlier one. A line without a value or cut short gives nothing, and a
    // value without its closing quote runs to the end of the line.
    void parse_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("version");
        QTest::newRow("entries among other content")
            << QStringList{"<html>", "<META NAME=\"vtProduct\" CONTENT=\"Vortan\">", "texto",
                           "<p><META NAME=\"vtVersion\" CONTENT=\"3.1.0.0\"></p>"}
            << "Vortan"
            << "3.1.0.0";
        QTest::newRow("content= in lower case is read")
            << QStringList{"<META NAME=\"vtProduct\" content=\"Vortan\">"} << "Vortan"
            << "";
        QTest::newRow("meta name= in lower case is not")
            << QStringList{"<meta name=\"vtProduct\" CONTENT=\"Vortan\">"} << ""
            << "";
        QTest::newRow("later line replaces earlier")
            << QStringList{"<META NAME=\"vtVersion\" CONTENT=\"1.0\">",
                           "<META NAME=\"vtVersion\" CONTENT=\"2.0\">"}
            << ""
            << "2.0";
        QTest::newRow("names compare with case")
            << QStringList{"<META NAME=\"VTPRODUCT\" CONTENT=\"Vortan\">"} << ""
            << "";
        QTest::newRow("line without value") << QStringList{"<META NAME=\"vtVersion\">"} << ""
                                            << "";
        QTest::newRow("line cut short") << QStringList{"<META NAME"} << ""
                                        << "";
        QTest::newRow("value without closing quote")
            << QStringList{"<META NAME=\"vtVersion\" CONTENT=\"3.0"} << ""
            << "3.0";
    }
    void parse() {
        QFETCH(QStringList, lines);
        QFETCH(QString, product);
        QFETCH(QString, version);
        const UpdatePage::Entries e = UpdatePage::Parse(lines);
        QCOMPARE(e.ProductName, product);
        QCOMPARE(e.Version, version);
        // No row carries vtAuthor, so Author must stay empty. If it were filled, some other
        // entry's value had landed in it.
        QVERIFY(e.Author.isEmpty());
    }

    // Each entry lands in its own field; a mix-up between two tags shows here.
    void parseEveryEntry() {
        QStringList lines;
        const QStringList names{"vtProduct",     "vtVersion",       "vtAuthor",
                                "vtEmail",       "vtDownload",      "vtClientSideName",
                                "vtRedirection", "vtRunParameters", "vtSHA256"};
        for (const QString& n : names)
            lines << QStringLiteral("<META NAME=\"%1\" CONTENT=\"v-%1\">").arg(n);
        const UpdatePage::Entries e = UpdatePage::Parse(lines);
        const QStringList values{e.ProductName, e.Version,       e.Author,
                                 e.Email,       e.Download,      e.ClientFileName,
                                 e.Redirection, e.RunParameters, e.Sha256};
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(values[i], QStringLiteral("v-") + names[i]);
    }

    // Only Version's tag name is changed, to "versao". The expected 2.0 is the value found under
    // that name.
    void parseWithOtherTagNames() {
        UpdatePage::Tags tags;
        tags.Version = QStringLiteral("versao");
        const UpdatePage::Entries e = UpdatePage::Parse(
            {"<META NAME=\"vtVersion\" CONTENT=\"1.0\">", "<META NAME=\"versao\" CONTENT=\"2.0\">"},
            tags);
        QCOMPARE(e.Version, QStringLiteral("2.0"));
    }

    void addresses_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("used");
        QTest::newRow("no scheme") << "vortan.example/a.htm"
                                   << "http://vortan.example/a.htm";
        QTest::newRow("https as it stands") << "https://vortan.example/a.htm"
                                            << "https://vortan.example/a.htm";
        QTest::newRow("upper-case scheme") << "HTTP://vortan.example:8080/a"
                                           << "HTTP://vortan.example:8080/a";
        QTest::newRow("blanks around") << "  vortan.example/a.htm \r\n"
                                       << "http://vortan.example/a.htm";
    }
    void addresses() {
        QFETCH(QString, given);
        QFETCH(QString, used);
        QCOMPARE(UpdatePage::NormaliseUrl(given), used);
    }

    // Only the last part of the name is kept. Both "/" and "\" separate parts, and a drive prefix
    // such as "c:" is dropped. A name that is only dots, or ends in a separator, leaves an empty
    // result.
    void plainFileName_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("plain");
        QTest::newRow("plain") << "setup.exe"
                               << "setup.exe";
        QTest::newRow("climbing out") << "../../home/u/.profile"
                                      << ".profile";
        QTest::newRow("windows path") << "C:\\Windows\\setup.exe"
                                      << "setup.exe";
        QTest::newRow("drive-relative") << "c:setup.exe"
                                        << "setup.exe";
        QTest::newRow("only dots") << ".."
                                   << "";
        QTest::newRow("folder") << "pacotes/"
                                << "";
    }
    void plainFileName() {
        QFETCH(QString, given);
        QFETCH(QString, plain);
        QCOMPARE(UpdatePage::PlainFileName(given), plain);
    }
};

QTEST_GUILESS_MAIN(TstUpdatePage)
#include "tst_updatepage.moc"
