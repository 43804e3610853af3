// SPDX-License-Identifier: GPL-3.0-or-later
#include "upgrade/httpfetch.h"

#include "common/eventwait.h"
#include "upgrade/updatepage.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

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
// Read size of one block of a transfer: progress is reported, and "Cancelar" looked at,
// after each, so a slow line still shows movement every kilobyte.
constexpr qint64 kBlockBytes = 1025;

// Lets the events that are already waiting run (a click on "Cancelar") without waiting for
// new ones: the zero timer ends the wait once the queue has been gone through.
void RunPendingEvents(const std::function<bool()>& stopped) {
    QTimer tick;
    tick.setSingleShot(true);
    tick.start(0);
    EventWait::Until([&tick] { return !tick.isActive(); }, stopped);
}
} // namespace

// Where the body goes: into `body` or, when body is null, into `path`; at most maxBytes
// either way. A file's digest is checked against sha256 when one is given.
struct HttpFetch::Target {
    QByteArray* body = nullptr;
    qint64 maxBytes = 0;
    QString path;
    QString sha256;
};

HttpFetch::HttpFetch() : m_nam(std::make_unique<QNetworkAccessManager>()) {
    m_nam->setProxyFactory(new SystemProxyFactory);
    m_nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QObject::connect(m_nam.get(), &QNetworkAccessManager::authenticationRequired, m_nam.get(),
                     [this](QNetworkReply*, QAuthenticator* auth) {
                         // Offered once per transfer: credentials the server refused are not
                         // sent again.
                         if (m_authTried || (m_userName.isEmpty() && m_password.isEmpty())) return;
                         m_authTried = true;
                         auth->setUser(m_userName);
                         auth->setPassword(m_password);
                     });
    // Quitting closes the windows first, and the upgrade window cancels its transfer as it
    // closes; from here on the program is ending and no transfer runs.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, m_nam.get(),
                         [this] { m_ending = true; });
}

HttpFetch::~HttpFetch() = default;

void HttpFetch::SetCredentials(const QString& userName, const QString& password) {
    m_userName = userName;
    m_password = password;
}

HttpFetch::Result HttpFetch::ToMemory(const QString& address, qint64 maxBytes, QByteArray& body,
                                      const Progress& progress) {
    body.clear();
    Target target{&body, maxBytes, QString(), QString()};
    return Get(address, target, progress);
}

HttpFetch::Result HttpFetch::ToFile(const QString& address, const QString& path,
                                    const Progress& progress, qint64 maxBytes,
                                    const QString& sha256) {
    Target target{nullptr, maxBytes, path, sha256.trimmed()};
    return Get(address, target, progress);
}

HttpFetch::Result HttpFetch::Get(const QString& address, Target& target, const Progress& progress) {
    m_cancelled = false;
    const bool toFile = target.body == nullptr;
    const QUrl url(UpdatePage::NormaliseUrl(address));
    const QString scheme = url.scheme().toLower();
    if (address.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return Result::Failed;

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

    m_authTried = false;
    const QDeadlineTimer deadline(m_timeLimitMs < 0 ? QDeadlineTimer::Forever
                                                    : QDeadlineTimer(qint64(m_timeLimitMs)));
    const auto left = [&deadline] {
        return deadline.isForever() ? -1 : int(qMax<qint64>(0, deadline.remainingTime()));
    };
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        m_nam->get(request), [](QNetworkReply* r) { r->deleteLater(); });
    reply->setReadBufferSize(kReadBufferBytes);

    const std::function<bool()> stopped = [this] { return Stopped(); };
    auto end = [&](Result result) {
        reply->abort();
        return result;
    };

    // The answer's head: its status and length.
    const auto status = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute); };
    const auto headReceived = [&] {
        return reply->isFinished() || reply->bytesAvailable() > 0 || status().isValid();
    };
    switch (EventWait::Until(headReceived, stopped, left())) {
    case EventWait::Result::Cancelled:
        return end(Result::Cancelled);
    case EventWait::Result::TimedOut:
        return end(Result::Failed);
    case EventWait::Result::Ready:
        break;
    }
    // Redirections are followed by the transfer itself; the head that counts is the last.
    const auto lastHead = [&] {
        return reply->isFinished() || reply->bytesAvailable() > 0 || status().toInt() / 100 != 3;
    };
    switch (EventWait::Until(lastHead, stopped, left())) {
    case EventWait::Result::Cancelled:
        return end(Result::Cancelled);
    case EventWait::Result::TimedOut:
        return end(Result::Failed);
    case EventWait::Result::Ready:
        break;
    }

    if ((reply->isFinished() && reply->error() != QNetworkReply::NoError) ||
        status().toInt() / 100 != 2)
        return end(Result::Failed);

    qint64 total = 0;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid())
        total = length.toLongLong();
    else if (reply->hasRawHeader("Content-Length"))
        return end(Result::Failed); // a length that is not a number
    else if (toFile)
        return end(Result::Failed); // a package must say how long it is
    if (total < 0 || total > target.maxBytes) return end(Result::Failed);

    // QSaveFile writes a new temporary file beside the name (never through a link planted
    // at it) and gives it the name only at commit(); left uncommitted, it is removed.
    QSaveFile file(target.path);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (toFile && !file.open(QIODevice::WriteOnly)) return end(Result::Failed);

    qint64 received = 0;
    const auto moreArrived = [&] { return reply->bytesAvailable() > 0 || reply->isFinished(); };
    while (true) {
        if (Stopped()) return end(Result::Cancelled);
        const QByteArray block = reply->read(kBlockBytes);
        if (!block.isEmpty()) {
            received += block.size();
            if (received > target.maxBytes || (toFile && received > total))
                return end(Result::Failed);
            if (toFile) {
                if (file.write(block) != block.size()) return end(Result::Failed);
                digest.addData(block);
            } else {
                target.body->append(block);
            }
            if (progress) progress(total, received);
            RunPendingEvents(stopped);
            continue;
        }
        if (reply->isFinished()) break;
        if (EventWait::Until(moreArrived, stopped, left()) == EventWait::Result::TimedOut)
            return end(Result::Failed);
    }
    if (reply->error() != QNetworkReply::NoError) return Result::Failed;
    if (!toFile) return received > 0 ? Result::Done : Result::Failed;
    if (received != total) return Result::Failed;
    // A package that is not the one the page describes never takes the name.
    if (!target.sha256.isEmpty() && digest.result().toHex() != target.sha256.toLower().toLatin1())
        return Result::Failed;
    return file.commit() ? Result::Done : Result::Failed;
}
