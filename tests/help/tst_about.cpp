// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/frmmessage.h"
#include "help/fileversion.h"
#include "help/ui/frmabout.h"
#include "support/verifycmp.h"
#include "support/windowparts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

class TstAbout : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes content to a file named name in the temporary directory and returns its path. It
    // returns an empty string if the open fails or fewer bytes are written than content holds, so
    // callers only need to check isEmpty.
    QString Write(const QString& name, const QByteArray& content) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) return QString();
        return path;
    }

private slots:
    void fileVersion_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("version");
        const QByteArray tag("\x01VortanFileVersion=");
        // Bytes before the tag and after the NUL show that the record is found anywhere in the
        // file, not only at its start.
        QTest::newRow("four parts") << "\x7f"
                                       "ELF.." +
                                           tag + "2.4.1.3" + '\0' + "..."
                                    << "2.4.1.3";
        QTest::newRow("two parts") << tag + "3.1" + '\0' << "3.1.0.0";
        QTest::newRow("no record") << QByteArray("plain text\r\n") << "";
        QTest::newRow("empty file") << QByteArray() << "";
        QTest::newRow("tag alone, record later")
            << tag + '\0' + "xx" + tag + "1.2.3.4" + '\0' << "1.2.3.4";
        QTest::newRow("record not ended") << tag + "2.4.1.3"
                                          << "";
        QTest::newRow("part beyond 16 bits") << tag + "70000.1.1.1" + '\0' << "";
        QTest::newRow("five parts") << tag + "1.2.3.4.5" + '\0' << "";
        QTest::newRow("not numbers") << tag + "2.x.1.3" + '\0' << "";
    }
    void fileVersion() {
        QFETCH(QByteArray, content);
        QFETCH(QString, version);
        // The row's data tag doubles as the file name, so each row writes its own file.
        const QString path = Write(QString::fromLatin1(QTest::currentDataTag()), content);
        QVERIFY(!path.isEmpty());
        QCOMPARE(FileVersion(path), version);
    }

    void ownVersion() {
        // The record is in every program built from the core, this test included.
        QStringList parts = QStringLiteral(VORTAN_VERSION).split('.');
        while (parts.size() < 4)
            parts << "0";
        QCOMPARE(ProgramVersion(), parts.join('.'));
        // The test's own executable carries the record, so reading its file gives the running
        // program's version.
        QCOMPARE(FileVersion(QCoreApplication::applicationFilePath()), ProgramVersion());
        // A path that was never written gives an empty string, not an error.
        QCOMPARE(FileVersion(m_dir.filePath("nada")), QString());
    }

    void aboutBoxShowsTheFileVersion() {
        // Put together at run time: a whole record written here would be this test's own.
        const QString exe =
            Write("vortan", QByteArray("\x01VortanFileVersion=") + "2.4.1.3" + '\0');
        frmAbout about(exe);
        QCOMPARE(about.windowTitle(), QStringLiteral("Sobre o Vortan"));
        QCOMPARE(Part<QLabel>(about, "lblVersao")->text(), QString::fromUtf8("Versão 2.4.1.3"));
        QCOMPARE(Part<LinkLabel>(about, "lblEmail")->toolTip(),
                 QString::fromUtf8("Mande suas dúvidas."));
        // Only the link schemes are checked, not the addresses: mail for the address label, http
        // or https for the web label.
        QCOMPARE(Part<LinkLabel>(about, "lblEmail")->Target().scheme(), QStringLiteral("mailto"));
        QVERIFY(Part<LinkLabel>(about, "lblInternet")
                    ->Target()
                    .scheme()
                    .startsWith(QLatin1String("http")));
        QCOMPARE(Part<QPushButton>(about, "cmdOK")->size(), QSize(49, 49));
    }

    // The box (the splash as well) stands in the middle of its screen at every scale, not at a
    // fixed place that only a 1024 x 768 screen at 100 % puts in the middle. Until the window
    // manager has framed it, its frame is the design's.
    void centredOnTheScreen() {
        frmAbout about(QString{});
        about.show();
        const QRect screen = about.screen()->geometry();
        // When the frame size differs from the client size, the window manager has already framed
        // the window. Otherwise the outer rectangle is built from pos() and kDesignOuterSize.
        const QRect outer = about.frameGeometry().size() != about.size()
                                ? about.frameGeometry()
                                : QRect(about.pos(), frmAbout::kDesignOuterSize);
        // One pixel of tolerance allows for rounding when an odd size is halved.
        VERIFY_CMP(qAbs(outer.center().x() - screen.center().x()), <=, 1);
        VERIFY_CMP(qAbs(outer.center().y() - screen.center().y()), <=, 1);
    }

    void closeDelay_data() {
        QTest::addColumn<qint64>("shownFor");
        QTest::addColumn<int>("delay");
        // CloseDelay keeps the box until just past two seconds after show, so delay = 2001 -
        // shownFor, floored at 0. For example, 500 ms gives 1501, exactly 2000 gives 1, and 2001
        // or more gives 0.
        QTest::newRow("half a second") << qint64(500) << 1501;
        QTest::newRow("two seconds exactly") << qint64(2000) << 1;
        QTest::newRow("just over") << qint64(2001) << 0;
        QTest::newRow("five seconds") << qint64(5000) << 0;
    }
    void closeDelay() {
        QFETCH(qint64, shownFor);
        QFETCH(int, delay);
        // The clock lambda reads now by reference, so adding shownFor after show() makes the box
        // see that much time pass without any real wait.
        qint64 now = 1000;
        frmAbout about(QString{});
        about.SetClock([&] { return now; });
        about.show();
        now += shownFor;
        QCOMPARE(about.CloseDelay(), delay);
        // With a positive delay the click only schedules the close, so the box is still visible
        // right after. QTRY_VERIFY then waits for the scheduled close.
        Part<QPushButton>(about, "cmdOK")->click();
        QCOMPARE(about.isVisible(), delay > 0);
        QTRY_VERIFY(!about.isVisible());
    }

    // With the real clock, OK pressed after 100 ms still keeps exec running until about two
    // seconds after show. The 1900 ms bound allows for timer slack.
    void okEarlyClosesAfterTwoSeconds() {
        frmAbout about(QString{});
        QElapsedTimer t;
        about.show();
        t.start();
        QTimer::singleShot(100, Part<QPushButton>(about, "cmdOK"), &QPushButton::click);
        QCOMPARE(about.exec(), int(QDialog::Accepted));
        QVERIFY2(t.elapsed() >= 1900, qPrintable(QString::number(t.elapsed())));
    }

    // ShowSplash returns only after the splash has stood for two seconds and been hidden. The 4000
    // ms upper bound catches a splash that waits far too long.
    void splashLastsTwoSeconds() {
        frmAbout about(QString{});
        QElapsedTimer t;
        t.start();
        about.ShowSplash();
        QVERIFY(!about.isVisible());
        QVERIFY2(t.elapsed() >= 2000, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(t.elapsed() < 4000, qPrintable(QString::number(t.elapsed())));
    }

    void messageWindow() {
        frmMessage m;
        m.ShowMessage(QString::fromUtf8("Verificando atualização"));
        QVERIFY(m.isVisible());
        QCOMPARE(Part<QLabel>(m, "panel_message")->text(),
                 QString::fromUtf8("Verificando atualização"));
        // The message window has a fixed 261 by 63 size, no frame and a bold label.
        QCOMPARE(m.size(), QSize(261, 63));
        QVERIFY(m.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(Part<QLabel>(m, "panel_message")->font().bold());
        m.close();
        QVERIFY(!m.isVisible());
    }
};

QTEST_MAIN(TstAbout)
#include "tst_about.moc"
