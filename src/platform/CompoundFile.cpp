/*
 * Loads and saves compound files on disk by wrapping the in-memory reader and writer.
 * LoadCompoundFile reads the whole file and hands the bytes to ReadCompoundFile; SaveCompoundFile
 * builds the image with WriteCompoundFile and passes it to WriteFileAtomically. Both forward an
 * optional layout.
 */
#include "platform/CompoundFile.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "platform/AtomicFile.h"
#include "platform/SystemReasons.h"

#include <QFile>
#include <QFileInfo>

namespace vellum {

std::shared_ptr<TCompoundNode> LoadCompoundFile(const QString& fileName, TCompoundLayout* layout) {
    QFile file(fileName);
    // Checked before opening, so a missing path or a directory raises the not-found code rather
    // than an access failure.
    if (!QFileInfo(fileName).isFile())
        throw EOleSysError(Format(QStringLiteral("ファイル %s が見つかりません"), fileName),
                           stg::kFileNotFound);
    if (!file.open(QIODevice::ReadOnly))
        throw EOleSysError(Format(QStringLiteral("ファイル %s を開けません（%s）"), fileName,
                                  FileFailureReason(file)),
                           stg::kAccessDenied);
    const QByteArray image = file.readAll();
    // readAll does not report failure itself, so the device error is checked to keep a truncated
    // image from being parsed.
    if (file.error() != QFileDevice::NoError)
        throw EOleSysError(Format(QStringLiteral("ファイル %s を読み込めません（%s）"), fileName,
                                  FileFailureReason(file)),
                           stg::kReadFault);
    return ReadCompoundFile(image, layout);
}

void SaveCompoundFile(const TCompoundNode& root, const QString& fileName, int newFileMode,
                      TCompoundLayout* layout) {
    // Filled locally and copied out only after the write returns, so a failed save leaves the
    // caller's layout as it was.
    TCompoundLayout written;
    WriteFileAtomically(fileName, WriteCompoundFile(root, layout ? &written : nullptr), newFileMode);
    if (layout) *layout = std::move(written);
}

} // namespace vellum
