/*
 * Turns a failure code into the Japanese reason users read. ErrnoReason maps errno values,
 * FileErrorReason maps Qt's file error kinds, and FileFailureReason picks between them for a file
 * operation that just failed: errno when it is set, else Qt's error kind. Codes with the same
 * meaning for the user share one text.
 */
#include "platform/SystemReasons.h"

#include <cerrno>

namespace vellum {

QString ErrnoReason(int error) {
    // Codes that mean the same thing to the user share a case, so ENOSPC and EDQUOT both give the
    // full-disk text.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクの空き容量が足りません");
    case EACCES:
    case EPERM:
        return QStringLiteral("書き込む権限がありません");
    case EROFS:
        return QStringLiteral("読み取り専用の場所です");
    case ENOENT:
        return QStringLiteral("フォルダーが見つかりません");
    case ENOTDIR:
        return QStringLiteral("保存先がフォルダーではありません");
    case EISDIR:
        return QStringLiteral("同じ名前のフォルダーがあります");
    case ENAMETOOLONG:
        return QStringLiteral("ファイル名が長すぎます");
    case EIO:
        return QStringLiteral("入出力エラーが発生しました");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
    case ENOMEM:
        return QStringLiteral("メモリが足りません");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("ファイルが使用中です");
    case EXDEV:
        return QStringLiteral("別のドライブへは移動できません");
    case ELOOP:
        return QStringLiteral("シンボリックリンクが循環しています");
    case EEXIST:
        return QStringLiteral("同じ名前のファイルがあります");
    default:
        // An errno with no case of its own still gives text that carries its number, e.g. 71 gives
        // "システムエラー 71 が発生しました".
        return QStringLiteral("システムエラー %1 が発生しました").arg(error);
    }
}

QString FileErrorReason(QFileDevice::FileError error) {
    switch (error) {
    case QFileDevice::NoError:
        // NoError gives an empty string, so a caller can test isEmpty to see that there is no
        // reason.
        return {};
    case QFileDevice::ReadError:
        return QStringLiteral("読み込み中にエラーが発生しました");
    case QFileDevice::WriteError:
        return QStringLiteral("書き込み中にエラーが発生しました");
    case QFileDevice::ResourceError:
        return QStringLiteral("ディスクの空き容量かメモリが足りません");
    case QFileDevice::OpenError:
        return QStringLiteral("ファイルを開けません");
    case QFileDevice::PermissionsError:
        return QStringLiteral("アクセスする権限がありません");
    case QFileDevice::TimeOutError:
        return QStringLiteral("時間切れになりました");
    default:
        return QStringLiteral("ファイルを操作できません");
    }
}

QString FileFailureReason(const QFileDevice& file) {
    // errno is copied first, before the calls below can change it.
    const int error = errno;
    if (error != 0) {
        // errno is "no such file" for an open that failed on a missing file: the folder
        // is there when only the file is not.
        if (error == ENOENT && !file.fileName().isEmpty()) return QStringLiteral("ファイルが見つかりません");
        return ErrnoReason(error);
    }
    // With errno at 0 the failure was reported only by Qt, so its error kind is used.
    return FileErrorReason(file.error());
}

} // namespace vellum
