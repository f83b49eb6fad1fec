#pragma once
// One HTTP GET over Qt Network, directly or through an HTTP proxy with its
// account, into memory or into a file. Get() returns when the transfer has
// ended; meanwhile the calling thread's events run, so progress shows and a
// cancel button can call Abort(). A failed transfer leaves a reason for the
// user: a status other than 2xx, a body shorter than announced, a time-out,
// more than five redirects, a body larger than allowed.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

namespace vellum {

// A TCP socket of the internet family can be made (and is closed at once).
bool IsNetworkAvailable();

struct TProxyAddress {
    QString Host;
    int Port = 80;
};
// The proxy the desktop names for http, for proposing in the settings.
std::optional<TProxyAddress> DetectSystemProxy();
// A proxy list text: after the first "=" up to the first space; "host:port",
// the port 80 when missing or not a number. A scheme before the host and a
// final "/" are dropped.
std::optional<TProxyAddress> ParseProxyText(const QString& text);

class THTTPDownload {
public:
    THTTPDownload();
    ~THTTPDownload();
    THTTPDownload(const THTTPDownload&) = delete;
    THTTPDownload& operator=(const THTTPDownload&) = delete;

    enum class TResult { None, Success, Failed, Aborted };
    using TEvent = std::function<void()>;

    QString URL;
    // Used when the address names no port.
    int32_t Port = 80;
    // Empty: direct connection.
    QString Proxy;
    int32_t ProxyPort = 80;
    QString ProxyUserName;
    QString ProxyUserPass;
    // Inactivity time-out of a transfer, in milliseconds.
    int TimeoutMs = 30000;
    // Largest body kept in memory or written to the file.
    int64_t MaxMemoryBody = 64 * 1024;
    int64_t MaxFileBody = int64_t(512) * 1024 * 1024;

    TEvent OnConnect;
    TEvent OnConnectionFailed;
    TEvent OnPacketRecieved;
    TEvent OnFailure;
    TEvent OnSuccess;

    bool DownloadMode() const { return FDownloadMode; }
    void SetDownloadMode(bool toFile) { FDownloadMode = toFile; }
    // Empty in memory mode; setting it switches to file mode.
    QString DownloadFileName() const { return FDownloadMode ? FFileName : QString(); }
    void SetDownloadFileName(const QString& fileName);
    // The body in memory mode; empty in file mode.
    QByteArray DownloadFileStr() const { return FDownloadMode ? QByteArray() : FBody; }

    int64_t BytesTotal() const { return FBytesTotal; }
    int64_t BytesRecieved() const { return FBytesReceived; }
    int BytesPercent() const;

    // Transfers URL; returns when it has ended. The target file of file mode
    // is replaced by the body; it holds what arrived even after a failure,
    // for the caller to remove.
    void Get();
    // Cancels the running transfer; Get() then returns with Aborted.
    void Abort();

    TResult Result() const { return FResult; }
    // Why the last transfer failed, in Japanese; empty after a success.
    const QString& FailureReason() const { return FReason; }

private:
    void Finish(QNetworkReply& reply);
    void Fail(const QString& reason);
    void StopReply();
    bool Keep(const QByteArray& data);

    std::unique_ptr<QNetworkAccessManager> FManager;
    QNetworkReply* FReply = nullptr;
    bool FDownloadMode = false;
    QString FFileName;
    QByteArray FBody;
    std::unique_ptr<QFile> FFile;
    int64_t FBytesTotal = 0;
    int64_t FBytesReceived = 0;
    bool FAbortAsked = false;
    bool FConnected = false;
    TResult FResult = TResult::None;
    QString FReason;
};

} // namespace vellum
