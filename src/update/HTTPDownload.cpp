/*
 * Runs one HTTP GET at a time through a network manager owned by the object, blocking in a local
 * event loop until the reply finishes. Get() resets the transfer state, checks the address, opens
 * the target file in file mode and builds the request. Handlers on the reply then check the status
 * and size, store each chunk through Keep and fire the caller's events. Fail records the first
 * failure and only queues an abort. Finish turns the final reply state into Result(),
 * FailureReason() and one closing event. The free functions probe the network and read proxy
 * settings.
 */
#include "update/HTTPDownload.h"

#include "platform/SystemReasons.h"
#include "update/UpdaterInfo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <sys/socket.h>
#include <unistd.h>

namespace vellum {
namespace {

// Also shown in the too-many-redirects message, so the message and the request limit agree.
constexpr int kMaxRedirects = 5;

QString ProgramName() {
    // The running program's file name without its extensions becomes the user agent; the fixed
    // name is used when that comes back empty.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("vellum4") : name;
}

QString NetworkReason(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return QStringLiteral("接続が拒否されました");
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return QStringLiteral("サーバーが見つかりません");
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return QStringLiteral("受信の途中で接続が切れました");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return QStringLiteral("サーバーから応答がありません");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("転送が多すぎます（最大%1回）").arg(kMaxRedirects);
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("安全でない転送先です");
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("プロキシの認証に失敗しました");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("安全な接続を確立できません");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return QStringLiteral("ネットワークに接続できません");
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return QStringLiteral("このアドレスの形式には対応していません");
    default:
        // Qt's own text is English: the code tells support what happened.
        return QStringLiteral("通信エラーです（コード %1）").arg(int(error));
    }
}

// Only refusals and unknown hosts, direct or at the proxy, count as connection failures; time-outs
// and dropped connections do not.
bool IsConnectionFailure(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

// Callers may leave any event unset; an empty function is skipped.
void Fire(const THTTPDownload::TEvent& event) {
    if (event) event();
}

} // namespace

bool IsNetworkAvailable() {
    // Only creating the socket is tried and no connection is made, so this can report true on a
    // machine with no route out.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::optional<TProxyAddress> ParseProxyText(const QString& text) {
    QString proxy = text;
    if (const qsizetype eq = proxy.indexOf(u'='); eq >= 0) proxy = proxy.mid(eq + 1);
    proxy = proxy.trimmed();
    if (const qsizetype space = proxy.indexOf(u' '); space >= 0) proxy.truncate(space);
    if (const qsizetype scheme = proxy.indexOf(QStringLiteral("://")); scheme >= 0)
        proxy = proxy.mid(scheme + 3);
    while (proxy.endsWith(u'/')) proxy.chop(1);
    if (proxy.isEmpty()) return std::nullopt;
    TProxyAddress address;
    // The last colon splits host from port. ":8080" leaves an empty host and gives no address,
    // while "gate:x" or "gate:70000" falls back to port 80.
    const qsizetype colon = proxy.lastIndexOf(u':');
    if (colon < 0) {
        address.Host = proxy;
        return address;
    }
    address.Host = proxy.left(colon);
    bool ok = false;
    const int port = proxy.mid(colon + 1).toInt(&ok);
    address.Port = ok && port > 0 && port < 65536 ? port : 80;
    if (address.Host.isEmpty()) return std::nullopt;
    return address;
}

std::optional<TProxyAddress> DetectSystemProxy() {
    // Only HTTP proxies with a host name are taken from the system's answer for a plain http
    // query; one with no port gets 80. Without one, the http_proxy variable is parsed.
    const QNetworkProxyQuery query(QUrl(QStringLiteral("http://www.example.com/")));
    for (const QNetworkProxy& proxy : QNetworkProxyFactory::systemProxyForQuery(query))
        if (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy)
            if (!proxy.hostName().isEmpty())
                return TProxyAddress{proxy.hostName(), proxy.port() > 0 ? proxy.port() : 80};
    return ParseProxyText(qEnvironmentVariable("http_proxy"));
}

THTTPDownload::THTTPDownload() : FManager(std::make_unique<QNetworkAccessManager>()) {
    // Redirects are followed only when they do not go from HTTPS down to HTTP.
    FManager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

THTTPDownload::~THTTPDownload() {
    // The events are cleared first, so the end of the abort reaches no caller code while the
    // object is being destroyed.
    OnConnect = OnConnectionFailed = OnPacketRecieved = OnFailure = OnSuccess = nullptr;
    FAbortAsked = true;
    if (FReply) FReply->abort();
}

void THTTPDownload::SetDownloadFileName(const QString& fileName) {
    FFileName = fileName;
    FDownloadMode = true;
}

int THTTPDownload::BytesPercent() const { return vellum::BytesPercent(FBytesReceived, FBytesTotal); }

void THTTPDownload::Abort() {
    FAbortAsked = true;
    StopReply();
}

void THTTPDownload::Fail(const QString& reason) {
    // Only the first reason is kept, so later failures of the same transfer, such as the abort
    // this causes, do not replace it.
    if (FReason.isEmpty()) FReason = reason;
    StopReply();
}

void THTTPDownload::StopReply() {
    // Asked from the reply's own signals: aborting there would report its end twice.
    if (FReply) QMetaObject::invokeMethod(FReply, &QNetworkReply::abort, Qt::QueuedConnection);
}

bool THTTPDownload::Keep(const QByteArray& data) {
    const int64_t limit = FDownloadMode ? MaxFileBody : MaxMemoryBody;
    // Compared by subtraction so that no sum can overflow. With the memory limit of 65536 bytes
    // and 60000 already kept, a 6000-byte chunk fails because 6000 > 5536.
    if (int64_t(data.size()) > limit - FBytesReceived) {
        Fail(QStringLiteral("データが大きすぎます（%1バイトを超えています）").arg(limit));
        return false;
    }
    if (FFile) {
        if (FFile->write(data) != data.size()) {
            Fail(QStringLiteral("ファイル「%1」に書き込めません（%2）")
                     .arg(FFileName, FileFailureReason(*FFile)));
            return false;
        }
    } else {
        FBody += data;
    }
    FBytesReceived += data.size();
    return true;
}

void THTTPDownload::Get() {
    // A transfer already running is left alone, so a nested call from an event handler does
    // nothing.
    if (FReply) return;
    FBody.clear();
    FBytesTotal = 0;
    FBytesReceived = 0;
    // All state from the last transfer is reset, so Result() and FailureReason() describe this
    // call only.
    FAbortAsked = false;
    FConnected = false;
    FResult = TResult::None;
    FReason.clear();
    FFile.reset();

    QUrl url(URL);
    // An address without a scheme or host fails before any connection is made, and fires both the
    // connection-failed and the failure events.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        FResult = TResult::Failed;
        FReason = QStringLiteral("アドレス「%1」が正しくありません").arg(URL);
        Fire(OnConnectionFailed);
        Fire(OnFailure);
        return;
    }
    // Port is applied only to plain http addresses that name no port of their own; 80 is left to
    // the default.
    if (url.port() < 0 && Port > 0 && Port != 80 && url.scheme() == QStringLiteral("http")) url.setPort(Port);

    if (FDownloadMode) {
        FFile = std::make_unique<QFile>(FFileName);
        // Truncate empties an existing file, so file mode replaces the target even when the
        // transfer later fails.
        if (!FFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            FResult = TResult::Failed;
            FReason = QStringLiteral("ファイル「%1」を作成できません（%2）")
                          .arg(FFileName, FileFailureReason(*FFile));
            FFile.reset();
            Fire(OnFailure);
            return;
        }
    }

    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(TimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, ProgramName());
    // The cache would hide a new updater information file.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (Proxy.isEmpty()) {
        FManager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        // The proxy credentials go as a Basic header: user name, colon and password, in UTF-8 and
        // then Base64.
        FManager->setProxy(QNetworkProxy(QNetworkProxy::HttpCachingProxy, Proxy, quint16(ProxyPort)));
        if (!ProxyUserName.isEmpty())
            request.setRawHeader("Proxy-Authorization",
                                 "Basic " + (ProxyUserName + u':' + ProxyUserPass).toUtf8().toBase64());
    }

    QEventLoop loop;
    QNetworkReply* reply = FManager->get(request);
    FReply = reply;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // The announced length feeds the progress percentage and the truncated-body check in
        // Finish.
        if (length.isValid()) FBytesTotal = length.toLongLong();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The headers of a redirect are skipped; this handler runs again for the final response.
        if (status >= 300 && status < 400) return; // followed by the manager
        // Status 0 (no HTTP status) passes; any other status outside 2xx fails the transfer.
        if (status != 0 && (status < 200 || status >= 300)) {
            Fail(QStringLiteral("サーバーがエラー %1 を返しました").arg(status));
            return;
        }
        const int64_t limit = FDownloadMode ? MaxFileBody : MaxMemoryBody;
        // A body announced as larger than the limit is refused before any of it is stored.
        if (FBytesTotal > limit) {
            Fail(QStringLiteral("データが大きすぎます（%1バイトを超えています）").arg(limit));
            return;
        }
        // OnConnect fires once per transfer, on the first accepted response.
        if (!FConnected) {
            FConnected = true;
            Fire(OnConnect);
        }
    });
    QObject::connect(reply, &QIODevice::readyRead, reply, [this, reply] {
        // After a failure or an abort, the rest of the body is read past and not stored.
        if (!FReason.isEmpty() || FAbortAsked) return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The bodies of error pages and redirects are never kept.
        if (status < 200 || status >= 300) return;
        if (Keep(reply->readAll())) Fire(OnPacketRecieved);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that finished before the loop started would never signal quit, so the loop is
    // skipped in that case.
    if (!reply->isFinished()) loop.exec();
    // Cleared before Finish, so a late Abort or Fail finds no reply to stop.
    FReply = nullptr;
    Finish(*reply);
    reply->deleteLater();
}

void THTTPDownload::Finish(QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Bytes still buffered when the reply finished are stored under the same conditions as in
    // readyRead.
    if (FReason.isEmpty() && !FAbortAsked && reply.error() == QNetworkReply::NoError && status >= 200 &&
        status < 300 && reply.bytesAvailable() > 0)
        Keep(reply.readAll());
    if (FFile) {
        // A flush failure becomes the reason only if nothing failed before it.
        if (!FFile->flush() && FReason.isEmpty())
            FReason = QStringLiteral("ファイル「%1」に書き込めません（%2）")
                          .arg(FFileName, FileFailureReason(*FFile));
        FFile->close();
        FFile.reset();
    }

    // An abort overrides any other reason, even one recorded earlier.
    if (FAbortAsked) {
        FResult = TResult::Aborted;
        FReason = QStringLiteral("中断されました");
        return;
    }
    if (FReason.isEmpty()) {
        const QNetworkReply::NetworkError error = reply.error();
        const bool redirectFailed =
            error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError;
        // Redirect errors are checked before the status, so a failed redirect reports the redirect
        // problem rather than its 3xx status.
        const bool statusFailed = status != 0 && (status < 200 || status >= 300);
        if (error == QNetworkReply::OperationCanceledError)
            FReason = NetworkReason(QNetworkReply::TimeoutError); // only the time-out cancels
        else if (statusFailed && !redirectFailed)
            FReason = QStringLiteral("サーバーがエラー %1 を返しました").arg(status);
        else if (error != QNetworkReply::NoError)
            FReason = NetworkReason(error);
        else if (FBytesTotal > 0 && FBytesReceived < FBytesTotal)
            FReason = QStringLiteral("受信したデータが途中で切れています（%1/%2バイト）")
                          .arg(FBytesReceived)
                          .arg(FBytesTotal);
        // Fired only when no earlier reason existed and the error is one of the four connection
        // failures; OnFailure still follows.
        if (IsConnectionFailure(error)) Fire(OnConnectionFailed);
    }
    if (!FReason.isEmpty()) {
        FResult = TResult::Failed;
        Fire(OnFailure);
        return;
    }
    // Success means no reason was found, which includes a complete body whenever a length was
    // announced.
    FResult = TResult::Success;
    Fire(OnSuccess);
}

} // namespace vellum
