#pragma once
// A small HTTP server on 127.0.0.1 for the download tests, served from the
// test's own event loop: each path has a scripted answer (status, body, a
// body cut short, a stall, a slow body). Requests whose line holds the whole
// address are answered as a proxy would, after checking the
// Proxy-Authorization line.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <vector>

namespace vellum::test {

struct TRoute {
    enum TMode { Whole, CutShort, Stall, Slow };
    TRoute(int status = 200, QByteArray body = {}, TMode mode = Whole, QByteArray location = {})
        : Status(status), Body(std::move(body)), Mode(mode), Location(std::move(location)) {}
    int Status = 200;
    QByteArray Body;
    TMode Mode = Whole;
    QByteArray Location; // a redirect's target
};

class TTestServer : public QObject {
public:
    TTestServer() {
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = FServer.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            }
        });
        FServer.listen(QHostAddress::LocalHost);
    }

    quint16 Port() const { return FServer.serverPort(); }
    QString Url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
    }
    void Serve(const QString& path, TRoute route) { FRoutes[path] = std::move(route); }
    // Through the proxy only requests carrying this line are served.
    void RequireProxyAuthorization(const QByteArray& line) { FProxyAuthorization = line; }

    // Every request head received, in order.
    std::vector<QByteArray> Requests;

private:
    void Read(QTcpSocket* socket) {
        QByteArray& head = FHeads[socket];
        head += socket->readAll();
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray request = head.left(end);
        Requests.push_back(request);
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
        const QByteArray target = line.size() > 1 ? line[1] : QByteArray();
        const bool proxied = target.startsWith("http://");
        if (proxied && !request.contains("\r\nProxy-Authorization: " + FProxyAuthorization + "\r\n")) {
            Answer(socket, {407, "no", TRoute::Whole, {}});
            return;
        }
        const QString path = proxied ? QUrl(QString::fromLatin1(target)).path() : QString::fromLatin1(target);
        const auto route = FRoutes.constFind(path);
        Answer(socket, route == FRoutes.cend() ? TRoute{404, "not found", TRoute::Whole, {}} : *route);
    }

    static void Answer(QTcpSocket* socket, const TRoute& route) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.Status) + " X\r\nConnection: close\r\n";
        if (!route.Location.isEmpty()) head += "Location: " + route.Location + "\r\n";
        const qsizetype announced =
            route.Mode == TRoute::CutShort ? route.Body.size() * 2 : route.Body.size();
        head += "Content-Length: " + QByteArray::number(announced) + "\r\n\r\n";
        socket->write(head);
        switch (route.Mode) {
        case TRoute::Whole:
        case TRoute::CutShort:
            socket->write(route.Body);
            socket->disconnectFromHost();
            break;
        case TRoute::Stall:
            socket->write(route.Body.left(route.Body.size() / 2));
            socket->flush();
            break;
        case TRoute::Slow: {
            // One small piece every few milliseconds until the client goes.
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = route.Body] {
                if (*sent >= body.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(body.mid(*sent, 64));
                *sent += 64;
            });
            timer->start(5);
            break;
        }
        }
    }

    QTcpServer FServer;
    QMap<QString, TRoute> FRoutes;
    QMap<QTcpSocket*, QByteArray> FHeads;
    QByteArray FProxyAuthorization;
};

} // namespace vellum::test
