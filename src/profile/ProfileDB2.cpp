/*
 * Keeps profile records in a stream array file, one record per element, guarded by a per-file
 * instance lock that Open takes and Close releases. Each editing method checks its positions,
 * changes the array and calls Changed, which commits at once or, between BeginUpdate and
 * EndUpdate, marks the change pending and commits at most once per kBatchIntervalMs. FCommits
 * counts every commit so callers can tell which changes reached the file. An update that fails
 * ends through AbandonUpdate, which commits what it can, or through DiscardUpdate, which drops
 * everything since the last commit.
 */
#include "profile/ProfileDB2.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/Stream.h"
#include "base/WidthConversions.h"
#include "platform/AtomicFile.h"
#include "platform/CompoundNode.h"
#include "platform/InstanceLock.h"
#include "platform/SystemReasons.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"
#include "profile/QuickSort.h"

#include <QCollator>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace vellum {
namespace {

// Creates the missing folders of a path, each private to the user.
void MakePrivateFolders(const QString& folder) {
    // Recursion climbs to the nearest existing folder first, so the missing folders are then
    // created from the top down, each with kFolderMode as passed to mkdir; an existing folder or
    // an empty path ends it.
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (path.isEmpty() || QFileInfo(path).isDir()) return;
    MakePrivateFolders(QFileInfo(path).absolutePath());
    ::mkdir(QFile::encodeName(path).constData(), TProfileDB2::kFolderMode);
}

// One lock per database file, however it is named.
QString LockName(const QString& fileName) {
    // Hashing the absolute path gives relative and absolute spellings of one file the same lock
    // name: "profiles." followed by the first 16 hex digits of its SHA-1.
    const QByteArray path = QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
    return QStringLiteral("profiles.") +
           QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace

TProfileDB2::TProfileDB2() = default;

TProfileDB2::~TProfileDB2() {
    try {
        Close();
    } catch (const Exception&) {
    }
}

void TProfileDB2::Open() {
    // Closing first means reopening ends any update in progress and drops the old lock before a
    // new one is taken.
    Close();
    // The lock is taken before the file is opened and moved into FLock only after FArray.Open
    // succeeds, so a failed open leaves FLock empty.
    auto lock = std::make_unique<TInstanceLock>(LockName(FFileName));
    // Without a runtime folder to lock in, the database still opens.
    if (lock->Acquire() == TInstanceLock::TResult::HeldElsewhere)
        throw EOleSysError(Format(QStringLiteral("プロフィールファイル %s は他で使用中です"), FFileName),
                           stg::kAccessDenied);
    MakePrivateFolders(QFileInfo(FFileName).absolutePath());
    FArray.Open(FFileName, kFileMode);
    FLock = std::move(lock);
    // Opening may have brought the bookkeeping up to date.
    FArray.Commit();
    ++FCommits;
}

bool TProfileDB2::TryOpen() {
    try {
        Open();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TProfileDB2::Close() {
    // Resetting the nesting count ends any open update, so a later EndUpdate returns at once.
    FUpdating = 0;
    FPending = false;
    // A failed commit keeps the file open, and locked, for another try.
    FArray.Close();
    FLock.reset();
}

// A closed database counts as empty: loops over Count do nothing and every position fails
// CheckPosition.
int TProfileDB2::Count() { return FArray.Active() ? FArray.Count() : 0; }

void TProfileDB2::Changed() {
    // Example: after BeginUpdate at 0 ms, changes at 40 and 70 ms are only marked pending, and a
    // change at 120 ms commits all three and restarts the timer. Outside an update FUpdating is 0
    // and every change commits.
    if (FUpdating > 0 && FSinceCommit.isValid() && FSinceCommit.elapsed() < kBatchIntervalMs) {
        FPending = true;
        return;
    }
    FArray.Commit();
    ++FCommits;
    FPending = false;
    FSinceCommit.start();
}

void TProfileDB2::BeginUpdate() {
    // Only the outermost call starts the timer, so nested updates share one batch.
    if (FUpdating++ == 0) FSinceCommit.start();
}

void TProfileDB2::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate does nothing; inner calls only count down, and
    // only the outermost one commits what is pending.
    if (FUpdating == 0 || --FUpdating > 0) return;
    if (FPending && FArray.Active()) {
        FArray.Commit();
        ++FCommits;
        FPending = false;
    }
}

void TProfileDB2::CheckPosition(int i) {
    // The message numbers profiles from 1, so position 0 is reported as profile 1.
    if (i < 0 || i >= Count())
        throw EStreamArray(Format(QStringLiteral("プロフィール %d はありません"), i + 1));
}

void TProfileDB2::Write(int i, const TProfileInfo2& profile) {
    // Position Count is allowed and appends; any other position outside the range makes
    // CheckPosition raise.
    if (i < 0 || i > Count()) CheckPosition(i);
    // The record is made first: a value the code page lacks changes nothing.
    TMemoryStream record;
    profile.Save(record);
    TStream& element = FArray.Stream(i);
    element.SetSize(0);
    element.SetPosition(0);
    element.WriteBytes(record.Data());
    Changed();
}

void TProfileDB2::Insert(int i, const TProfileInfo2& profile) {
    const int end = Count();
    if (i < 0 || i > end) CheckPosition(i);
    BeginUpdate();
    try {
        // Appending at the old end and then moving puts the record at i; inside the update the two
        // changes can share one commit.
        Write(end, profile);
        if (i != end) {
            FArray.Move(end, i);
            Changed();
        }
    } catch (...) {
        // Any failure ends the update, committing what was written, before the error is raised
        // again.
        AbandonUpdate();
        throw;
    }
    EndUpdate();
}

void TProfileDB2::DiscardUpdate() noexcept {
    // Also after an EndUpdate whose commit failed: the update has ended, its changes stay behind.
    if (FUpdating > 0 && --FUpdating > 0) return;
    FPending = false;
    try {
        if (FArray.Active()) FArray.Discard();
    } catch (const std::exception&) {
        // The failure that ended the update is the one reported.
    }
}

void TProfileDB2::AbandonUpdate() noexcept {
    try {
        EndUpdate();
    } catch (const std::exception&) {
        // The failure that ended the update is the one reported.
    }
}

bool TProfileDB2::ReadRecord(int i, TProfileInfo2& profile, bool withPictures) {
    CheckPosition(i);
    TStream& element = FArray.Stream(i);
    element.SetPosition(0);
    return profile.Load(element, withPictures);
}

bool TProfileDB2::Read(int i, TProfileInfo2& profile) { return ReadRecord(i, profile, true); }

bool TProfileDB2::ReadHeader(int i, TProfileInfo2& profile) { return ReadRecord(i, profile, false); }

int TProfileDB2::IndexOf(const TProfileInfo2& profile) {
    TProfileInfo2 record;
    for (int i = 0; i < Count(); ++i) {
        ReadHeader(i, record);
        if (record.SameProfile(profile)) return i;
    }
    return -1;
}

void TProfileDB2::Delete(int i) {
    CheckPosition(i);
    FArray.Delete(i);
    Changed();
}

void TProfileDB2::Move(int from, int to) {
    CheckPosition(from);
    CheckPosition(to);
    // Equal positions change nothing and make no commit.
    if (from == to) return;
    FArray.Move(from, to);
    Changed();
}

void TProfileDB2::Clear() {
    FArray.Clear();
    Changed();
}

QString TProfileDB2::SortKey(const QString& value) {
    QString key = value;
    // Only ASCII a to z are upper-cased here; example: "abc" becomes "ABC" before the width and
    // kana conversions.
    for (QChar& c : key)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return HiraganaToKatakana(HalfToFullWidth(key));
}

void TProfileDB2::Sort(int field, bool descending) {
    struct TKeyed {
        QString Key;
        int Position;
    };
    std::vector<TKeyed> items;
    items.reserve(size_t(Count()));
    TProfileInfo2 record;
    // Headers are enough for the key, so pictures are not loaded while sorting.
    for (int i = 0; i < Count(); ++i) {
        ReadHeader(i, record);
        items.push_back({SortKey(record.GetValue(field)), i});
    }
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const int sign = descending ? -1 : 1;
    // The sign flips the collator's result for descending order.
    QuickSort<TKeyed>(items, [&collator, sign](const TKeyed& a, const TKeyed& b) {
        return sign * collator.compare(a.Key, b.Key);
    });
    std::vector<int> order;
    order.reserve(items.size());
    for (const TKeyed& item : items) order.push_back(item.Position);
    // order holds the old positions in their sorted sequence.
    FArray.Reorder(order);
    Changed();
}

QList<int> TProfileDB2::SelectedProfiles() {
    QList<int> selected;
    TProfileInfo2 record;
    for (int i = 0; i < Count(); ++i) {
        ReadHeader(i, record);
        if (!record.GetValue(kMergeMarkField).isEmpty()) selected << i;
    }
    return selected;
}

void TProfileDB2::CopyTo(const QString& fileName) {
    // Committing first makes the file on disk hold every change, a pending batch included, before
    // it is copied.
    FArray.Commit();
    ++FCommits;
    FPending = false;
    QFile source(FFileName);
    if (!source.open(QIODevice::ReadOnly))
        throw EOleSysError(Format(QStringLiteral("ファイル %s を開けません（%s）"), FFileName,
                                  FileFailureReason(source)),
                           stg::kAccessDenied);
    const QByteArray bytes = source.readAll();
    // The copy gets the same owner-only mode as the database.
    WriteFileAtomically(fileName, bytes, kFileMode);
}

} // namespace vellum
