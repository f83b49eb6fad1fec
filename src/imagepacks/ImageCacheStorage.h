#pragma once
// The thumbnail caches: the user's "ImageCache.ic", keyed by the image file's
// full path, and the "Preview.ic" a library folder may carry, keyed by bare
// file names. One compound file, one storage per folder of the path and one
// stream per file: state (0 valid), the file's size, its last-write time and
// the thumbnail picture. Safe to use from several threads.

#include "imaging/PictureEx.h"
#include "platform/CompoundLayout.h"
#include "platform/CompoundNode.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>

namespace vellum {

struct TImageCacheItem {
    uint32_t Size = 0;
    // 100-nanosecond ticks since 1601, as the other system counts file times.
    int64_t Time = 0;
    std::shared_ptr<TPictureEx> Picture;
};

// The entry's bytes, and back; reading raises on anything malformed.
QByteArray EncodeCacheEntry(const TImageCacheItem& item);
// False for an entry marked invalid (the item is then empty).
bool DecodeCacheEntry(const QByteArray& bytes, TImageCacheItem& item);

// The element names a path is kept under: one per path component, each a
// valid compound-file name, different paths giving different names. A
// component too long, not of lower case or holding a character names may not
// hold is shortened and given a hash of the original.
QStringList CacheEntryPath(const QString& fileName);
QString CacheEntryName(const QString& component);

// The file's size and last-write time as an entry records them; false when it does not exist.
bool CacheFileStamp(const QString& fileName, uint32_t& size, int64_t& time);

class TImageCacheStorage {
public:
    static constexpr int64_t kUnlimited = -1;

    // Opens the file, creating it when absent; read-only opens only.
    // Raises EOleSysError (or ECompoundFile for a damaged file).
    static std::shared_ptr<TImageCacheStorage> Open(const QString& fileName, bool readOnly = false);
    ~TImageCacheStorage();
    TImageCacheStorage(const TImageCacheStorage&) = delete;
    TImageCacheStorage& operator=(const TImageCacheStorage&) = delete;

    const QString& FileName() const { return FFileName; }
    bool ReadOnly() const { return FReadOnly; }

    // The entry under those element names; false when there is none or it is
    // marked invalid. A damaged entry is deleted and the error raised.
    bool ReadEntry(const QStringList& path, TImageCacheItem& item);
    // The thumbnail of a file when the entry is current (same size and time).
    bool ReadCurrent(const QString& fileName, TPictureEx& thumbnail);
    // Writes the entry unless the cache is at its limit (false then).
    bool WriteEntry(const QStringList& path, const TImageCacheItem& item);
    // Records the thumbnail of a file with its stamp.
    bool WriteCurrent(const QString& fileName, const TPictureEx& thumbnail);
    bool Contains(const QStringList& path) const;
    int EntryCount() const;
    // The element names of every entry.
    QList<QStringList> EntryPaths() const;

    // Megabytes, kUnlimited or 0 (nothing written). Applying it deletes entries
    // until the file fits, then writes the file anew without the gaps.
    void SetLimit(int64_t megabytes);
    int64_t Limit() const { return FLimit; }
    // The bytes the file takes, with what is not committed yet.
    int64_t FileSize() const;

    // Puts what changed into the file; a kill at any moment leaves a readable file.
    void Commit();
    // Empties the cache and its file.
    void Clear();

private:
    TImageCacheStorage(QString fileName, bool readOnly);
    void CommitLocked();
    void ApplyLimitLocked();
    int64_t FileSizeLocked() const;

    mutable std::mutex FLock;
    QString FFileName;
    bool FReadOnly;
    std::shared_ptr<TCompoundNode> FTree;
    TCompoundLayout FLayout;
    int64_t FLimit = kUnlimited;
    int64_t FCommittedSize = 0;
    int64_t FPendingBytes = 0;
    int FPending = 0;
};

// The user's cache the start-up opened; null when there is none.
std::shared_ptr<TImageCacheStorage> UserImageCache();
// Opens the user's cache with its limit (see TImageCacheStorage::SetLimit).
// A damaged file is replaced by an empty one: it holds nothing that cannot be
// made again. Raises when the file cannot be opened or created.
void OpenUserImageCache(const QString& fileName, int64_t limit);
void CloseUserImageCache();
// Empties the user's cache: closes it, deletes the file and creates an empty one.
void ResetUserImageCache();

// A thumbnail for an image file, from the folder's "Preview.ic", else a
// current entry of the user's cache, else decoded, made and recorded.
// The file-load handler of the galleries; safe on any thread.
void LoadGalleryThumbnail(const QString& fileName, TPictureEx& picture);

} // namespace vellum
