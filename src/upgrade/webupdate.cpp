// SPDX-License-Identifier: GPL-3.0-or-later
#include "upgrade/webupdate.h"

#include "upgrade/packagestart.h"

#include <QDir>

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
        m_fetch.SetTimeLimit(m_pageTimeLimitMs);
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
    // A fresh directory of this user's alone: nothing another user planted in the shared
    // temporary directory (a link at the package's name) is written through or started.
    m_packageDir = std::make_unique<QTemporaryDir>(
        QDir(QDir::tempPath()).filePath(QStringLiteral("vortan-update-XXXXXX")));
    if (!m_packageDir->isValid()) {
        m_packageDir.reset();
        Fail();
        return false;
    }
    const QString path = m_packageDir->filePath(name);
    m_result.PackagePath = path;
    m_host.DownloadStarting(path);
    m_fetch.SetTimeLimit(m_packageTimeLimitMs);
    const bool downloaded = Succeeded(m_fetch.ToFile(
        page.Download, path,
        [this](qint64 total, qint64 received) { m_host.Progress(total, received); },
        HttpFetch::kMaxPackageBytes, page.Sha256));
    if (downloaded)
        m_packageDir->setAutoRemove(false);
    else
        m_packageDir.reset(); // with whatever part of the package arrived
    return downloaded;
}
