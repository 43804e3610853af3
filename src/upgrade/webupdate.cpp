#include "upgrade/webupdate.h"

#include "upgrade/packagestart.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
bool DigestMatches(const QString& path, const QString& expectedHex) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    const QString expected = expectedHex.trimmed();
    if (!hex.match(expected).hasMatch()) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f)) return false;
    return hash.result().toHex() == expected.toLower().toLatin1();
}
} // namespace

bool UpdateHost::ReplacePackage(const QString&, bool byDefault) {
    return byDefault;
}

bool UpdateHost::StartPackage(const QString& path, const QString& parameters) {
    return PackageStart::Start(path, parameters);
}

void WebUpdate::Fail() {
    // One check reports one failure, however many of its steps notice it.
    if (m_failureReported) return;
    m_failureReported = true;
    m_host.Notify(UpdateHost::Notice::DownloadFailed);
}

bool WebUpdate::Succeeded(HttpFetch::Result result) {
    switch (result) {
    case HttpFetch::Result::Done:
        return true;
    case HttpFetch::Result::Failed:
        Fail();
        break;
    case HttpFetch::Result::Cancelled:
        // Stopped on purpose: nothing to report.
        m_result.Cancelled = true;
        break;
    }
    return false;
}

bool WebUpdate::RunUpdateCheck(const UpdateSettings& settings) {
    if (m_checking) return false;
    m_checking = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_checking};
    m_settings = settings;
    m_result = {};
    m_failureReported = false;
    m_fetch.SetCredentials(settings.UserName, settings.Password);

    m_host.ReadingPage();
    const bool read = ReadPage();
    m_host.PageRead(settings.Version, m_result.Page);

    // A page that could not be read is reported here, once its notice has closed and the
    // labels show what was read: it has no product name or version.
    const UpdatePage::Entries& page = m_result.Page;
    if (page.ProductName.isEmpty() || page.Version.isEmpty()) {
        Fail();
        return false;
    }
    if (!read) return false;
    if (!UpdatePage::IsNewer(settings.Version, page.Version, settings.Format)) {
        m_host.Notify(UpdateHost::Notice::NoUpdateFound);
        return false;
    }
    if (!m_host.AcceptUpdate(settings.Version, page.Version) || !DownloadPackage()) return false;
    m_result.PackageDownloaded = true;
    if (settings.RunPackage) {
        if (!m_host.StartPackage(m_result.PackagePath, page.RunParameters))
            m_host.Notify(UpdateHost::Notice::CannotStartPackage);
        if (settings.EndProgram) m_host.EndProgram();
    }
    return true;
}

bool WebUpdate::ReadPage() {
    const auto progress = [this](qint64 total, qint64 received) {
        m_host.Progress(total, received);
    };
    QString address = m_settings.PageUrl;
    for (int redirects = 0;; ++redirects) {
        m_result.Page = {};
        QByteArray body;
        const HttpFetch::Result fetched = m_fetch.ToMemory(address, kMaxPageBytes, body, progress);
        if (fetched != HttpFetch::Result::Done) {
            m_result.Cancelled = fetched == HttpFetch::Result::Cancelled;
            return false;
        }
        m_result.Page = UpdatePage::Parse(UpdatePage::Lines(body), m_settings.Tags);
        if (m_result.Page.Redirection.isEmpty()) return true;
        if (redirects >= kMaxRedirects) {
            // A page that keeps sending the check elsewhere never names a version to trust.
            m_result.Page = {};
            return false;
        }
        address = m_result.Page.Redirection;
    }
}

bool WebUpdate::DownloadPackage() {
    const UpdatePage::Entries& page = m_result.Page;
    const QString name = UpdatePage::PlainFileName(page.ClientFileName);
    if (name.isEmpty()) {
        Fail();
        return false;
    }
    const QString path = QDir(QDir::tempPath()).filePath(name);
    m_result.PackagePath = path;
    if (QFileInfo::exists(path) && !m_host.ReplacePackage(path, m_settings.Overwrite)) {
        Fail();
        return false;
    }
    m_host.DownloadStarting(path);
    const bool downloaded =
        Succeeded(m_fetch.ToFile(page.Download, path, [this](qint64 total, qint64 received) {
            m_host.Progress(total, received);
        }));
    if (downloaded && !page.Sha256.isEmpty() && !DigestMatches(path, page.Sha256)) {
        // A package that is not the one the page describes is never started.
        QFile::remove(path);
        Fail();
        return false;
    }
    return downloaded;
}
