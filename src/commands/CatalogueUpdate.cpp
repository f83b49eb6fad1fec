/*
 * Brings the installed paper catalogue up to date, either over HTTP or from a picked file, and
 * merges the new data in on a background job. Each public step sets FBusy and clears it through a
 * scope guard, so a second step refuses while one is running. A failure is reported once through
 * IUpdateQuestions::Failed, unless the step was aborted. The network path is FetchInfo and then
 * DownloadAndMerge. The file path is PrepareFile, which leaves a checked temporary copy in
 * FPrepared, and then MergePreparedFile. The temporary copy is deleted when it is merged, when
 * PrepareFile runs again, or when the object is destroyed.
 */
#include "commands/CatalogueUpdate.h"

#include "appframe/AppFrame.h"
#include "base/BackgroundJobs.h"
#include "base/Exceptions.h"
#include "core/CompressedStream.h"
#include "paper/PaperUpdate.h"
#include "paper/PapersV2.h"
#include "update/UpdaterInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace vellum {
namespace {

// Used both when UpdateTimeout is missing and when it lies outside 1–3600 seconds.
constexpr int kDefaultTimeoutSeconds = 30;

void RemoveFile(const QString& fileName) {
    // Ignores an empty name or a missing file, so it can be called on an unset FPrepared.
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) QFile::remove(fileName);
}

} // namespace

QString BuiltInUpdaterUrl() {
    return QStringLiteral("http://update.vellum4.jp/updater/vellumb4/ppr/vellum4.vup");
}

QString UpdaterUrlSetting(TAppFrame& frame) {
    const QString url = frame.ReadString(QStringLiteral("PPRUpdaterURL"), QString());
    return url.isEmpty() ? BuiltInUpdaterUrl() : url;
}

void ApplyDownloadSettings(TAppFrame& frame, THTTPDownload& download) {
    // Every field is reset first, so a proxy or account from an earlier call never carries over.
    download.Port = 80;
    download.Proxy.clear();
    download.ProxyUserName.clear();
    download.ProxyUserPass.clear();
    // ProxyUse records "no proxy"; missing means a direct connection.
    if (!frame.ReadBool(QStringLiteral("ProxyUse"), true)) {
        download.Proxy = frame.ReadString(QStringLiteral("ProxyAddress"), QString()).trimmed();
        bool ok = false;
        const int port = frame.ReadString(QStringLiteral("ProxyPort"), QString()).trimmed().toInt(&ok);
        // A port that does not parse, or lies outside 1–65535, falls back to 80: "8080" gives
        // 8080, while "0" or "abc" gives 80.
        download.ProxyPort = ok && port > 0 && port < 65536 ? port : 80;
        if (frame.ReadBool(QStringLiteral("ProxyUseAccount"), false)) {
            download.ProxyUserName = frame.ReadString(QStringLiteral("ProxyAccount"), QString());
            download.ProxyUserPass =
                ScrambleText(frame.ReadString(QStringLiteral("ProxyPassword"), QString()));
        }
    }
    const int seconds = frame.ReadInteger(QStringLiteral("UpdateTimeout"), kDefaultTimeoutSeconds);
    // Seconds become milliseconds: 45 gives 45000, while 0 or 7200 gives the default 30000.
    download.TimeoutMs = (seconds > 0 && seconds <= 3600 ? seconds : kDefaultTimeoutSeconds) * 1000;
}

TCatalogueUpdate::TCatalogueUpdate(TPapersV2& catalogue, IUpdateQuestions& questions)
    : FCatalogue(catalogue), FQuestions(questions) {
    THTTPDownload& http = FDownload.Download();
    // These handlers capture this, so the object must outlive any transfer; the destructor aborts
    // the download before it goes.
    http.OnConnect = [this] {
        FQuestions.DownloadProgress(FDownload.Download().BytesRecieved(), FDownload.Download().BytesTotal(),
                                    QStringLiteral("接続開始"));
    };
    http.OnPacketRecieved = [this] {
        FQuestions.DownloadProgress(FDownload.Download().BytesRecieved(), FDownload.Download().BytesTotal(),
                                    QStringLiteral("受信中..."));
    };
    http.OnSuccess = [this] {
        FQuestions.DownloadProgress(FDownload.Download().BytesRecieved(), FDownload.Download().BytesTotal(),
                                    QStringLiteral("受信終了"));
    };
}

TCatalogueUpdate::~TCatalogueUpdate() {
    // Aborted first, so no transfer is still running when the prepared temporary is deleted.
    FDownload.Abort();
    RemoveFile(FPrepared);
}

void IUpdateQuestions::Failed(const QString& text) {
    if (TAppFrame* frame = AppFrame()) frame->MessageBoxFmt(QStringLiteral("%s"), mbOK, mbOK, mbOK, text);
}

void TCatalogueUpdate::Tell(const QString& text) const { FQuestions.Failed(text); }

void TCatalogueUpdate::Abort() {
    // Set before the abort, so the step that then fails sees it and sends no message.
    FAborted = true;
    FDownload.Abort();
}

bool TCatalogueUpdate::FetchInfo() {
    if (FBusy) return false;
    FBusy = true;
    // Each run starts with the flags cleared, so Aborted and Downloaded describe only the latest
    // run.
    FAborted = false;
    FDownloaded = false;
    const auto done = qScopeGuard([this] { FBusy = false; });
    // The info's own fetch shows no byte progress: the download events stay quiet.
    THTTPDownload& http = FDownload.Download();
    // The three handlers are saved by value and cleared for the fetch. The guard below puts them
    // back on every way out, including an exception.
    const auto events = std::tuple{http.OnConnect, http.OnPacketRecieved, http.OnSuccess};
    http.OnConnect = http.OnPacketRecieved = http.OnSuccess = nullptr;
    const auto restore =
        qScopeGuard([&] { std::tie(http.OnConnect, http.OnPacketRecieved, http.OnSuccess) = events; });
    // The failure reason comes from FDownload; an aborted fetch returns false without a message.
    if (FDownload.FetchUpdateInfo()) return true;
    if (!FAborted)
        Tell(QStringLiteral("更新情報「%1」を取得できませんでした\r\n%2")
                 .arg(FDownload.UpdaterURL, FDownload.FailureReason()));
    return false;
}

bool TCatalogueUpdate::DownloadAndMerge() {
    if (FBusy) return false;
    FBusy = true;
    FAborted = false;
    FDownloaded = false;
    const auto done = qScopeGuard([this] { FBusy = false; });
    // The URL is taken before the download so the failure message can name it.
    const QString url = FDownload.UpdateURL();
    if (!FDownload.DownloadUpdate()) {
        if (!FAborted)
            Tell(QStringLiteral("用紙情報の更新ファイル「%1」を取得できませんでした\r\n%2")
                     .arg(url, FDownload.FailureReason()));
        return false;
    }
    const QString file = FDownload.DownloadFileName();
    // The download's temporaries are removed after MergeFile returns, whether the merge succeeded
    // or not.
    const auto remove = qScopeGuard([&] { FDownload.RemoveTemporaries(); });
    // Set before the merge, so Downloaded() is true even when the merge then fails.
    FDownloaded = true;
    FQuestions.MergeStarting();
    return MergeFile(file, url);
}

bool TCatalogueUpdate::MergeFile(const QString& fileName, const QString& shownName) {
    // The file is checked before any job starts, so a file that fails the check never touches the
    // catalogue.
    if (const QString problem = CatalogueFileProblem(fileName); !problem.isEmpty()) {
        Tell(QStringLiteral("用紙情報の更新ファイル「%1」を読み込めません\r\n%2").arg(shownName, problem));
        return false;
    }
    try {
        TBackgroundJobs jobs;
        // Runs on the background job: it opens the source and merges it, reporting each paper
        // through control. fileName is captured by reference and must stay valid while the job
        // runs.
        std::function<bool(TJobControl&)> work = [this, &fileName](TJobControl& control) {
            TPapersV2 source;
            source.Open(fileName, true);
            FCatalogue.MergeFrom(source, false, true,
                                 [&control](int done, int total) { control.Progress(done, total); });
            return true;
        };
        // Job progress is passed on to MergeProgress. Any Exception caught below is turned into
        // the single failure message.
        jobs.RunAndWait<bool>(work, [this](int done, int total) { FQuestions.MergeProgress(done, total); });
    } catch (const Exception& e) {
        Tell(QStringLiteral("用紙情報を更新できませんでした\r\n%1").arg(e.Message()));
        return false;
    }
    return true;
}

bool TCatalogueUpdate::PrepareFile(const QString& fileName, TPaperUpdate& stamp) {
    // Any earlier prepared copy is discarded first, so at most one exists, and a failure below
    // leaves none prepared.
    RemoveFile(FPrepared);
    FPrepared.clear();
    FPreparedFrom.clear();
    QString temporary;
    try {
        if (!QFileInfo(fileName).isFile())
            throw EFOpenError(QStringLiteral("ファイル「%1」が見つかりません").arg(fileName));
        temporary = NewTemporaryFile(QStringLiteral("PPR"));
        if (IsCompressedFile(fileName)) {
            DecompressFile(fileName, temporary);
        } else {
            // QFile::copy does not overwrite an existing file, so the target name is freed first.
            QFile::remove(temporary);
            if (!QFile::copy(fileName, temporary))
                throw EFOpenError(QStringLiteral("ファイル「%1」をコピーできません").arg(fileName));
        }
        if (const QString problem = CatalogueFileProblem(temporary); !problem.isEmpty())
            throw EPaperError(problem);
        TPapersV2 source;
        source.Open(temporary, true);
        // The stamp is taken from the checked temporary copy, not from the picked file.
        stamp.Assign(&source.UpdateInfo());
    } catch (const Exception& e) {
        // On any failure the temporary copy is deleted and FPrepared stays empty.
        RemoveFile(temporary);
        Tell(QStringLiteral("用紙情報の更新ファイル「%1」を読み込めません\r\n%2").arg(fileName, e.Message()));
        return false;
    }
    // Recorded only after every check has passed.
    FPrepared = temporary;
    FPreparedFrom = fileName;
    return true;
}

bool TCatalogueUpdate::MergePreparedFile() {
    // Refuses while busy, or when the prepared copy is gone from disk.
    if (FBusy || FPrepared.isEmpty() || !QFileInfo::exists(FPrepared)) return false;
    // Declining leaves the prepared file in place, so the merge can be tried again.
    if (!FQuestions.ConfirmFileUpdate()) return false;
    FBusy = true;
    // The guard deletes the prepared copy whatever the merge's outcome, so another attempt needs
    // PrepareFile again.
    const auto done = qScopeGuard([this] {
        FBusy = false;
        RemoveFile(FPrepared);
        FPrepared.clear();
    });
    return MergeFile(FPrepared, FPreparedFrom);
}

} // namespace vellum
