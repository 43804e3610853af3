#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QEventLoop;
class QNetworkAccessManager;

// The update checker: reads the maker's update information page, compares the version it
// names with the program's, downloads the package into the temporary directory and starts
// it. Everything runs on the user-interface thread; the transfers wait in a local event loop
// so the windows stay alive and "Cancelar" reaches them.
class WebUpdate : public QObject {
    Q_OBJECT
public:
    enum VersionFormat { vfStandard, vfString, vfNumber };
    enum UpdateOption { uoRunUpdate = 0x1, uoTerminate = 0x2, uoOverwrite = 0x4 };

    // The names of the page's entries.
    struct TagInfo {
        QString Author = QStringLiteral("vtAuthor");
        QString Email = QStringLiteral("vtEmail");
        QString ClientFileName = QStringLiteral("vtClientSideName");
        QString Download = QStringLiteral("vtDownload");
        QString ProductName = QStringLiteral("vtProduct");
        QString Redirection = QStringLiteral("vtRedirection");
        QString RunParameters = QStringLiteral("vtRunParameters");
        QString Version = QStringLiteral("vtVersion");
        // The package's SHA-256 digest (64 hexadecimal digits); checked when the page names it.
        QString Sha256 = QStringLiteral("vtSHA256");
    };

    struct ProductInfo {
        QString URL;
        QString Version = QStringLiteral("1.0");
        VersionFormat Format = vfStandard;
    };

    // Redirections a check follows, whether the server or the page asks for them.
    static constexpr int kMaxRedirects = 5;
    // The information page is a few lines of text; a longer answer is not one.
    static constexpr qint64 kMaxPageBytes = 1024 * 1024;

    explicit WebUpdate(QObject* parent = nullptr);
    ~WebUpdate() override;

    TagInfo Tags;
    ProductInfo Product;
    QString UserName;
    QString Password;
    int Options = uoRunUpdate | uoTerminate | uoOverwrite;

    // --- results of the last check
    QString WebProductName, WebVersion, WebAuthor, WebEmail, DownloadURL, PackageFileName,
        RedirectURL, PackageParameters, PackageSha256;
    QString PackagePath;
    qint64 Total = 0;
    qint64 Downloaded = 0;
    bool Success = false;
    bool Aborted = false;
    bool Checking = false;
    // The lines of the last page read.
    QStringList PageLines;

    // --- events (all optional)
    std::function<void()> OnBeforeGetInfo, OnAfterGetInfo, OnNoUpdateFound, OnDownloadError,
        OnCannotExecute;
    std::function<void(const QString& actualVersion, const QString& newVersion, bool& canUpdate)>
        OnUpdateAvailable;
    std::function<void(const QString&fileName)> OnBeforeDownload, OnAfterDownload;
    std::function<void(qint64 total, qint64 downloaded)> OnDownload;
    std::function<void(QString& fileName)> OnGetClientFileName;
    std::function<void(QString& fileName, bool& overwrite)> OnClientFileExists;

    // Starts the downloaded package with its parameters; false when it cannot be started.
    std::function<bool(const QString& path, const QString& parameters)> StartPackage;
    // Ends the program after the package was started.
    std::function<void()> Terminate;

    // The whole check; true when a package was downloaded (and started).
    bool RunUpdateCheck();
    // The running transfer stops before its next block.
    void CancelTransfer();
    // One GET of `address` into memory (PageLines) or into `targetFile`.
    bool FetchUrl(const QString& address, const QString& userName, const QString& password,
                  const QString& targetFile, bool toFile, bool lengthRequired);

    static bool IsNewer(const QString& local, const QString& web, VersionFormat format);
    // Reads the page's entries into the results (all emptied first).
    void ParsePage(const QStringList& lines);
    // The name a package is saved under: the last part of the page's name, never a folder
    // or a way out of the temporary directory. Empty when nothing usable is left.
    static QString PlainFileName(const QString& name);
    // The address as given, with "http://" in front when it names no scheme.
    static QString NormaliseUrl(const QString& address);
    // The default start of a package: a Windows program through Wine, a program or script
    // directly, any other file through the desktop's "open".
    static bool StartPackageFile(const QString& path, const QString& parameters);

private:
    bool GetInfo();
    bool DownloadPackage();
    bool PackageDigestMatches() const;
    void RaiseDownloadError();

    QNetworkAccessManager* m_nam = nullptr;
    QEventLoop* m_loop = nullptr;
    bool m_errorShown = false;
    bool m_authTried = false;
};
