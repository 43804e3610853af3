#include "board/serialport.h"
#include "support/localhttpserver.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testpty.h"
#include "editor/ui/colormemo.h"
#include "common/ui/frmmessage.h"
#include "support/windowparts.h"
#include "workspace/ui/mainwindow.h"
#include "upgrade/ui/frmupgrade.h"
#include "upgrade/webupdate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kNoUpdate = QString::fromUtf8("Não existe atualização disponível!");
const QString kFailed = QString::fromUtf8("Não conseguiu fazer o download!");

QByteArray Page(const QList<QPair<QByteArray, QByteArray>>& entries) {
    QByteArray page = "<HTML><HEAD>\r\n<TITLE>Vortan</TITLE>\r\n";
    for (const auto& [name, value] : entries)
        page += "<META NAME=\"" + name + "\" CONTENT=\"" + value + "\">\r\n";
    return page + "</HEAD><BODY>Atualizações</BODY></HTML>\r\n";
}
} // namespace

// One whole check of the upgrade window against a server on this machine: the program's own
// version comes from a small file carrying a version record, the package start and the end
// of the program are recorded instead of happening.
class UpgradeRig {
public:
    UpgradeRig(const QString& localVersion, const QString& pageUrl, const QString& dir) {
        const QString exe = QDir(dir).filePath(QStringLiteral("vortan-%1").arg(localVersion));
        QFile f(exe);
        if (f.open(QIODevice::WriteOnly))
            f.write("ELF...\x01VortanFileVersion=" + localVersion.toLatin1() + '\0');
        window.SetProgramFile(exe);
        w = window.WebUpdate1();
        w->Product.URL = pageUrl;
        w->StartPackage = [this](const QString& path, const QString& params) {
            Started << path << params;
            return StartResult;
        };
        w->Terminate = [this] { ++Terminated; };
    }
    bool Run() { return w->RunUpdateCheck(); }

    ScriptedDialogs dialogs;
    frmMessage message;
    frmUpgrade window{&dialogs, &message};
    WebUpdate* w = nullptr;
    QStringList Started;
    bool StartResult = true;
    int Terminated = 0;
};

class TstWebUpdate : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    QString TempFile(const QString& name) const { return QDir(QDir::tempPath()).filePath(name); }
    // A page offering version `version` of a package served at /pkg.sh.
    void Offer(LocalHttpServer& s, const QByteArray& version,
               const QByteArray& packageName = "pkg.sh",
               const QList<QPair<QByteArray, QByteArray>>& extra = {}) {
        QList<QPair<QByteArray, QByteArray>> e{{"vtProduct", "Compilador Vortan"},
                                               {"vtVersion", version},
                                               {"vtAuthor", "Zerfa"},
                                               {"vtEmail", "suporte@zerfa.example"},
                                               {"vtDownload", s.Url("/pkg.sh").toLatin1()},
                                               {"vtClientSideName", packageName},
                                               {"vtRunParameters", "/silent /dir=x"}};
        e << extra;
        s.Routes["/info.htm"].Body = Page(e);
        s.Routes["/pkg.sh"].Body = QByteArray("#!/bin/sh\n") + QByteArray(40000, 'x');
    }

private slots:
    void initTestCase() {
        QVERIFY(m_tmp.isValid());
        // The package lands in the temporary directory: this test's own.
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
        QCOMPARE(QDir::tempPath(), QDir(m_tmp.path()).canonicalPath());
    }

    void isNewer_data() {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("web");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same") << "2.4.1.3"
                              << "2.4.1.3" << int(WebUpdate::vfStandard) << false;
        QTest::newRow("major") << "2.4.1.3"
                               << "2.5.0.0" << int(WebUpdate::vfStandard) << true;
        QTest::newRow("older") << "2.4.1.3"
                               << "2.4.0.9" << int(WebUpdate::vfStandard) << false;
        QTest::newRow("numeric parts") << "2.4.1.3"
                                       << "2.4.10.0" << int(WebUpdate::vfStandard) << true;
        QTest::newRow("extra web part") << "2.4.1.3"
                                        << "2.4.1.3.5" << int(WebUpdate::vfStandard) << false;
        QTest::newRow("fewer web parts") << "2.4.0.0"
                                         << "2.4" << int(WebUpdate::vfStandard) << false;
        QTest::newRow("text part is 0") << "2.4.1.0"
                                        << "2.4.1.beta" << int(WebUpdate::vfStandard) << false;
        QTest::newRow("string later") << "2.4a"
                                      << "2.4b" << int(WebUpdate::vfString) << true;
        QTest::newRow("string order") << "2.4.9"
                                      << "2.4.10" << int(WebUpdate::vfString) << false;
        QTest::newRow("number") << "2.4"
                                << "2.41" << int(WebUpdate::vfNumber) << true;
        QTest::newRow("number smaller") << "2.5"
                                        << "2.41" << int(WebUpdate::vfNumber) << false;
        QTest::newRow("number unreadable") << "2.4"
                                           << "x" << int(WebUpdate::vfNumber) << false;
    }
    void isNewer() {
        QFETCH(QString, local);
        QFETCH(QString, web);
        QFETCH(int, format);
        QFETCH(bool, newer);
        QCOMPARE(WebUpdate::IsNewer(local, web, WebUpdate::VersionFormat(format)), newer);
    }

    void parsePage_data() {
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
    }
    void parsePage() {
        QFETCH(QStringList, lines);
        QFETCH(QString, product);
        QFETCH(QString, version);
        WebUpdate w;
        w.WebAuthor = QStringLiteral("left over");
        w.ParsePage(lines);
        QCOMPARE(w.WebProductName, product);
        QCOMPARE(w.WebVersion, version);
        QVERIFY(w.WebAuthor.isEmpty());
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
    }
    void addresses() {
        QFETCH(QString, given);
        QFETCH(QString, used);
        QCOMPARE(WebUpdate::NormaliseUrl(given), used);
    }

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
        QCOMPARE(WebUpdate::PlainFileName(given), plain);
    }

    // --- whole checks against the local server

    void sameVersionOffersNothing() {
        LocalHttpServer s;
        Offer(s, "2.4.1.3");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        QVERIFY(!rig.Run());
        QCOMPARE(rig.dialogs.Texts(), QStringList{kNoUpdate});
        QCOMPARE(rig.window.lbl_YourVersion->text(), QStringLiteral("2.4.1.3"));
        QCOMPARE(rig.window.lbl_WebVersion->text(), QStringLiteral("2.4.1.3"));
        QCOMPARE(rig.window.lbl_ProductName->text(), QStringLiteral("Compilador Vortan"));
        QVERIFY(!rig.message.isVisible());
        QVERIFY(rig.Started.isEmpty());
        // The request asks past any cache and names the checker.
        QCOMPARE(s.Requests.size(), 1);
        QCOMPARE(s.Requests[0].Headers.value("user-agent"), QByteArray("VortanWebUpdate"));
        QCOMPARE(s.Requests[0].Headers.value("cache-control"), QByteArray("no-cache"));
    }

    void newerVersionAccepted() {
        LocalHttpServer s;
        Offer(s, "2.5.0.0");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        QString messageDuringFetch;
        rig.w->OnDownload = [&, show = rig.w->OnDownload](qint64 t, qint64 d) {
            show(t, d);
            if (messageDuringFetch.isEmpty() && rig.message.isVisible())
                messageDuringFetch = rig.message.Message();
        };
        QVERIFY(rig.Run());
        QCOMPARE(messageDuringFetch, QString::fromUtf8("Verificando atualização"));
        QCOMPARE(rig.dialogs.Messages.size(), 1);
        QCOMPARE(rig.dialogs.Messages[0].Text,
                 QString::fromUtf8(
                     "Você está usando a versão 2.4.1.3, e a versão 2.5.0.0 está disponível \n"
                     "para download no site da Zerfa.\nVocê deseja atualizar agora?"));
        QCOMPARE(rig.dialogs.Messages[0].Buttons, int(Dialogs::Yes | Dialogs::No));
        const QString path = TempFile(QStringLiteral("pkg.sh"));
        QCOMPARE(rig.Started, (QStringList{path, "/silent /dir=x"}));
        QCOMPARE(rig.Terminated, 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), s.Routes["/pkg.sh"].Body);
        QCOMPARE(rig.window.lbl_File->text(), QStringLiteral("baixando arquivo pkg.sh"));
        QCOMPARE(rig.window.ProgressBar->maximum(), 40010);
        QCOMPARE(rig.window.ProgressBar->value(), 40010);
    }

    void newerVersionDeclined() {
        LocalHttpServer s;
        Offer(s, "2.5.0.0", "declined.sh");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        rig.dialogs.Answers << Dialogs::No;
        QVERIFY(!rig.Run());
        QCOMPARE(rig.dialogs.Messages.size(), 1);
        QVERIFY(!QFile::exists(TempFile(QStringLiteral("declined.sh"))));
        QVERIFY(rig.Started.isEmpty());
        QCOMPARE(rig.Terminated, 0);
        QCOMPARE(s.Requests.size(), 1);
    }

    void packageCannotStartStillEnds() {
        LocalHttpServer s;
        Offer(s, "9.0");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        rig.StartResult = false;
        int cannot = 0;
        rig.w->OnCannotExecute = [&] { ++cannot; };
        QVERIFY(rig.Run());
        QCOMPARE(cannot, 1);
        QCOMPARE(rig.Terminated, 1);
    }

    void redirections() {
        // The page names another page; the server redirects on its own as well.
        LocalHttpServer s;
        Offer(s, "2.5.0.0");
        s.Routes["/old.htm"].Body =
            Page({{"vtRedirection", s.Url("/moved").toLatin1()}, {"vtVersion", "1.0"}});
        s.Redirect("/moved", "/info.htm");
        UpgradeRig rig(QStringLiteral("2.5.0.0"), s.Url("/old.htm"), m_tmp.path());
        QVERIFY(!rig.Run());
        QCOMPARE(rig.dialogs.Texts(), QStringList{kNoUpdate});
        QCOMPARE(rig.window.lbl_WebVersion->text(), QStringLiteral("2.5.0.0"));
    }

    void endlessRedirections_data() {
        QTest::addColumn<bool>("byPage");
        QTest::newRow("page names itself") << true;
        QTest::newRow("server redirects to itself") << false;
    }
    void endlessRedirections() {
        QFETCH(bool, byPage);
        LocalHttpServer s;
        if (byPage)
            s.Routes["/loop.htm"].Body = Page({{"vtProduct", "Vortan"},
                                               {"vtVersion", "9.0"},
                                               {"vtRedirection", s.Url("/loop.htm").toLatin1()}});
        else
            s.Redirect("/loop.htm", "/loop.htm");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/loop.htm"), m_tmp.path());
        QVERIFY(!rig.Run());
        QCOMPARE(rig.dialogs.Texts(), QStringList{kFailed});
        // Bounded: the first request and five redirections (a closing connection may make the
        // transfer send a request twice).
        QVERIFY(s.Requests.size() >= 1 + WebUpdate::kMaxRedirects);
        QVERIFY(s.Requests.size() <= 2 * (1 + WebUpdate::kMaxRedirects));
    }

    void pageFailures_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("no version entry") << Page({{"vtProduct", "Vortan"}}) << 200;
        QTest::newRow("no product entry") << Page({{"vtVersion", "9.0"}}) << 200;
        QTest::newRow("empty page") << QByteArray() << 200;
        QTest::newRow("not found") << Page({{"vtProduct", "Vortan"}, {"vtVersion", "9.0"}}) << 404;
        QTest::newRow("longer than a page can be")
            << Page({{"vtProduct", "Vortan"}, {"vtVersion", "9.0"}}) +
                   QByteArray(WebUpdate::kMaxPageBytes, ' ')
            << 200;
    }
    void pageFailures() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        LocalHttpServer s;
        s.Routes["/info.htm"].Body = body;
        s.Routes["/info.htm"].Status = status;
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        QVERIFY(!rig.Run());
        // One failure, one message.
        QCOMPARE(rig.dialogs.Texts(), QStringList{kFailed});
        QVERIFY(!rig.message.isVisible());
    }

    void serverUnreachable() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        UpgradeRig rig(QStringLiteral("2.4.1.3"),
                       QStringLiteral("http://127.0.0.1:%1/info.htm").arg(port), m_tmp.path());
        QVERIFY(!rig.Run());
        QCOMPARE(rig.dialogs.Texts(), QStringList{kFailed});
    }

    void credentials() {
        LocalHttpServer s;
        Offer(s, "1.0");
        s.Routes["/info.htm"].Credentials = "ana:segredo";
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        rig.w->UserName = QStringLiteral("ana");
        rig.w->Password = QStringLiteral("segredo");
        QVERIFY(!rig.Run());
        QCOMPARE(rig.dialogs.Texts(), QStringList{kNoUpdate});
    }

    void packageFailures_data() {
        QTest::addColumn<bool>("sendLength");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<int>("status");
        QTest::newRow("no content length") << false << qint64(-1) << 200;
        QTest::newRow("short package") << true << qint64(80000) << 200;
        QTest::newRow("not found") << true << qint64(-1) << 404;
    }
    void packageFailures() {
        QFETCH(bool, sendLength);
        QFETCH(qint64, announced);
        QFETCH(int, status);
        LocalHttpServer s;
        Offer(s, "9.0");
        s.Routes["/pkg.sh"].SendLength = sendLength;
        s.Routes["/pkg.sh"].AnnouncedLength = announced;
        s.Routes["/pkg.sh"].Status = status;
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        QVERIFY(!rig.Run());
        QCOMPARE(rig.dialogs.Messages.size(), 2); // the offer, then the failure
        QCOMPARE(rig.dialogs.Messages[1].Text, kFailed);
        QVERIFY(rig.Started.isEmpty());
        QCOMPARE(rig.Terminated, 0);
    }

    void cancelDuringTransfer() {
        LocalHttpServer s;
        Offer(s, "9.0", "partial.sh");
        s.Routes["/pkg.sh"].StallAfter = 1000;
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        rig.w->OnDownload = [&, show = rig.w->OnDownload](qint64 t, qint64 d) {
            show(t, d);
            // The user presses "Cancelar" once the package has started to arrive.
            if (t == 40010 && d > 0)
                QTimer::singleShot(0, rig.window.cmdcancela, &QPushButton::click);
        };
        QVERIFY(!rig.Run());
        QCOMPARE(rig.dialogs.Messages.size(), 1); // the offer only: the check ends silently
        QVERIFY(rig.Started.isEmpty());
        QVERIFY(QFile::exists(TempFile(QStringLiteral("partial.sh"))));
        QVERIFY(!rig.w->Checking);
    }

    void secondCheckWhileOneRuns() {
        LocalHttpServer s;
        Offer(s, "1.0");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        int nested = 0;
        rig.w->OnDownload = [&](qint64, qint64) {
            if (rig.w->RunUpdateCheck()) ++nested;
        };
        QVERIFY(!rig.Run());
        QCOMPARE(nested, 0);
        QCOMPARE(s.Requests.size(), 1);
    }

    void packageNameStaysInTemporaryDirectory() {
        LocalHttpServer s;
        Offer(s, "9.0", "../../fora/escape.sh");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        QVERIFY(rig.Run());
        QCOMPARE(rig.Started.value(0), TempFile(QStringLiteral("escape.sh")));
        QVERIFY(QFile::exists(TempFile(QStringLiteral("escape.sh"))));
    }

    void packageDigest_data() {
        QTest::addColumn<bool>("matching");
        QTest::newRow("matching digest") << true;
        QTest::newRow("other digest") << false;
    }
    void packageDigest() {
        QFETCH(bool, matching);
        LocalHttpServer s;
        Offer(s, "9.0", "signed.sh");
        const QByteArray digest =
            QCryptographicHash::hash(matching ? s.Routes["/pkg.sh"].Body : QByteArray("outro"),
                                     QCryptographicHash::Sha256)
                .toHex()
                .toUpper();
        Offer(s, "9.0", "signed.sh", {{"vtSHA256", digest}});
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        QCOMPARE(rig.Run(), matching);
        QCOMPARE(QFile::exists(TempFile(QStringLiteral("signed.sh"))), matching);
        QCOMPARE(rig.Started.isEmpty(), !matching);
        if (!matching) QCOMPARE(rig.dialogs.Messages.value(1).Text, kFailed);
    }

    void upgradeCommand_data() {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("questions");
        QTest::newRow("unchanged text") << false << int(Dialogs::Cancel) << true << 0;
        QTest::newRow("changed, No") << true << int(Dialogs::No) << true << 1;
        QTest::newRow("changed, Cancel") << true << int(Dialogs::Cancel) << false << 1;
    }
    void upgradeCommand() {
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(bool, shown);
        QFETCH(int, questions);
        QTemporaryDir dir;
        TestPty pty;
        QVERIFY(TestFiles::Write(dir.filePath(QStringLiteral("VT.INI")),
                                 "[Portas]\r\nCOM1=" + pty.slave.toLocal8Bit() + "\r\n"));
        ScriptedDialogs dialogs;
        MainWindow window(dir.path(), false, &dialogs);
        QCOMPARE(window.Work().Port().PortName(), QStringLiteral("COM1"));
        window.Work().Port().SetPortOpen(true);
        if (modified) Part<ColorMemo>(window, "RichEdit1")->insertPlainText(QStringLiteral("FOR B0 = 1 TO 3"));
        dialogs.Answers << Dialogs::Button(answer);
        window.mnuUpgradeClick();
        QVERIFY(!window.Work().Port().IsOpen());
        QCOMPARE(dialogs.Messages.size(), questions);
        if (questions)
            QCOMPARE(dialogs.Messages[0].Text,
                     QStringLiteral("O código foi alterado, deseja salvar"));
        QCOMPARE(window.UpgradeWindow()->isVisible(), shown);
        QCOMPARE(window.UpgradeWindow()->windowTitle(), QStringLiteral("Upgrade"));
    }

    void updatePageFromEnvironment() {
        qputenv("VORTAN_UPDATE_URL", "http://127.0.0.1:8123/espelho.htm");
        ScriptedDialogs dialogs;
        frmMessage message;
        frmUpgrade window(&dialogs, &message);
        QCOMPARE(window.WebUpdate1()->Product.URL,
                 QStringLiteral("http://127.0.0.1:8123/espelho.htm"));
        qunsetenv("VORTAN_UPDATE_URL");
        QVERIFY(frmUpgrade::UpdatePageUrl().startsWith(QLatin1String("https://")));
    }
};

QTEST_MAIN(TstWebUpdate)
#include "tst_webupdate.moc"
