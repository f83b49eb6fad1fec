#pragma once
// Bringing the installed paper catalogue up to date: over the internet (the
// updater information file, then the update itself) or from a file the user
// picked. The downloaded or picked catalogue is copied into a temporary file
// and read completely before the merge starts, so a failure of any kind
// leaves the installed catalogue as it was; the user is told once, with the
// reason. The window drives the steps and answers the questions.

#include "update/PPRDownload.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace vellum {

class TAppFrame;
class TPaperUpdate;
class TPapersV2;

// The update address used while the setting PPRUpdaterURL is unset.
QString BuiltInUpdaterUrl();
// The setting PPRUpdaterURL, or the built-in address.
QString UpdaterUrlSetting(TAppFrame& frame);

// Proxy and account from the settings (ProxyUse, ProxyAddress, ProxyPort,
// ProxyUseAccount, ProxyAccount, ProxyPassword), and the transfer time-out
// (UpdateTimeout, seconds).
void ApplyDownloadSettings(TAppFrame& frame, THTTPDownload& download);

class IUpdateQuestions {
public:
    virtual ~IUpdateQuestions() = default;
    // Bytes of the update so far; status is "接続開始", "受信中..." or "受信終了".
    virtual void DownloadProgress(int64_t received, int64_t total, const QString& status) = 0;
    // The update has arrived; checking and merging it follow.
    virtual void MergeStarting() {}
    // Papers merged of all papers.
    virtual void MergeProgress(int done, int total) = 0;
    // "用紙情報を更新します。よろしいですか？" before a picked file is merged.
    virtual bool ConfirmFileUpdate() = 0;
    // The one message of a failed step: the frame's message box unless the
    // window first shows where the update stopped.
    virtual void Failed(const QString& text);
};

class TCatalogueUpdate {
public:
    TCatalogueUpdate(TPapersV2& catalogue, IUpdateQuestions& questions);
    ~TCatalogueUpdate();
    TCatalogueUpdate(const TCatalogueUpdate&) = delete;
    TCatalogueUpdate& operator=(const TCatalogueUpdate&) = delete;

    TPPRDownload& Download() { return FDownload; }
    // A transfer or a merge is running.
    bool Busy() const { return FBusy; }

    // Reads the updater information. False, after one message, when it
    // could not be fetched or read; never on an abort, which is not told.
    bool FetchInfo();
    // The fetched information names an update: a pattern number and a date.
    bool UpdateOffered() const { return FDownload.Version() != 0 && FDownload.Date() != 0; }
    // Downloads the announced update, checks it and merges it. False, after
    // one message unless aborted, with the catalogue unchanged.
    bool DownloadAndMerge();
    void Abort();
    bool Aborted() const { return FAborted; }
    // The last DownloadAndMerge got as far as the merge.
    bool Downloaded() const { return FDownloaded; }

    // Copies (unpacking the compressed container) the picked file into a
    // temporary catalogue and checks it; false, after one message, when it
    // is not a readable catalogue. stamp receives its update stamp.
    bool PrepareFile(const QString& fileName, TPaperUpdate& stamp);
    bool FilePrepared() const { return !FPrepared.isEmpty(); }
    // Asks, then merges the prepared file. True when merged.
    bool MergePreparedFile();

private:
    bool MergeFile(const QString& fileName, const QString& shownName);
    void Tell(const QString& text) const;

    TPapersV2& FCatalogue;
    IUpdateQuestions& FQuestions;
    TPPRDownload FDownload;
    QString FPrepared;
    QString FPreparedFrom;
    bool FBusy = false;
    bool FAborted = false;
    bool FDownloaded = false;
};

} // namespace vellum
