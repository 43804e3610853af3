// SPDX-License-Identifier: GPL-3.0-or-later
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

    LocalHttpServer();

    QString Url(const QByteArray& path) const;
    void Redirect(const QByteArray& from, const QByteArray& to);

protected:
    void incomingConnection(qintptr handle) override;

private:
    void Answer(QTcpSocket* socket, const QByteArray& head);
};
