#include "upgrade/webupdate.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace {
// The system's proxy settings, except for this machine itself: a local mirror or test
// server is never reached through a proxy.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        const QString host = query.peerHostName();
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
            QHostAddress(host).isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

// A transfer that hears nothing for this long has failed (the server or the line is gone).
constexpr int kTransferTimeoutMs = 30000;
// Read size of one block of a transfer; progress is reported after each.
constexpr qint64 kBlockBytes = 16 * 1024;

qint64 PartValue(const QString& part) {
    bool ok = false;
    const qint64 v = part.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}
} // namespace

WebUpdate::WebUpdate(QObject* parent) : QObject(parent), m_nam(new QNetworkAccessManager(this)) {
    m_nam->setProxyFactory(new SystemProxyFactory);
    m_nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    connect(m_nam, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply*, QAuthenticator* auth) {
                // Offered once per transfer: credentials the server refused are not sent again.
                if (m_authTried || (UserName.isEmpty() && Password.isEmpty())) return;
                m_authTried = true;
                auth->setUser(UserName);
                auth->setPassword(Password);
            });
    StartPackage = &WebUpdate::StartPackageFile;
}

WebUpdate::~WebUpdate() = default;

QString WebUpdate::NormaliseUrl(const QString& address) {
    const QString a = address.trimmed();
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(a).hasMatch() ? a : QStringLiteral("http://") + a;
}

void WebUpdate::RaiseDownloadError() {
    // One check reports one failure, however many of its steps notice it.
    if (m_errorShown) return;
    m_errorShown = true;
    if (OnDownloadError) OnDownloadError();
}

void WebUpdate::CancelTransfer() {
    Aborted = true;
    if (m_loop) m_loop->quit();
}

bool WebUpdate::RunUpdateCheck() {
    if (Checking) return false;
    Checking = true;
    m_errorShown = false;
    RedirectURL.clear();
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{Checking};

    if (OnBeforeGetInfo) OnBeforeGetInfo();
    const bool fetched = GetInfo();
    if (OnAfterGetInfo) OnAfterGetInfo();

    if (WebProductName.isEmpty() || WebVersion.isEmpty()) {
        RaiseDownloadError();
        return false;
    }
    if (!fetched) return false;
    if (!IsNewer(Product.Version, WebVersion, Product.Format)) {
        if (OnNoUpdateFound) OnNoUpdateFound();
        return false;
    }
    bool canUpdate = true;
    if (OnUpdateAvailable) OnUpdateAvailable(Product.Version, WebVersion, canUpdate);
    if (!canUpdate || !DownloadPackage()) return false;
    if (Options & uoRunUpdate) {
        if (!StartPackage || !StartPackage(PackagePath, PackageParameters)) {
            if (OnCannotExecute) OnCannotExecute();
        }
        if ((Options & uoTerminate) && Terminate) Terminate();
    }
    return true;
}

bool WebUpdate::GetInfo() {
    for (int redirects = 0;; ++redirects) {
        WebVersion.clear();
        DownloadURL.clear();
        WebAuthor.clear();
        WebEmail.clear();
        WebProductName.clear();
        PackageParameters.clear();
        const QString address = RedirectURL.isEmpty() ? Product.URL : RedirectURL;
        if (!FetchUrl(address, UserName, Password, QString(), false, false)) return false;
        ParsePage(PageLines);
        if (RedirectURL.isEmpty()) return true;
        if (redirects >= kMaxRedirects) {
            // A page that keeps sending the check elsewhere never names a version to trust.
            ParsePage({});
            RaiseDownloadError();
            return false;
        }
    }
}

void WebUpdate::ParsePage(const QStringList& lines) {
    WebProductName.clear();
    PackageFileName.clear();
    WebVersion.clear();
    WebAuthor.clear();
    WebEmail.clear();
    DownloadURL.clear();
    RedirectURL.clear();
    PackageParameters.clear();
    PackageSha256.clear();
    const std::pair<const QString*, QString*> targets[] = {
        {&Tags.ProductName, &WebProductName},
        {&Tags.ClientFileName, &PackageFileName},
        {&Tags.Version, &WebVersion},
        {&Tags.Author, &WebAuthor},
        {&Tags.Email, &WebEmail},
        {&Tags.Download, &DownloadURL},
        {&Tags.Redirection, &RedirectURL},
        {&Tags.RunParameters, &PackageParameters},
        {&Tags.Sha256, &PackageSha256}};
    for (const QString& line : lines) {
        // The entry lines read <META NAME="name" CONTENT="value">: the name is found by the
        // upper-case words, the value by CONTENT= in any case.
        const qsizetype meta = line.indexOf(QLatin1String("META NAME"));
        if (meta < 0) continue;
        const qsizetype nameStart = meta + 11;
        if (nameStart > line.size()) continue;
        const qsizetype nameEnd = line.indexOf(QLatin1Char('"'), nameStart);
        const QString name = line.mid(nameStart, nameEnd < 0 ? -1 : nameEnd - nameStart);
        QString value;
        const qsizetype content = line.indexOf(QLatin1String("CONTENT="), 0, Qt::CaseInsensitive);
        if (content >= 0 && content + 9 <= line.size()) {
            const qsizetype valueEnd = line.indexOf(QLatin1Char('"'), content + 9);
            value = line.mid(content + 9, valueEnd < 0 ? -1 : valueEnd - content - 9);
        }
        for (const auto& [tag, result] : targets)
            if (name == *tag) *result = value;
    }
}

bool WebUpdate::IsNewer(const QString& local, const QString& web, VersionFormat format) {
    switch (format) {
    case vfString:
        return web > local;
    case vfNumber: {
        bool okLocal = false, okWeb = false;
        const double l = local.trimmed().toDouble(&okLocal);
        const double w = web.trimmed().toDouble(&okWeb);
        return okLocal && okWeb && w > l;
    }
    case vfStandard:
        break;
    }
    // Part by part up to the local version's last part; a part the page does not give counts
    // as 0, so "2.4" is the same version as a local "2.4.0.0".
    const QStringList l = local.split(QLatin1Char('.'));
    const QStringList w = web.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < l.size(); ++i) {
        const qint64 lv = PartValue(l[i]);
        const qint64 wv = i < w.size() ? PartValue(w[i]) : 0;
        if (wv != lv) return wv > lv;
    }
    return false;
}

QString WebUpdate::PlainFileName(const QString& name) {
    QString plain = name.trimmed();
    const qsizetype cut =
        qMax(plain.lastIndexOf(QLatin1Char('/')), plain.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0) plain = plain.mid(cut + 1);
    if (plain.size() > 1 && plain[1] == QLatin1Char(':')) plain = plain.mid(2); // "c:setup.exe"
    if (plain == QLatin1String(".") || plain == QLatin1String("..")) return QString();
    return plain;
}

bool WebUpdate::DownloadPackage() {
    const QString name = PlainFileName(PackageFileName);
    if (name.isEmpty()) {
        RaiseDownloadError();
        return false;
    }
    PackagePath = QDir(QDir::tempPath()).filePath(name);
    if (OnGetClientFileName) OnGetClientFileName(PackagePath);
    if (QFileInfo::exists(PackagePath)) {
        bool overwrite = (Options & uoOverwrite) != 0;
        if (OnClientFileExists) OnClientFileExists(PackagePath, overwrite);
        if (!overwrite) {
            RaiseDownloadError();
            return false;
        }
    }
    if (OnBeforeDownload) OnBeforeDownload(PackagePath);
    const bool ok = FetchUrl(DownloadURL, UserName, Password, PackagePath, true, true);
    if (OnAfterDownload) OnAfterDownload(PackagePath);
    if (ok && !PackageSha256.isEmpty() && !PackageDigestMatches()) {
        // A package that is not the one the page describes is never started.
        QFile::remove(PackagePath);
        RaiseDownloadError();
        return false;
    }
    return ok;
}

bool WebUpdate::PackageDigestMatches() const {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    const QString expected = PackageSha256.trimmed();
    if (!hex.match(expected).hasMatch()) return false;
    QFile f(PackagePath);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f)) return false;
    return hash.result().toHex() == expected.toLower().toLatin1();
}

bool WebUpdate::FetchUrl(const QString& address, const QString& userName, const QString& password,
                         const QString& targetFile, bool toFile, bool lengthRequired) {
    Aborted = false;
    Success = false;
    const QUrl url(NormaliseUrl(address));
    const QString scheme = url.scheme().toLower();
    if (address.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        RaiseDownloadError();
        return false;
    }

    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", "VortanWebUpdate");
    request.setRawHeader("Accept", "*/*");
    // The byte count must be the one announced, so nothing is compressed on the way.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kTransferTimeoutMs);

    UserName = userName;
    Password = password;
    m_authTried = false;
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        m_nam->get(request), [](QNetworkReply* r) { r->deleteLater(); });

    QEventLoop loop;
    bool woke = false;
    auto wake = [&] {
        woke = true;
        loop.quit();
    };
    connect(reply.get(), &QNetworkReply::readyRead, &loop, wake);
    connect(reply.get(), &QNetworkReply::finished, &loop, wake);
    connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, wake);
    m_loop = &loop;
    struct LoopGuard {
        QEventLoop*& loop;
        ~LoopGuard() { loop = nullptr; }
    } loopGuard{m_loop};

    // Waits for the next event of the transfer; an application that is ending stops it.
    auto wait = [&] {
        woke = false;
        loop.exec();
        if (!woke && !Aborted) Aborted = true;
    };
    auto fail = [&](bool report) {
        reply->abort();
        if (report) RaiseDownloadError();
        return false;
    };

    // The answer's head: its status and length.
    const auto headReceived = [&] {
        return reply->isFinished() || reply->bytesAvailable() > 0 ||
               reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    };
    while (!Aborted && !headReceived())
        wait();
    if (Aborted) return fail(false);
    // Redirections are followed by the transfer itself; the head that counts is the last.
    while (!Aborted && !reply->isFinished() && reply->bytesAvailable() == 0 &&
           reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 == 3)
        wait();
    if (Aborted) return fail(false);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if ((reply->isFinished() && reply->error() != QNetworkReply::NoError) || status / 100 != 2)
        return fail(true);

    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) {
        Total = length.toLongLong();
    } else if (reply->hasRawHeader("Content-Length")) {
        return fail(true); // a length that is not a number
    }
    if (!length.isValid() && lengthRequired) return fail(true);

    Downloaded = 0;
    QByteArray page;
    QFile file(targetFile);
    if (toFile && !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(true);

    while (true) {
        if (Aborted) {
            file.close();
            return fail(false);
        }
        const QByteArray block = reply->read(kBlockBytes);
        if (!block.isEmpty()) {
            if (toFile) {
                if (file.write(block) != block.size()) return fail(true);
            } else {
                page.append(block);
                if (page.size() > kMaxPageBytes) return fail(true);
            }
            Downloaded += block.size();
            if (OnDownload) OnDownload(Total, Downloaded);
            // Pending input (the "Cancelar" button) runs between blocks.
            QCoreApplication::processEvents();
            continue;
        }
        if (reply->isFinished()) break;
        wait();
    }
    if (toFile) file.close();
    if (reply->error() != QNetworkReply::NoError) {
        RaiseDownloadError();
        return false;
    }
    if (toFile) {
        Success = Downloaded == Total;
    } else {
        Success = Downloaded > 0;
        if (Success)
            PageLines =
                QString::fromLatin1(page).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    }
    if (!Success) RaiseDownloadError();
    return Success;
}

bool WebUpdate::StartPackageFile(const QString& path, const QString& parameters) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(4);
    f.close();
    const QString dir = QFileInfo(path).absolutePath();
    QStringList args = QProcess::splitCommand(parameters);
    if (head.startsWith("MZ")) {
        const QString wine = qEnvironmentVariable("VORTAN_WINE", QStringLiteral("wine"));
        args.prepend(path);
        return QProcess::startDetached(wine, args, dir);
    }
    if (head.startsWith("#!") || head.startsWith("\x7f"
                                                 "ELF")) {
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return QProcess::startDetached(path, args, dir);
    }
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path}, dir);
}
