// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/localhttpserver.h"

// Binds to the loopback address on a port the system picks, which Url reads back through
// serverPort.
LocalHttpServer::LocalHttpServer() {
    listen(QHostAddress::LocalHost);
}

QString LocalHttpServer::Url(const QByteArray& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QString::fromLatin1(path));
}

void LocalHttpServer::Redirect(const QByteArray& from, const QByteArray& to) {
    Route r;
    r.Status = 302;
    // Location holds an absolute URL on this same server, so the target path needs its own Route
    // or it answers 404.
    r.Headers.append({"Location", Url(to).toLatin1()});
    Routes.insert(from, r);
}

void LocalHttpServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    socket->setSocketDescriptor(handle);
    // Each connection gets a socket parented to the server and a heap buffer that collects bytes
    // until the header block is complete.
    auto* buffer = new QByteArray;
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // Only the head up to the blank line is parsed, any request body is ignored, and the
        // buffer is emptied after each answer.
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        Answer(socket, buffer->left(end));
        buffer->clear();
    });
    // The buffer is freed only here, on disconnect, so a stalled route keeps the socket and buffer
    // alive until the client leaves.
    connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
        delete buffer;
        socket->deleteLater();
    });
}

void LocalHttpServer::Answer(QTcpSocket* socket, const QByteArray& head) {
    // Splitting on '\n' and trimming each part drops the '\r' of CRLF, and header names are
    // lower-cased for lookup.
    const QList<QByteArray> lines = head.split('\n');
    Request req;
    // "GET /x HTTP/1.1" splits into three parts; the second, with any query, is the route key
    // exactly as sent.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.Path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            req.Headers.insert(lines[i].left(colon).trimmed().toLower(),
                               lines[i].mid(colon + 1).trimmed());
    }
    // Every parsed request is recorded, including those answered with 404 or 401.
    Requests.append(req);

    QByteArray out;
    if (!Routes.contains(req.Path)) {
        out = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        socket->write(out);
        socket->disconnectFromHost();
        return;
    }
    const Route r = Routes.value(req.Path);
    // The header must equal "Basic " plus the base64 of the credentials, so "a:b" must arrive as
    // "Basic YTpi".
    if (!r.Credentials.isEmpty() &&
        req.Headers.value("authorization") != "Basic " + r.Credentials.toBase64()) {
        socket->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"vortan\"\r\n"
                      "Content-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // The reason phrase is a fixed "X"; only the status number varies.
    out = "HTTP/1.1 " + QByteArray::number(r.Status) + " X\r\nConnection: close\r\n";
    for (const auto& [name, value] : r.Headers)
        out += name + ": " + value + "\r\n";
    // AnnouncedLength can promise more than is sent, for example 100 with a 10-byte body, so the
    // connection closes short of the promised length.
    if (r.SendLength)
        out += "Content-Length: " +
               QByteArray::number(r.AnnouncedLength >= 0 ? r.AnnouncedLength : r.Body.size()) +
               "\r\n";
    out += "\r\n";
    // With StallAfter 3, only the first three body bytes go out and the socket is left open and
    // silent.
    out += r.StallAfter >= 0 ? r.Body.left(r.StallAfter) : r.Body;
    socket->write(out);
    if (r.StallAfter < 0) socket->disconnectFromHost();
}
