#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A small HTTP server on 127.0.0.1 for tests, run by the test's own event loop. Each path
// answers as its Route says, including the broken answers a real server or line may give.
class LocalHttpServer : public QTcpServer {
public:
    struct Route {
        int Status = 200;
        QByteArray Body;
        QList<QPair<QByteArray, QByteArray>> Headers;
        bool SendLength = true;
        // A Content-Length other than the body's size (a short transfer); -1: the true size.
        qint64 AnnouncedLength = -1;
        // Sends this many body bytes, then keeps the connection open and silent; -1: all.
        qint64 StallAfter = -1;
        // "user:password" the request must carry as Basic credentials; empty: none.
        QByteArray Credentials;
    };
    struct Request {
        QByteArray Path;
        QHash<QByteArray, QByteArray> Headers; // names in lower case
    };

    QHash<QByteArray, Route> Routes;
    QList<Request> Requests;

    LocalHttpServer() { listen(QHostAddress::LocalHost); }

    QString Url(const QByteArray& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(serverPort())
            .arg(QString::fromLatin1(path));
    }

    void Redirect(const QByteArray& from, const QByteArray& to) {
        Route r;
        r.Status = 302;
        r.Headers.append({"Location", Url(to).toLatin1()});
        Routes.insert(from, r);
    }

protected:
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        auto* buffer = new QByteArray;
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            Answer(socket, buffer->left(end));
            buffer->clear();
        });
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
    }

private:
    void Answer(QTcpSocket* socket, const QByteArray& head) {
        const QList<QByteArray> lines = head.split('\n');
        Request req;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.Path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                req.Headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
        }
        Requests.append(req);

        QByteArray out;
        if (!Routes.contains(req.Path)) {
            out = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            socket->write(out);
            socket->disconnectFromHost();
            return;
        }
        const Route r = Routes.value(req.Path);
        if (!r.Credentials.isEmpty() &&
            req.Headers.value("authorization") != "Basic " + r.Credentials.toBase64()) {
            socket->write(
                "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"vortan\"\r\n"
                "Content-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        out = "HTTP/1.1 " + QByteArray::number(r.Status) + " X\r\nConnection: close\r\n";
        for (const auto& [name, value] : r.Headers)
            out += name + ": " + value + "\r\n";
        if (r.SendLength)
            out += "Content-Length: " +
                   QByteArray::number(r.AnnouncedLength >= 0 ? r.AnnouncedLength : r.Body.size()) +
                   "\r\n";
        out += "\r\n";
        out += r.StallAfter >= 0 ? r.Body.left(r.StallAfter) : r.Body;
        socket->write(out);
        if (r.StallAfter < 0) socket->disconnectFromHost();
    }
};
