#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP(S) GET at a time, into memory or into a file, on the user-interface thread. The
// transfer waits through EventWait, so the windows stay alive meanwhile; pending input (the
// "Cancelar" button) also runs between blocks. Server redirections are followed, Basic or
// Digest credentials are offered once, and nothing on the way is cached or compressed.
class HttpFetch {
public:
    enum class Result { Done, Failed, Cancelled };
    // Told after every block: the announced length (0 when none) and the bytes so far.
    using Progress = std::function<void(qint64 total, qint64 received)>;

    // Redirections a transfer follows.
    static constexpr int kMaxRedirects = 5;

    HttpFetch();
    ~HttpFetch();
    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;

    // The credentials offered when a server asks for them; empty: none.
    void SetCredentials(const QString& userName, const QString& password);

    // The answer's body, at most `maxBytes`; an empty answer has failed.
    Result ToMemory(const QString& address, qint64 maxBytes, QByteArray& body,
                    const Progress& progress = {});
    // The answer into `path` (replaced); the answer must announce its length and bring all of it.
    Result ToFile(const QString& address, const QString& path, const Progress& progress = {});

    // The running transfer stops before its next block; the next transfer runs normally.
    void Cancel() { m_cancelled = true; }

private:
    struct Target;
    Result Get(const QString& address, Target& target, const Progress& progress);
    bool Stopped() const { return m_cancelled || m_ending; }

    std::unique_ptr<QNetworkAccessManager> m_nam;
    QString m_userName;
    QString m_password;
    bool m_authTried = false;
    bool m_cancelled = false;
    // The application is quitting: no transfer runs any more.
    bool m_ending = false;
};
