// SPDX-License-Identifier: GPL-3.0-or-later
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
    // The most a package may be, whatever its answer announces.
    static constexpr qint64 kMaxPackageBytes = 256 * 1024 * 1024;
    // The bytes the network layer holds for a transfer before it stops reading the line:
    // an endless answer never grows past the reader's own cap plus this.
    static constexpr qint64 kReadBufferBytes = 64 * 1024;

    HttpFetch();
    ~HttpFetch();
    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;

    // The credentials offered when a server asks for them; empty: none.
    void SetCredentials(const QString& userName, const QString& password);

    // The whole transfer, from the request to the last byte, ends by this many milliseconds
    // (-1: no limit); a line that drips a byte now and then never trips the stall time-out.
    void SetTimeLimit(int ms) { m_timeLimitMs = ms; }

    // The answer's body, at most `maxBytes`; an empty answer has failed.
    Result ToMemory(const QString& address, qint64 maxBytes, QByteArray& body,
                    const Progress& progress = {});
    // The answer into `path`, through a temporary file beside it that takes the name only
    // once the answer brought the length it announced (at most maxBytes) and, when sha256
    // (hexadecimal) is given, that digest; otherwise no file is left.
    Result ToFile(const QString& address, const QString& path, const Progress& progress = {},
                  qint64 maxBytes = kMaxPackageBytes, const QString& sha256 = QString());

    // The running transfer stops before its next block; the next transfer runs normally.
    void Cancel() { m_cancelled = true; }

private:
    struct Target;
    Result Get(const QString& address, Target& target, const Progress& progress);
    bool Stopped() const { return m_cancelled || m_ending; }

    std::unique_ptr<QNetworkAccessManager> m_nam;
    QString m_userName;
    QString m_password;
    int m_timeLimitMs = -1;
    bool m_authTried = false;
    bool m_cancelled = false;
    // The application is quitting: no transfer runs any more.
    bool m_ending = false;
};
