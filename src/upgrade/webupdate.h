// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "upgrade/httpfetch.h"
#include "upgrade/updatepage.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// What a check needs to know: where the page is and what the program is.
struct UpdateSettings {
    QString PageUrl;
    // The program's own version, compared with the page's.
    QString Version;
    UpdatePage::VersionFormat Format = UpdatePage::VersionFormat::Standard;
    UpdatePage::Tags Tags;
    QString UserName;
    QString Password;
    // Start the package once it is downloaded; then end the program so it can be replaced.
    bool RunPackage = true;
    bool EndProgram = true;
    // The answer to "replace the package's file?" unless the host decides otherwise.
    bool Overwrite = true;
};

// What the last check found.
struct UpdateResult {
    // The entries of the last page read (all empty when none could be read).
    UpdatePage::Entries Page;
    // Where the package was saved.
    QString PackagePath;
    bool PackageDownloaded = false;
    // A transfer was cancelled ("Cancelar", the window closed, the program ending).
    bool Cancelled = false;
};

// The one who runs a check (the upgrade window): told what happens, asked what to do. Every
// call comes on the user-interface thread, in the order of the check.
class UpdateHost {
public:
    enum class Notice { NoUpdateFound, DownloadFailed, CannotStartPackage };

    virtual ~UpdateHost() = default;

    // The page is about to be read.
    virtual void ReadingPage() = 0;
    // The page was read, or could not be (all entries empty); `ownVersion` is the one it is
    // compared with.
    virtual void PageRead(const QString& ownVersion, const UpdatePage::Entries& page) = 0;
    // A check reports at most one DownloadFailed, however many of its steps notice a failure.
    virtual void Notify(Notice notice) = 0;
    // A newer version is offered: true to download it.
    virtual bool AcceptUpdate(const QString& actualVersion, const QString& newVersion) = 0;
    // The package's file exists already: true to replace it.
    virtual bool ReplacePackage(const QString& path, bool byDefault);
    virtual void DownloadStarting(const QString& path) = 0;
    // After every block of every transfer: the announced length (0 when none) and the bytes
    // so far.
    virtual void Progress(qint64 total, qint64 received) = 0;
    // Starts the downloaded package; false when it cannot be started.
    virtual bool StartPackage(const QString& path, const QString& parameters);
    // Ends the program after the package was started.
    virtual void EndProgram() = 0;
};

// The update check: reads the maker's update information page, compares the version it names
// with the program's, downloads the package into a directory of its own (created for the
// check inside the temporary directory, readable by this user alone) and starts it.
class WebUpdate {
public:
    // The information page is a few lines of text; a longer answer is not one.
    static constexpr qint64 kMaxPageBytes = 1024 * 1024;
    // Pages that send the check to another page, in a row, before the check gives up.
    static constexpr int kMaxRedirects = HttpFetch::kMaxRedirects;
    // Whole-transfer limits: each read of the page, and the package.
    static constexpr int kPageTimeLimitMs = 60 * 1000;
    static constexpr int kPackageTimeLimitMs = 30 * 60 * 1000;

    explicit WebUpdate(UpdateHost& host) : m_host(host) {}

    // The whole check; true when a package was downloaded (and started). A check asked for
    // while one runs is refused.
    bool RunUpdateCheck(const UpdateSettings& settings);
    bool IsChecking() const { return m_checking; }
    const UpdateResult& LastResult() const { return m_result; }
    // The running transfer stops before its next block.
    void CancelTransfer() { m_fetch.Cancel(); }
    // Shorter limits than the ones above, for tests.
    void SetTimeLimits(int pageMs, int packageMs) {
        m_pageTimeLimitMs = pageMs;
        m_packageTimeLimitMs = packageMs;
    }

private:
    bool ReadPage();
    bool DownloadPackage();
    bool Succeeded(HttpFetch::Result result);
    void Fail();

    UpdateHost& m_host;
    HttpFetch m_fetch;
    UpdateSettings m_settings;
    UpdateResult m_result;
    // Where the last package was downloaded; kept once a package arrived whole (it is
    // started after the check, and the user may start it again), removed otherwise.
    std::unique_ptr<QTemporaryDir> m_packageDir;
    int m_pageTimeLimitMs = kPageTimeLimitMs;
    int m_packageTimeLimitMs = kPackageTimeLimitMs;
    bool m_checking = false;
    bool m_failureReported = false;
};
