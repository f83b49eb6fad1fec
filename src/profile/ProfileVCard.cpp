/*
 * Reads vCard files under a size limit and moves profiles between them and the database. Import
 * parses the whole byte array first, then adds the contacts it can store inside one database
 * update, so commits come in batches. Export gathers every profile into one buffer and writes the
 * file only after the last one.
 */
#include "profile/ProfileVCard.h"

#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "platform/AtomicFile.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"

#include <QFile>
#include <QFileInfo>

namespace vellum {

QByteArray ReadVCardFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(Format(QStringLiteral("vCardファイル %s を開けません: %s"), fileName,
                               file.exists() ? QStringLiteral("読み取りが許可されていません")
                                             : QStringLiteral("ファイルが見つかりません")));
    // The size is checked before reading, so a file over the limit is never loaded.
    if (file.size() > kMaxVCardFileSize)
        throw Exception(Format(QStringLiteral("vCardファイル %s は大きすぎます (%d MB まで)"), fileName,
                               int(kMaxVCardFileSize / (1024 * 1024))));
    // Reading at most one byte past the limit bounds memory even if the file grows after the
    // check.
    const QByteArray bytes = file.read(kMaxVCardFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw Exception(
            Format(QStringLiteral("vCardファイル %s を読めません: 読み取り中にエラーが起きました"),
                   fileName));
    return bytes;
}

TVCardImportReport ImportVCardProfiles(TProfileDB2& db, const QByteArray& bytes, bool clearFirst,
                                       const std::function<void(int, int)>& progress,
                                       const std::function<bool()>& cancelled) {
    TVCardReadResult read = ReadVCards(bytes);
    TVCardImportReport report;
    report.Ignored = read.Ignored;
    report.Damaged = read.Damaged;
    const QStringList& names = ProfileFieldNames();
    const int total = int(read.Profiles.size());
    db.BeginUpdate();
    try {
        // Clearing inside the update lets the clear and the first additions share a commit.
        if (clearFirst) db.Clear();
        for (int i = 0; i < total; ++i) {
            // Cancelling stops before the next contact; the update still ends normally and keeps
            // those already added.
            if (cancelled && cancelled()) break;
            const TProfileInfo2& p = *read.Profiles[size_t(i)];
            // The database keeps cp932: a contact with a character it lacks is left out whole.
            QString refused;
            // Only the first field with a bad character is reported; a high surrogate takes its
            // pair along, so the character shown is whole.
            for (int f = 0; f < p.ValueCount() && refused.isEmpty(); ++f)
                if (const int bad = cp932::FirstUnencodable(p.GetValue(f)); bad >= 0)
                    refused =
                        Format(QStringLiteral(
                                   "%d件目の連絡先（%s）の「%s」にプロフィールに保存できない文字「%s」が"
                                   "あります"),
                               i + 1, p.GetValue(1), names.value(f),
                               p.GetValue(f).mid(bad, p.GetValue(f).at(bad).isHighSurrogate() ? 2 : 1));
            if (refused.isEmpty()) {
                db.Add(p);
                ++report.Added;
            } else {
                report.Refused << refused;
            }
            // Refused contacts count toward progress too, so it reaches total unless cancelled.
            if (progress) progress(i + 1, total);
        }
    } catch (...) {
        // The contacts added so far stay.
        db.AbandonUpdate();
        throw;
    }
    db.EndUpdate();
    return report;
}

int ExportVCardProfiles(TProfileDB2& db, const QString& fileName, TVCardVersion version,
                        const std::function<void(int, int)>& progress,
                        const std::function<bool()>& cancelled) {
    QByteArray out;
    TProfileInfo2 profile;
    const int total = db.Count();
    for (int i = 0; i < total; ++i) {
        if (cancelled && cancelled()) return -1;
        db.Read(i, profile);
        out += ProfileToVCard(profile, {version, true, true});
        if (progress) progress(i + 1, total);
    }
    // Reached only when not cancelled, so a cancelled export leaves any existing file as it was.
    WriteFileAtomically(fileName, out, TProfileDB2::kFileMode);
    return total;
}

} // namespace vellum
