#pragma once
// The catalogue update over the internet: the updater information file names
// the current update; the update (a catalogue, or one in the compressed
// container) is downloaded into a temporary file and, when compressed,
// unpacked into the temporary catalogue. Temporary files live in the user's
// temporary folder and go with the object at the latest.

#include "update/HTTPDownload.h"

#include <QString>

#include <cstdint>

namespace vellum {

class TPPRDownload {
public:
    TPPRDownload();
    ~TPPRDownload();
    TPPRDownload(const TPPRDownload&) = delete;
    TPPRDownload& operator=(const TPPRDownload&) = delete;

    QString UpdaterURL;

    THTTPDownload& Download() { return FDownload; }
    // The temporary catalogue that receives the update.
    const QString& DownloadFileName() const { return FDownloadFileName; }
    // Where the update is fetched from, after a successful FetchUpdateInfo.
    QString UpdateURL() const { return FDownload.URL; }
    int32_t Version() const { return FVersion; }
    double Date() const { return FDate; }

    // Reads the updater information file and prepares the temporaries. False
    // when the transfer failed, was aborted or the file is not one.
    bool FetchUpdateInfo();
    // Downloads the update and unpacks it into DownloadFileName(). False when
    // the transfer failed or was aborted or the container is damaged; the
    // temporary catalogue is then removed.
    bool DownloadUpdate();
    void Abort();

    // Why the last step failed, in Japanese.
    const QString& FailureReason() const { return FReason; }
    // Removes the temporary files of the last fetch.
    void RemoveTemporaries();

private:
    THTTPDownload FDownload;
    QString FDownloadFileName;
    QString FCompressedFileName;
    int32_t FVersion = 0;
    double FDate = 0;
    bool FAborted = false;
    QString FReason;
};

// A new empty file in the user's temporary folder whose name starts with
// prefix; raises EFCreateError when none can be made.
QString NewTemporaryFile(const QString& prefix);

// Empty when the file is a catalogue whose papers and extra records all read
// and that holds at least one paper; otherwise the reason, in Japanese.
QString CatalogueFileProblem(const QString& fileName);

} // namespace vellum
