/*
 * Drives the catalogue update in two calls on one embedded transfer object. FetchUpdateInfo reads
 * the updater information file into memory, records the version and date, points the transfer at
 * the named update and creates the temporary files. DownloadUpdate needs those temporaries; it
 * fetches the update into one of them and unpacks it when it is compressed. The temporary names
 * are the shared state: each is cleared once its file is removed, and the destructor removes
 * whatever is left.
 */
#include "update/PPRDownload.h"

#include "base/Exceptions.h"
#include "core/CompressedStream.h"
#include "paper/ExtraInfoBase.h"
#include "paper/PapersV2.h"
#include "platform/SystemReasons.h"
#include "update/UpdaterInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace vellum {
namespace {

void RemoveFile(const QString& fileName) {
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) QFile::remove(fileName);
}

} // namespace

QString NewTemporaryFile(const QString& prefix) {
    // The six X are replaced by a unique part, so each call gives a new name in the temporary
    // folder.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(prefix + QStringLiteral("XXXXXX.tmp")));
    // The file stays on disk after the QTemporaryFile is gone; only its name is returned, and
    // removing it is up to the caller.
    file.setAutoRemove(false);
    if (!file.open())
        throw EFCreateError(
            QStringLiteral("一時ファイルを作成できません（%1）").arg(FileFailureReason(file)));
    return file.fileName();
}

QString CatalogueFileProblem(const QString& fileName) {
    const QFileInfo info(fileName);
    // A missing path, a folder and a zero-length file all give the empty-file reason.
    if (!info.isFile() || info.size() == 0) return QStringLiteral("ファイルが空です");
    try {
        TPapersV2 catalogue;
        catalogue.Open(fileName, true);
        if (catalogue.Count() == 0) return QStringLiteral("用紙がありません");
        // Each of the three extra records is checked only when the catalogue has it; a Verify that
        // raises lands in the catch below.
        for (const QString& name :
             {TPapersV2::ExtraInfosName(), TPapersV2::PaperImagesName(), TPapersV2::ExtraMeishiInfoName()})
            if (const TExtraInfoBase* base = catalogue.ExtraInfoBase(name)) base->Verify();
        catalogue.Close();
    } catch (const Exception& e) {
        return QStringLiteral("用紙情報ファイルではないか、壊れています（%1）").arg(e.Message());
    } catch (const std::exception&) {
        return QStringLiteral("用紙情報ファイルではないか、壊れています");
    }
    return QString();
}

TPPRDownload::TPPRDownload() = default;

TPPRDownload::~TPPRDownload() {
    // Aborting first ends any transfer still running, so the temporaries removed next are no
    // longer being written.
    FDownload.Abort();
    RemoveTemporaries();
}

void TPPRDownload::RemoveTemporaries() {
    RemoveFile(FDownloadFileName);
    RemoveFile(FCompressedFileName);
    FDownloadFileName.clear();
    FCompressedFileName.clear();
}

void TPPRDownload::Abort() {
    FAborted = true;
    FDownload.Abort();
}

bool TPPRDownload::FetchUpdateInfo() {
    RemoveTemporaries();
    FVersion = 0;
    FDate = 0;
    FReason.clear();
    try {
        FDownload.URL = UpdaterURL;
        FDownload.SetDownloadMode(false);
        // FAborted is cleared before each transfer and checked together with the result, so an
        // Abort is reported as aborted whatever result the transfer itself gave.
        FAborted = false;
        FDownload.Get();
        if (FAborted || FDownload.Result() == THTTPDownload::TResult::Aborted) {
            FAborted = false;
            FReason = QStringLiteral("中断されました");
            return false;
        }
        if (FDownload.Result() != THTTPDownload::TResult::Success) {
            FReason = FDownload.FailureReason();
            return false;
        }
        const std::optional<TUpdaterInfo> info = ParseUpdaterInfo(FDownload.DownloadFileStr());
        if (!info) {
            FReason = QStringLiteral("更新情報ファイルの形式が正しくありません");
            return false;
        }
        FVersion = info->Version;
        FDate = info->Date;
        // From here the transfer's URL is the update, which UpdateURL() reports; the next fetch
        // starts again from UpdaterURL.
        FDownload.URL = JoinUpdateUrl(UpdaterURL, info->FileName);
        FDownloadFileName = NewTemporaryFile(QStringLiteral("PPR"));
        // Any name not ending in .ppr, in any letter case, is treated as compressed and gets a
        // second temporary file to receive it.
        if (QFileInfo(info->FileName).suffix().compare(QStringLiteral("ppr"), Qt::CaseInsensitive) != 0)
            FCompressedFileName = NewTemporaryFile(QStringLiteral("PPZ"));
        return true;
    } catch (const Exception& e) {
        // When a temporary cannot be made, any one already made is removed too.
        RemoveTemporaries();
        FReason = e.Message();
        return false;
    }
}

bool TPPRDownload::DownloadUpdate() {
    FReason.clear();
    // An empty name means FetchUpdateInfo has not succeeded since the last cleanup.
    if (FDownloadFileName.isEmpty()) {
        FReason = QStringLiteral("更新情報を取得していません");
        return false;
    }
    bool result = false;
    const QString target = FCompressedFileName.isEmpty() ? FDownloadFileName : FCompressedFileName;
    // Setting the file name also switches the transfer to file mode; FetchUpdateInfo switches it
    // back to memory.
    FDownload.SetDownloadFileName(target);
    FAborted = false;
    FDownload.Get();
    if (FAborted || FDownload.Result() == THTTPDownload::TResult::Aborted) {
        FAborted = false;
        FReason = QStringLiteral("中断されました");
    } else if (FDownload.Result() != THTTPDownload::TResult::Success) {
        FReason = FDownload.FailureReason();
    } else if (FCompressedFileName.isEmpty()) {
        result = true;
    } else {
        try {
            if (!IsCompressedFile(FCompressedFileName)) {
                FReason = QStringLiteral("圧縮された用紙情報ファイルではありません");
            } else {
                DecompressFile(FCompressedFileName, FDownloadFileName);
                result = true;
            }
        } catch (const Exception& e) {
            FReason = QStringLiteral("圧縮された用紙情報ファイルを展開できません（%1）").arg(e.Message());
        }
    }
    // The compressed temporary is removed whatever happened; the catalogue temporary survives only
    // a success.
    RemoveFile(FCompressedFileName);
    FCompressedFileName.clear();
    if (!result) {
        RemoveFile(FDownloadFileName);
        FDownloadFileName.clear();
    }
    return result;
}

} // namespace vellum
