#include "upgrade/httpfetch.h"

#include "common/eventwait.h"
#include "upgrade/updatepage.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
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

// Where the body goes: into `body` (capped at maxBytes) or, when body is null, into `path`.
struct HttpFetch::Target {
    QByteArray* body = nullptr;
    qint64 maxBytes = 0;
    QString path;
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
    Target target{&body, maxBytes, QString()};
    return Get(address, target, progress);
}

HttpFetch::Result HttpFetch::ToFile(const QString& address, const QString& path,
                                    const Progress& progress) {
    Target target{nullptr, 0, path};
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
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        m_nam->get(request), [](QNetworkReply* r) { r->deleteLater(); });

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
    if (EventWait::Until(headReceived, stopped) == EventWait::Result::Cancelled)
        return end(Result::Cancelled);
    // Redirections are followed by the transfer itself; the head that counts is the last.
    const auto lastHead = [&] {
        return reply->isFinished() || reply->bytesAvailable() > 0 || status().toInt() / 100 != 3;
    };
    if (EventWait::Until(lastHead, stopped) == EventWait::Result::Cancelled)
        return end(Result::Cancelled);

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

    QFile file(target.path);
    if (toFile && !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return end(Result::Failed);

    qint64 received = 0;
    const auto moreArrived = [&] { return reply->bytesAvailable() > 0 || reply->isFinished(); };
    while (true) {
        if (Stopped()) {
            file.close();
            return end(Result::Cancelled);
        }
        const QByteArray block = reply->read(kBlockBytes);
        if (!block.isEmpty()) {
            if (toFile) {
                if (file.write(block) != block.size()) return end(Result::Failed);
            } else {
                target.body->append(block);
                if (target.body->size() > target.maxBytes) return end(Result::Failed);
            }
            received += block.size();
            if (progress) progress(total, received);
            RunPendingEvents(stopped);
            continue;
        }
        if (reply->isFinished()) break;
        EventWait::Until(moreArrived, stopped);
    }
    if (toFile) file.close();
    if (reply->error() != QNetworkReply::NoError) return Result::Failed;
    const bool complete = toFile ? received == total : received > 0;
    return complete ? Result::Done : Result::Failed;
}
