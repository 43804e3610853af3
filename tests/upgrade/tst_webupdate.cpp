// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/serialport.h"
#include "common/ui/frmmessage.h"
#include "editor/ui/colormemo.h"
#include "support/localhttpserver.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testpty.h"
#include "support/verifycmp.h"
#include "support/windowparts.h"
#include "upgrade/httpfetch.h"
#include "upgrade/ui/frmupgrade.h"
#include "workspace/ui/mainwindow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// These are the exact texts the window shows in its message boxes. Tests compare them with what
// the scripted dialogs recorded.
const QString kNoUpdate = QString::fromUtf8("Não existe atualização disponível!");
const QString kFailed = QString::fromUtf8("Não conseguiu fazer o download!");

// Each entry becomes one line, <META NAME="name" CONTENT="value"> ending in CRLF, in the form
// UpdatePage::Parse reads. The lines are placed among other HTML, as a real page would have them.
QByteArray Page(const QList<QPair<QByteArray, QByteArray>>& entries) {
    QByteArray page = "<HTML><HEAD>\r\n<TITLE>Vortan</TITLE>\r\n";
    for (const auto& [name, value] : entries)
        page += "<META NAME=\"" + name + "\" CONTENT=\"" + value + "\">\r\n";
    return page + "</HEAD><BODY>Atualizações</BODY></HTML>\r\n";
}

// A server on its own thread that answers one request with an endless chunked body, as fast
// as the connection takes it, and counts what it managed to send. It gives up pushing at
// kMaxSent, so a reader that takes everything cannot exhaust the test machine.
class EndlessServer {
public:
    // The address is zeroed, so the port is 0 and the system picks a free one, which getsockname
    // reads back. If any step fails, the constructor returns without a thread and with m_port 0.
    // Url then names port 0, and a fetch from it fails.
    EndlessServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
            ::listen(m_listen, 1) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        // The thread starts only after m_port and the listening socket are ready.
        m_thread = std::thread([this] { Serve(); });
    }
    ~EndlessServer() { Stop(); }

    // 256 MiB: a ceiling the server stops at even if the reader keeps taking data.
    static constexpr qint64 kMaxSent = qint64(256) * 1024 * 1024;

    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/info.htm").arg(m_port); }

    // Ends the answer and returns the body bytes sent.
    qint64 Stop() {
        // Setting the flag and shutting down both sockets wakes Serve, whether it is blocked in
        // accept, recv or send. The join comes before the listening socket is closed, so m_sent is
        // final when it is returned. The destructor calls this again: by then the thread is no
        // longer joinable and m_listen is -1.
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        if (const int c = m_conn.load(); c >= 0) ::shutdown(c, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        if (m_listen >= 0) ::close(m_listen);
        m_listen = -1;
        return m_sent;
    }

private:
    void Serve() {
        // Only one connection is accepted. Publishing it in m_conn lets Stop shut it down from the
        // test's thread.
        const int c = ::accept(m_listen, nullptr, nullptr);
        if (c < 0) return;
        m_conn = c;
        // A fixed send buffer keeps what the kernel holds on this side small and known.
        const int sendBuffer = 256 * 1024;
        ::setsockopt(c, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        char buf[4096];
        QByteArray head;
        // The request head is read up to its blank line and then ignored: every request gets the
        // same answer.
        while (!head.contains("\r\n\r\n") && !m_stop) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, n);
        }
        const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                 "Transfer-Encoding: chunked\r\n\r\n";
        // "10000" is the chunk size in hexadecimal, 65536, matching the 0x10000 blanks. Each send
        // is 7 + 65536 + 2 = 65545 bytes, and m_sent adds what send returned, chunk framing
        // included.
        const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, ' ') + "\r\n";
        // MSG_NOSIGNAL makes a send to a closed connection fail with an error instead of raising
        // SIGPIPE in the test process.
        bool ok = ::send(c, start.constData(), size_t(start.size()), MSG_NOSIGNAL) > 0;
        // Sending ends at the first failed send, at Stop, or once m_sent reaches kMaxSent. A
        // partial send still adds the bytes it did send.
        while (ok && !m_stop && m_sent < kMaxSent) {
            const ssize_t n = ::send(c, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
            ok = n > 0;
            if (ok) m_sent += n;
        }
        // Silent but open until the test ends the answer.
        while (ok && !m_stop && ::recv(c, buf, sizeof buf, 0) > 0) {
        }
        m_conn = -1;
        ::close(c);
    }

    int m_listen = -1;
    int m_port = 0;
    // These three are atomic because Stop, on the test's thread, reads and changes them while
    // Serve runs on its own thread.
    std::atomic<int> m_conn{-1};
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};
} // namespace

// The upgrade window with the package start recorded instead of happening.
class RecordingUpgrade : public frmUpgrade {
public:
    using frmUpgrade::frmUpgrade;

    // Each start adds two entries, the package path and then its parameters, so Started.value(0)
    // is the first path.
    QStringList Started;
    // StartResult is what the start reports back, so a test can set it to false and see how the
    // window handles a package that cannot start.
    bool StartResult = true;
    int CannotStart = 0;
    // Runs after the window has shown the progress.
    std::function<void(qint64 total, qint64 received)> OnProgress;

protected:
    bool StartPackage(const QString& path, const QString& parameters) override {
        Started << path << parameters;
        return StartResult;
    }
    // The notice still goes on to the base window, so the count comes without changing what the
    // window shows.
    void Notify(Notice notice) override {
        if (notice == Notice::CannotStartPackage) ++CannotStart;
        frmUpgrade::Notify(notice);
    }
    // The base runs first, so when OnProgress looks at the labels and the progress bar they
    // already hold this step's values.
    void Progress(qint64 total, qint64 received) override {
        frmUpgrade::Progress(total, received);
        if (OnProgress) OnProgress(total, received);
    }
};

// One whole check of the upgrade window against a server on this machine: the program's own
// version comes from a small file carrying a version record, the end of the program is
// counted instead of happening.
class UpgradeRig {
public:
    // The program file is named vortan-<version> inside dir. Its record holds "VortanFileVersion="
    // and the version, ended by a NUL. If the file cannot be opened, nothing is written, but the
    // path is still handed to the window.
    UpgradeRig(const QString& localVersion, const QString& pageUrl, const QString& dir) {
        const QString exe = QDir(dir).filePath(QStringLiteral("vortan-%1").arg(localVersion));
        QFile f(exe);
        if (f.open(QIODevice::WriteOnly))
            f.write("ELF...\x01VortanFileVersion=" + localVersion.toLatin1() + '\0');
        window.SetProgramFile(exe);
        window.Settings().PageUrl = pageUrl;
        // Each request to end the program only raises the count, so the test process keeps
        // running.
        QObject::connect(&window, &frmUpgrade::EndProgramRequested, [this] { ++Terminated; });
        // This runs when a scripted box comes up. At that moment it records whether the
        // "Verificando atualização" notice is still visible and what the "your version" label
        // shows.
        dialogs.OnMessage = [this] {
            NoticeUpAtBox << message.isVisible();
            YourVersionAtBox << Part<QLabel>(window, "lbl_YourVersion")->text();
        };
    }
    // "Verificar"; true when a package was downloaded.
    bool Run() {
        window.cmdVerifyClick();
        return w->LastResult().PackageDownloaded;
    }

    // These members are built in the order they are declared. dialogs and message must exist
    // before window takes their addresses, and w can only be read after window is built.
    ScriptedDialogs dialogs;
    frmMessage message;
    RecordingUpgrade window{&dialogs, &message};
    WebUpdate* w = window.WebUpdate1();
    int Terminated = 0;
    // At each box: whether "Verificando atualização" was still up, what the labels showed.
    QList<bool> NoticeUpAtBox;
    QStringList YourVersionAtBox;
};

class TstWebUpdate : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    // initTestCase points TMPDIR at m_tmp, so every name given here lies in this test's own
    // temporary directory.
    QString TempFile(const QString& name) const { return QDir(QDir::tempPath()).filePath(name); }
    // A page offering version `version` of a package served at /pkg.sh.
    void Offer(LocalHttpServer& s, const QByteArray& version,
               const QByteArray& packageName = "pkg.sh",
               const QList<QPair<QByteArray, QByteArray>>& extra = {}) {
        // vtDownload always names /pkg.sh, so packageName only decides the file name on the client
        // side. Entries in extra come after the standard ones. The package body is 10 bytes of
        // "#!/bin/sh\n" plus 40000, 40010 in all, which is the total the progress checks look for.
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
        // The check confirms, before any test depends on it, that QDir::tempPath now follows
        // TMPDIR to m_tmp.
        QCOMPARE(QDir::tempPath(), QDir(m_tmp.path()).canonicalPath());
    }

    // --- whole checks against the local server

    void sameVersionOffersNothing() {
        LocalHttpServer s;
        Offer(s, "2.4.1.3");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        QVERIFY(!rig.Run());
        QCOMPARE(rig.dialogs.Texts(), QStringList{kNoUpdate});
        // Even with nothing to offer, the labels show both versions and the product read from the
        // page.
        QCOMPARE(Part<QLabel>(rig.window, "lbl_YourVersion")->text(), QStringLiteral("2.4.1.3"));
        QCOMPARE(Part<QLabel>(rig.window, "lbl_WebVersion")->text(), QStringLiteral("2.4.1.3"));
        QCOMPARE(Part<QLabel>(rig.window, "lbl_ProductName")->text(),
                 QStringLiteral("Compilador Vortan"));
        QVERIFY(!rig.message.isVisible());
        QVERIFY(rig.window.Started.isEmpty());
        // The request asks past any cache and names the checker.
        QCOMPARE(s.Requests.size(), 1);
        // Header names are looked up in lower case.
        QCOMPARE(s.Requests[0].Headers.value("user-agent"), QByteArray("VortanWebUpdate"));
        QCOMPARE(s.Requests[0].Headers.value("cache-control"), QByteArray("no-cache"));
    }

    void newerVersionAccepted() {
        LocalHttpServer s;
        Offer(s, "2.5.0.0");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        QString messageDuringFetch;
        // The first progress step seen while the notice is up records the notice's text, which
        // shows the notice stays up during the page fetch.
        rig.window.OnProgress = [&](qint64, qint64) {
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
        const QString path = rig.w->LastResult().PackagePath;
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("pkg.sh"));
        // The package lands in a directory of its own named vortan-update-..., not straight in the
        // temporary directory.
        QVERIFY2(path.startsWith(TempFile("vortan-update-")), qPrintable(path));
        QCOMPARE(rig.window.Started, (QStringList{path, "/silent /dir=x"}));
        QCOMPARE(rig.Terminated, 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), s.Routes["/pkg.sh"].Body);
        QCOMPARE(Part<QLabel>(rig.window, "lbl_File")->text(),
                 QStringLiteral("baixando arquivo pkg.sh"));
        // Both are 40010, the whole package, so the bar ends full.
        QCOMPARE(Part<QProgressBar>(rig.window, "ProgressBar")->maximum(), 40010);
        QCOMPARE(Part<QProgressBar>(rig.window, "ProgressBar")->value(), 40010);
    }

    // The package arrives in blocks of at most 1025 bytes, with progress after every one.
    void packageBlocks() {
        LocalHttpServer s;
        Offer(s, "9.0", "blocks.sh");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        QList<qint64> received;
        rig.window.OnProgress = [&](qint64 total, qint64 r) {
            // Only the package has a total of 40010, so steps that belong to the page fetch are
            // left out.
            if (total == 40010) received << r;
        };
        QVERIFY(rig.Run());
        QVERIFY(!received.isEmpty());
        QCOMPARE(received.last(), qint64(40010));
        qint64 before = 0;
        for (qint64 r : received) {
            // Each step must add at least one byte and at most 1025.
            VERIFY_CMP(r - before, >, 0);
            VERIFY_CMP(r - before, <=, 1025);
            before = r;
        }
    }

    // A "No" to the offer means the package is never requested: the page is the only request, and
    // no file is written.
    void newerVersionDeclined() {
        LocalHttpServer s;
        Offer(s, "2.5.0.0", "declined.sh");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        rig.dialogs.Answers << Dialogs::No;
        QVERIFY(!rig.Run());
        QCOMPARE(rig.dialogs.Messages.size(), 1);
        QVERIFY(!QFile::exists(TempFile(QStringLiteral("declined.sh"))));
        QVERIFY(rig.window.Started.isEmpty());
        QCOMPARE(rig.Terminated, 0);
        QCOMPARE(s.Requests.size(), 1);
    }

    void packageCannotStartStillEnds() {
        LocalHttpServer s;
        Offer(s, "9.0");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        rig.window.StartResult = false;
        QVERIFY(rig.Run());
        QCOMPARE(rig.window.CannotStart, 1);
        // The window must not add a box of its own when the package fails to start. The
        // CannotStartPackage notice is counted once, and the program still ends.
        QCOMPARE(rig.dialogs.Messages.size(), 1); // the offer; the window says nothing more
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
        QCOMPARE(Part<QLabel>(rig.window, "lbl_WebVersion")->text(), QStringLiteral("2.5.0.0"));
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
        VERIFY_CMP(s.Requests.size(), >=, 1 + WebUpdate::kMaxRedirects);
        VERIFY_CMP(s.Requests.size(), <=, 2 * (1 + WebUpdate::kMaxRedirects));
    }

    // Each row is a page that must fail. One lacks the version entry, one the product entry.
    // Another is empty, another is answered with 404, and the last has a body made longer than
    // kMaxPageBytes by adding that many blanks.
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
        // One failure, one message, once the notice has closed and the labels are filled.
        QCOMPARE(rig.dialogs.Texts(), QStringList{kFailed});
        // One box, shown only after the notice has closed and the "your version" label is filled.
        QCOMPARE(rig.NoticeUpAtBox, QList<bool>{false});
        QCOMPARE(rig.YourVersionAtBox, QStringList{"2.4.1.3"});
        QVERIFY(!rig.message.isVisible());
    }

    // An endless page ends at the page cap, and the network layer holds only a little of it
    // meanwhile, even while the window is slow to take the blocks: the server can push no
    // more than the cap and the sockets' buffers.
    void endlessPageStaysBounded() {
        EndlessServer server;
        HttpFetch fetch;
        QByteArray body;
        QElapsedTimer clock;
        clock.start();
        // The callback sleeps 500 µs per block, so the reader is slow. The fetch must still end as
        // Failed at the page cap.
        QCOMPARE(fetch.ToMemory(server.Url(), WebUpdate::kMaxPageBytes, body,
                                [](qint64, qint64) { QThread::usleep(500); }),
                 HttpFetch::Result::Failed);
        VERIFY_CMP(clock.elapsed(), <, 20000);
        // 32 MiB is far below the server's own 256 MiB ceiling. A count under it shows that what
        // the server could push was held back by what the reader took.
        VERIFY_CMP(server.Stop(), <, qint64(32) * 1024 * 1024);
    }

    void serverUnreachable() {
        // A port that was just listening and is now closed most likely has nothing behind it, so
        // the connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        UpgradeRig rig(QStringLiteral("2.4.1.3"),
                       QStringLiteral("http://127.0.0.1:%1/info.htm").arg(port), m_tmp.path());
        QVERIFY(!rig.Run());
        QCOMPARE(rig.dialogs.Texts(), QStringList{kFailed});
        QCOMPARE(rig.NoticeUpAtBox, QList<bool>{false});
    }

    void credentials() {
        LocalHttpServer s;
        Offer(s, "1.0");
        s.Routes["/info.htm"].Credentials = "ana:segredo";
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        rig.window.Settings().UserName = QStringLiteral("ana");
        rig.window.Settings().Password = QStringLiteral("segredo");
        QVERIFY(!rig.Run());
        QCOMPARE(rig.dialogs.Texts(), QStringList{kNoUpdate});
    }

    // Each row is a package download that must fail. One comes without a length, one announces
    // 80000 bytes but sends 40010, one is answered with 404, and the last announces one byte over
    // kMaxPackageBytes.
    void packageFailures_data() {
        QTest::addColumn<bool>("sendLength");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<int>("status");
        QTest::newRow("no content length") << false << qint64(-1) << 200;
        QTest::newRow("short package") << true << qint64(80000) << 200;
        QTest::newRow("not found") << true << qint64(-1) << 404;
        // Refused on its announced length, without waiting for the body.
        QTest::newRow("longer than a package may be")
            << true << HttpFetch::kMaxPackageBytes + 1 << 200;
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
        // Only the over-long row announces more than 80000. It stops sending after 1000 bytes, so
        // only a refusal based on the announced length can end it within the time bound.
        if (announced > 80000) s.Routes["/pkg.sh"].StallAfter = 1000;
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        // Comparing the vortan-update-* directories before and after shows that the check's own
        // directory is removed after a failure.
        const QStringList dirsBefore = QDir(QDir::tempPath()).entryList({"vortan-update-*"});
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!rig.Run());
        VERIFY_CMP(clock.elapsed(), <, 10000);
        QCOMPARE(rig.dialogs.Messages.size(), 2); // the offer, then the failure
        QCOMPARE(rig.dialogs.Messages[1].Text, kFailed);
        QVERIFY(rig.window.Started.isEmpty());
        QCOMPARE(rig.Terminated, 0);
        // No part of the package is left anywhere.
        QVERIFY(!QFile::exists(TempFile("pkg.sh")));
        QCOMPARE(QDir(QDir::tempPath()).entryList({"vortan-update-*"}), dirsBefore);
    }

    // A server that answers the head, then a little and then nothing, is given up at the
    // transfer's time limit, not left to run on.
    void timeLimits_data() {
        QTest::addColumn<QByteArray>("route");
        QTest::newRow("page") << QByteArray("/info.htm");
        QTest::newRow("package") << QByteArray("/pkg.sh");
    }
    void timeLimits() {
        QFETCH(QByteArray, route);
        LocalHttpServer s;
        Offer(s, "9.0");
        // The server stops sending 10 bytes into the answer and keeps the connection open.
        s.Routes[route].StallAfter = 10;
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        // Short limits let the stall end well within the 10 s bound.
        rig.w->SetTimeLimits(1500, 1500);
        const QStringList dirsBefore = QDir(QDir::tempPath()).entryList({"vortan-update-*"});
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!rig.Run());
        VERIFY_CMP(clock.elapsed(), <, 10000);
        // last() is used because in the package row the offer comes before the failure.
        QCOMPARE(rig.dialogs.Texts().last(), kFailed);
        QVERIFY(rig.window.Started.isEmpty());
        QCOMPARE(QDir(QDir::tempPath()).entryList({"vortan-update-*"}), dirsBefore);
    }

    // A link another user planted at the package's name in the shared temporary directory
    // is neither written through nor started.
    void plantedLinkAtPackageName() {
        LocalHttpServer s;
        Offer(s, "9.0", "planted.sh");
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath("victim");
        QVERIFY(TestFiles::Write(victim, "kept"));
        // The link sits at the package's client-side name in the temporary directory and points at
        // a file elsewhere.
        QVERIFY(QFile::link(victim, TempFile("planted.sh")));
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        QVERIFY(rig.Run());
        QCOMPARE(TestFiles::Read(victim), QByteArray("kept"));
        // The package is written at some other path, which holds the downloaded body. The linked
        // file keeps "kept".
        QVERIFY(rig.window.Started.value(0) != TempFile("planted.sh"));
        QCOMPARE(TestFiles::Read(rig.window.Started.value(0)), s.Routes["/pkg.sh"].Body);
        // The link is removed so it does not stay at that name for later tests in the same
        // temporary directory.
        QFile::remove(TempFile("planted.sh"));
    }

    void cancelDuringTransfer_data() {
        QTest::addColumn<QString>("button"); // empty: the Escape key
        // The column holds the object names of the buttons the user presses.
        QTest::newRow("Cancelar") << "cmdcancela";
        QTest::newRow("Sair closes the window") << "cmdSai";
        QTest::newRow("Escape hides the window") << "";
    }
    void cancelDuringTransfer() {
        QFETCH(QString, button);
        LocalHttpServer s;
        Offer(s, "9.0", "partial.sh");
        s.Routes["/pkg.sh"].StallAfter = 1000;
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        // The window is shown so a button press or the Escape key reaches it.
        rig.window.show();
        auto* pressed = rig.window.findChild<QPushButton*>(button);
        QVERIFY(button.isEmpty() || pressed);
        rig.window.OnProgress = [&](qint64 t, qint64 d) {
            // The user acts once the package has started to arrive; the server then stays
            // silent, so only the user ends the transfer.
            if (t != 40010 || d == 0) return;
            // With a zero delay, the press runs from the event loop after this progress call has
            // returned, not inside it.
            QTimer::singleShot(0, &rig.window, [&] {
                if (pressed)
                    pressed->click();
                else
                    QTest::keyClick(&rig.window, Qt::Key_Escape);
            });
        };
        QVERIFY(!rig.Run());
        QCOMPARE(rig.dialogs.Messages.size(), 1); // the offer only: the check ends silently
        QVERIFY(rig.window.Started.isEmpty());
        QCOMPARE(rig.Terminated, 0);
        // The part that arrived is gone with the check's own directory.
        QVERIFY(!QFileInfo::exists(QFileInfo(rig.w->LastResult().PackagePath).path()));
        QVERIFY(rig.w->LastResult().Cancelled);
        QVERIFY(!rig.w->IsChecking());
    }

    void secondCheckWhileOneRuns() {
        LocalHttpServer s;
        Offer(s, "1.0");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        int nested = 0;
        rig.window.OnProgress = [&](qint64, qint64) {
            // Any check started from inside a running one must be refused. So nested stays 0, and
            // the server sees the page requested only once.
            if (rig.w->RunUpdateCheck(rig.window.Settings())) ++nested;
        };
        QVERIFY(!rig.Run());
        QCOMPARE(nested, 0);
        QCOMPARE(s.Requests.size(), 1);
    }

    void packageNameStaysInTemporaryDirectory() {
        LocalHttpServer s;
        // The climbing name is cut down to "escape.sh" inside the check's own vortan-update-*
        // directory.
        Offer(s, "9.0", "../../fora/escape.sh");
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        QVERIFY(rig.Run());
        const QString path = rig.w->LastResult().PackagePath;
        QCOMPARE(rig.window.Started.value(0), path);
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("escape.sh"));
        QVERIFY(path.startsWith(TempFile("vortan-update-")));
        QVERIFY(QFile::exists(path));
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
        // The digest is written as SHA-256 in upper-case hexadecimal. In the "other digest" row it
        // is the hash of "outro", which cannot match the package.
        const QByteArray digest =
            QCryptographicHash::hash(matching ? s.Routes["/pkg.sh"].Body : QByteArray("outro"),
                                     QCryptographicHash::Sha256)
                .toHex()
                .toUpper();
        // This second call rebuilds the page with vtSHA256 added, replacing the one set above.
        Offer(s, "9.0", "signed.sh", {{"vtSHA256", digest}});
        UpgradeRig rig(QStringLiteral("2.4.1.3"), s.Url("/info.htm"), m_tmp.path());
        QCOMPARE(rig.Run(), matching);
        // With a digest that does not match, the downloaded file is removed and nothing is
        // started. The second box is the failure.
        QCOMPARE(QFile::exists(rig.w->LastResult().PackagePath), matching);
        QCOMPARE(rig.window.Started.isEmpty(), !matching);
        if (!matching) QCOMPARE(rig.dialogs.Messages.value(1).Text, kFailed);
    }

    void upgradeCommand_data() {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("questions");
        // Unchanged text asks nothing, and the window is shown. Changed text asks whether to save:
        // "No" still shows the window, while "Cancel" leaves it hidden.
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
        // VT.INI maps COM1 to the pseudo terminal, so the port can really be opened.
        QVERIFY(TestFiles::Write(dir.filePath(QStringLiteral("VT.INI")),
                                 "[Portas]\r\nCOM1=" + pty.slave.toLocal8Bit() + "\r\n"));
        ScriptedDialogs dialogs;
        MainWindow window(dir.path(), false, &dialogs);
        QCOMPARE(window.Work().Link().Port().PortName(), QStringLiteral("COM1"));
        window.Work().Link().Port().SetPortOpen(true);
        if (modified)
            Part<ColorMemo>(window, "RichEdit1")
                ->insertPlainText(QStringLiteral("FOR B0 = 1 TO 3"));
        dialogs.Answers << Dialogs::Button(answer);
        window.mnuUpgradeClick();
        // The port is closed in every row, Cancel included, so it is closed before the question is
        // asked.
        QVERIFY(!window.Work().Link().Port().IsOpen());
        QCOMPARE(dialogs.Messages.size(), questions);
        if (questions)
            QCOMPARE(dialogs.Messages[0].Text,
                     QStringLiteral("O código foi alterado, deseja salvar"));
        QCOMPARE(Part<frmUpgrade>(window, "frmUpgrade")->isVisible(), shown);
        QCOMPARE(Part<frmUpgrade>(window, "frmUpgrade")->windowTitle(), QStringLiteral("Upgrade"));
    }

    void updatePageFromEnvironment() {
        qputenv("VORTAN_UPDATE_URL", "http://127.0.0.1:8123/espelho.htm");
        ScriptedDialogs dialogs;
        frmMessage message;
        frmUpgrade window(&dialogs, &message);
        // VORTAN_UPDATE_URL overrides the page address that the window takes when it is built.
        QCOMPARE(window.Settings().PageUrl, QStringLiteral("http://127.0.0.1:8123/espelho.htm"));
        qunsetenv("VORTAN_UPDATE_URL");
        // Without the variable, the default address uses https.
        QVERIFY(frmUpgrade::UpdatePageUrl().startsWith(QLatin1String("https://")));
    }
};

// The windows and widgets built here need a full GUI application object.
QTEST_MAIN(TstWebUpdate)
#include "tst_webupdate.moc"
