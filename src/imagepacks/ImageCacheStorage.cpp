/*
 * Keeps thumbnails in a compound file as a tree of storages mirroring a file's path, with one
 * stream per image holding a 16-byte header and the picture. The methods that touch the tree or
 * counters take FLock, and the Locked helpers expect it held. Writes change the tree in memory and
 * count pending entries, which CommitLocked appends to the file every 32 entries, on Commit and on
 * destruction; a limit purges entries and saves the whole file anew. LoadGalleryThumbnail tries a
 * folder's read-only Preview.ic, then the process-wide user cache behind GlobalLock, then decodes
 * the image and records it.
 */
#include "imagepacks/ImageCacheStorage.h"

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "imagepacks/Thumbnail.h"
#include "platform/CompoundFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <map>

namespace vellum {
namespace {

// Header layout, little-endian: state at 0 (4 bytes), file size at 4 (4 bytes), time at 8 (8
// bytes).
constexpr int kHeaderSize = 16;
// Commits gather this many entries: each commit rewrites the tables.
constexpr int kCommitEvery = 32;
// Seconds from 1601 to 1970, in file-time ticks.
constexpr int64_t kUnixEpochTicks = 116444736000000000LL;

// 32-bit FNV-1a, feeding each UTF-16 unit as its low byte then its high byte.
uint32_t Fnv1a(const QString& text) {
    uint32_t hash = 2166136261u;
    for (const QChar c : text) {
        const uint16_t unit = c.unicode();
        hash = (hash ^ (unit & 0xFF)) * 16777619u;
        hash = (hash ^ (unit >> 8)) * 16777619u;
    }
    return hash;
}

bool NeedsMangling(const QString& component) {
    if (component.size() > TCompoundNode::kMaxNameLength) return true;
    for (const QChar c : component) {
        if (c == QLatin1Char(':') || c == QLatin1Char('!') || c == QLatin1Char('*') ||
            c == QLatin1Char('?') || c == QLatin1Char('\\') || c == QLatin1Char('/') || c.unicode() < 0x20)
            return true;
        // Names compare without regard to case: only one spelling may keep its own name.
        if (c != c.toLower()) return true;
    }
    return !TCompoundNode::NameProblem(component).isEmpty();
}

int64_t DiskSize(const QString& fileName) {
    const QFileInfo info(fileName);
    return info.exists() ? info.size() : 0;
}

// Deletes streams, deepest storages first, until excess bytes are gone.
void Purge(TCompoundNode& storage, int64_t& excess) {
    std::vector<QString> storages, streams;
    // Names are gathered before anything is removed, so the walk over Children() never sees a
    // child removed under it.
    for (const auto& [key, child] : storage.Children())
        (child->IsStorage() ? storages : streams).push_back(child->Name());
    for (const QString& name : storages) {
        if (excess <= 0) return;
        std::shared_ptr<TCompoundNode> child = storage.Child(name);
        Purge(*child, excess);
        // A storage the recursion emptied is removed too; one still holding entries stays.
        if (child->ChildCount() == 0) storage.RemoveChild(name);
    }
    for (const QString& name : streams) {
        if (excess <= 0) return;
        // Excess falls by the entry's bytes; the file itself shrinks only when it is saved anew
        // afterwards.
        excess -= storage.Child(name)->Data().size();
        storage.RemoveChild(name);
    }
}

std::mutex& GlobalLock() {
    // Function-local statics are created once, on first use, even with several threads.
    static std::mutex lock;
    return lock;
}
std::shared_ptr<TImageCacheStorage>& GlobalCache() {
    static std::shared_ptr<TImageCacheStorage> cache;
    return cache;
}

// Opened folder caches, by file, with the stamp they were read at.
struct TPreviewFile {
    int64_t Time = 0;
    int64_t Size = 0;
    std::shared_ptr<TImageCacheStorage> Storage;
};

std::shared_ptr<TImageCacheStorage> PreviewFile(const QString& fileName) {
    static std::mutex lock;
    static std::map<QString, TPreviewFile> files;
    const QFileInfo info(fileName);
    const int64_t time = info.lastModified().toMSecsSinceEpoch();
    const std::lock_guard guard(lock);
    auto found = files.find(fileName);
    // A stored storage is reused only while both the file's modification time in milliseconds and
    // its size match.
    if (found != files.end() && found->second.Time == time && found->second.Size == info.size())
        return found->second.Storage;
    // Past 16 files the whole map is dropped; storages still held by callers live on through their
    // shared pointers.
    if (files.size() >= 16) files.clear();
    TPreviewFile entry{time, info.size(), nullptr};
    try {
        entry.Storage = TImageCacheStorage::Open(fileName, true);
    } catch (const std::exception&) {
        // Remembered as unreadable until it changes.
    }
    // A failed open is stored with a null storage, so it is not retried until the stamp changes.
    files[fileName] = entry;
    return entry.Storage;
}

} // namespace

QByteArray EncodeCacheEntry(const TImageCacheItem& item) {
    TMemoryStream stream;
    uint8_t header[kHeaderSize];
    qToLittleEndian<uint32_t>(0, header);
    qToLittleEndian<uint32_t>(item.Size, header + 4);
    qToLittleEndian<int64_t>(item.Time, header + 8);
    stream.WriteBuffer(header, kHeaderSize);
    // Without a picture only the header is written.
    if (item.Picture) WritePictureToStream(*item.Picture, stream);
    return stream.Data();
}

bool DecodeCacheEntry(const QByteArray& bytes, TImageCacheItem& item) {
    // Reset first, so the item is empty on false and on a raised error.
    item = {};
    if (bytes.size() < kHeaderSize) throw EReadError(QStringLiteral("サムネイルのデータが短すぎます"));
    const auto* header = reinterpret_cast<const uint8_t*>(bytes.constData());
    const uint32_t state = qFromLittleEndian<uint32_t>(header);
    // Any state but 0 marks an invalid entry.
    if (state != 0) return false;
    item.Size = qFromLittleEndian<uint32_t>(header + 4);
    item.Time = qFromLittleEndian<int64_t>(header + 8);
    TMemoryStream stream(bytes.mid(kHeaderSize));
    auto picture = std::make_shared<TPictureEx>();
    ReadPictureFromStream(*picture, stream);
    if (picture->Empty()) throw EReadError(QStringLiteral("サムネイルの画像が空です"));
    item.Picture = std::move(picture);
    return true;
}

QString CacheEntryName(const QString& component) {
    if (!NeedsMangling(component)) return component;
    // 22 characters of stem, a tilde and eight hex digits make at most 31 characters; "Photos"
    // becomes "Photos~" followed by its hash in upper-case hex.
    QString stem = component.left(22);
    for (QChar& c : stem)
        if (c == QLatin1Char(':') || c == QLatin1Char('!') || c == QLatin1Char('\\') ||
            c == QLatin1Char('/') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    QString name = stem + QStringLiteral("~%1").arg(Fnv1a(component), 8, 16, QLatin1Char('0')).toUpper();
    // Lone surrogates and the like: the hash alone.
    if (!TCompoundNode::NameProblem(name).isEmpty())
        name = QStringLiteral("~%1").arg(Fnv1a(component), 8, 16, QLatin1Char('0')).toUpper();
    return name;
}

QStringList CacheEntryPath(const QString& fileName) {
    QStringList path;
    // "/home/u/../v/Pic.png" becomes "/home/v/Pic.png" and then "home", "v" and a mangled
    // "Pic.png"; a drive such as "C:" holds a colon and is mangled as well.
    const QString absolute = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        path.append(CacheEntryName(part));
    return path;
}

bool CacheFileStamp(const QString& fileName, uint32_t& size, int64_t& time) {
    const QFileInfo info(fileName);
    if (!info.isFile()) return false;
    // The size keeps its low 32 bits.
    size = uint32_t(info.size());
    // Milliseconds times 10000 are 100 ns ticks, and the offset moves the origin from 1970 to
    // 1601: 0 ms becomes 116444736000000000.
    time = info.lastModified().toMSecsSinceEpoch() * 10000 + kUnixEpochTicks;
    return true;
}

TImageCacheStorage::TImageCacheStorage(QString fileName, bool readOnly)
    : FFileName(std::move(fileName)), FReadOnly(readOnly) {}

TImageCacheStorage::~TImageCacheStorage() {
    try {
        Commit();
    } catch (const std::exception&) {
        // A cache that cannot be written loses only thumbnails.
    }
}

std::shared_ptr<TImageCacheStorage> TImageCacheStorage::Open(const QString& fileName, bool readOnly) {
    std::shared_ptr<TImageCacheStorage> storage(new TImageCacheStorage(fileName, readOnly));
    // Read-only storages get no layout, and a read-only open never creates the file.
    if (readOnly || QFileInfo::exists(fileName)) {
        storage->FTree = LoadCompoundFile(fileName, readOnly ? nullptr : &storage->FLayout);
    } else {
        storage->FTree = TCompoundNode::NewRoot();
        SaveCompoundFile(*storage->FTree, fileName, -1, &storage->FLayout);
    }
    // Pending bytes are added to this size for limit checks.
    storage->FCommittedSize = DiskSize(fileName);
    return storage;
}

bool TImageCacheStorage::ReadEntry(const QStringList& path, TImageCacheItem& item) {
    const std::lock_guard guard(FLock);
    item = {};
    if (path.isEmpty()) return false;
    std::shared_ptr<TCompoundNode> parent = FTree;
    for (int i = 0; i + 1 < path.size(); ++i) {
        parent = parent->Child(path[i]);
        if (!parent || !parent->IsStorage()) return false;
    }
    std::shared_ptr<TCompoundNode> node = parent->Child(path.back());
    if (!node || !node->IsStream()) return false;
    try {
        return DecodeCacheEntry(node->Data(), item);
    } catch (const std::exception&) {
        // The damaged stream leaves the tree and counts as a change, so the next commit drops it
        // from the file; read-only caches keep it.
        if (!FReadOnly) {
            parent->RemoveChild(path.back());
            ++FPending;
        }
        throw;
    }
}

bool TImageCacheStorage::ReadCurrent(const QString& fileName, TPictureEx& thumbnail) {
    uint32_t size = 0;
    int64_t time = 0;
    if (!CacheFileStamp(fileName, size, time)) return false;
    TImageCacheItem item;
    if (!ReadEntry(CacheEntryPath(fileName), item)) return false;
    // An entry is current only when both the recorded size and time equal the file's; otherwise
    // the caller rebuilds the thumbnail.
    if (item.Size != size || item.Time != time) return false;
    thumbnail.Assign(*item.Picture);
    return true;
}

bool TImageCacheStorage::WriteEntry(const QStringList& path, const TImageCacheItem& item) {
    const std::lock_guard guard(FLock);
    if (FReadOnly || path.isEmpty()) return false;
    // A limit of 0 refuses every write; a positive limit in megabytes (50 is 52428800 bytes)
    // refuses once committed plus pending bytes reach it, checked before this entry is added.
    if (FLimit == 0 || (FLimit > 0 && FileSizeLocked() >= (FLimit << 20))) return false;
    const QByteArray bytes = EncodeCacheEntry(item);
    std::shared_ptr<TCompoundNode> parent = FTree;
    for (int i = 0; i + 1 < path.size(); ++i) {
        std::shared_ptr<TCompoundNode> child = parent->Child(path[i]);
        // A stream where a storage is needed is replaced, and a storage where the stream goes
        // below, so the path always ends as storages then one stream.
        if (child && !child->IsStorage()) {
            parent->RemoveChild(path[i]);
            child = nullptr;
        }
        if (!child) child = parent->AddChild(TCompoundNode::TKind::Storage, path[i]);
        parent = child;
    }
    std::shared_ptr<TCompoundNode> node = parent->Child(path.back());
    if (node && !node->IsStream()) {
        parent->RemoveChild(path.back());
        node = nullptr;
    }
    if (!node) node = parent->AddChild(TCompoundNode::TKind::Stream, path.back());
    node->Data() = bytes;
    ++FPending;
    FPendingBytes += bytes.size();
    // The 32nd pending entry triggers the commit while the lock is still held.
    if (FPending >= kCommitEvery) CommitLocked();
    return true;
}

bool TImageCacheStorage::WriteCurrent(const QString& fileName, const TPictureEx& thumbnail) {
    TImageCacheItem item;
    if (!CacheFileStamp(fileName, item.Size, item.Time)) return false;
    item.Picture = std::make_shared<TPictureEx>();
    item.Picture->Assign(thumbnail);
    return WriteEntry(CacheEntryPath(fileName), item);
}

bool TImageCacheStorage::Contains(const QStringList& path) const {
    const std::lock_guard guard(FLock);
    std::shared_ptr<TCompoundNode> node = FTree;
    for (const QString& name : path) {
        // An empty path ends at the root, a storage, and gives false.
        if (!node->IsStorage()) return false;
        node = node->Child(name);
        if (!node) return false;
    }
    return node->IsStream();
}

int TImageCacheStorage::EntryCount() const {
    const std::lock_guard guard(FLock);
    int count = 0;
    // An explicit stack walks the tree without recursion; every stream counts as one entry.
    std::vector<const TCompoundNode*> pending{FTree.get()};
    while (!pending.empty()) {
        const TCompoundNode* node = pending.back();
        pending.pop_back();
        for (const auto& [key, child] : node->Children()) {
            if (child->IsStream())
                ++count;
            else
                pending.push_back(child.get());
        }
    }
    return count;
}

QList<QStringList> TImageCacheStorage::EntryPaths() const {
    const std::lock_guard guard(FLock);
    QList<QStringList> paths;
    // The order follows the stack, not the names.
    std::vector<std::pair<const TCompoundNode*, QStringList>> pending{{FTree.get(), {}}};
    while (!pending.empty()) {
        auto [node, path] = std::move(pending.back());
        pending.pop_back();
        for (const auto& [key, child] : node->Children()) {
            QStringList childPath = path;
            childPath.append(child->Name());
            if (child->IsStream())
                paths.append(childPath);
            else
                pending.emplace_back(child.get(), std::move(childPath));
        }
    }
    return paths;
}

void TImageCacheStorage::SetLimit(int64_t megabytes) {
    const std::lock_guard guard(FLock);
    // Any negative value means unlimited.
    FLimit = megabytes < 0 ? kUnlimited : megabytes;
    ApplyLimitLocked();
}

void TImageCacheStorage::ApplyLimitLocked() {
    // With a limit of 0 the excess is the whole file size, so every entry is purged.
    if (FReadOnly || FLimit < 0) return;
    const int64_t limit = FLimit << 20;
    int64_t excess = FileSizeLocked() - limit;
    if (excess <= 0) return;
    Purge(*FTree, excess);
    // Written anew: the deleted entries' sectors go with the old file.
    SaveCompoundFile(*FTree, FFileName, -1, &FLayout);
    // The full save holds the pending entries, so nothing is left to commit.
    FPending = 0;
    FPendingBytes = 0;
    FCommittedSize = DiskSize(FFileName);
}

int64_t TImageCacheStorage::FileSizeLocked() const { return FCommittedSize + FPendingBytes; }

int64_t TImageCacheStorage::FileSize() const {
    const std::lock_guard guard(FLock);
    return FileSizeLocked();
}

void TImageCacheStorage::Commit() {
    const std::lock_guard guard(FLock);
    CommitLocked();
}

void TImageCacheStorage::CommitLocked() {
    if (FReadOnly || FPending == 0) return;
    // When the append cannot be done the whole file is saved.
    if (!AppendCompoundFile(*FTree, FFileName, FLayout)) SaveCompoundFile(*FTree, FFileName, -1, &FLayout);
    FPending = 0;
    FPendingBytes = 0;
    FCommittedSize = DiskSize(FFileName);
}

void TImageCacheStorage::Clear() {
    const std::lock_guard guard(FLock);
    if (FReadOnly) return;
    FTree = TCompoundNode::NewRoot();
    FLayout = {};
    // The old file is deleted before a fresh empty one is written.
    QFile::remove(FFileName);
    SaveCompoundFile(*FTree, FFileName, -1, &FLayout);
    FPending = 0;
    FPendingBytes = 0;
    FCommittedSize = DiskSize(FFileName);
}

std::shared_ptr<TImageCacheStorage> UserImageCache() {
    const std::lock_guard guard(GlobalLock());
    return GlobalCache();
}

void OpenUserImageCache(const QString& fileName, int64_t limit) {
    std::shared_ptr<TImageCacheStorage> cache;
    try {
        cache = TImageCacheStorage::Open(fileName);
    } catch (const ECompoundFile&) {
        // Damaged: started again empty.
        if (!QFile::remove(fileName)) throw;
        cache = TImageCacheStorage::Open(fileName);
    }
    // The limit is applied before the cache is published, so UserImageCache never returns it
    // before the purge.
    cache->SetLimit(limit);
    const std::lock_guard guard(GlobalLock());
    // A previous cache is released here; it commits when its last holder lets go.
    GlobalCache() = std::move(cache);
}

void CloseUserImageCache() {
    std::shared_ptr<TImageCacheStorage> cache;
    {
        const std::lock_guard guard(GlobalLock());
        // Taken out under the lock and committed outside it, so the file write does not block
        // UserImageCache; threads still holding the pointer keep it alive.
        cache = std::move(GlobalCache());
    }
    if (cache) cache->Commit();
}

void ResetUserImageCache() {
    if (std::shared_ptr<TImageCacheStorage> cache = UserImageCache()) cache->Clear();
}

void LoadGalleryThumbnail(const QString& fileName, TPictureEx& picture) {
    const QFileInfo info(fileName);
    // The folder's Preview.ic is keyed by bare file name and carries no stamp check.
    const QString preview = info.dir().filePath(QStringLiteral("Preview.ic"));
    if (QFileInfo::exists(preview)) {
        try {
            TImageCacheItem item;
            if (std::shared_ptr<TImageCacheStorage> folder = PreviewFile(preview);
                folder && folder->ReadEntry({CacheEntryName(info.fileName())}, item) && item.Picture &&
                !item.Picture->Empty()) {
                picture.Assign(*item.Picture);
                return;
            }
        } catch (const std::exception&) {
            // A folder's cache is only a shortcut.
        }
    }
    const std::shared_ptr<TImageCacheStorage> cache = UserImageCache();
    if (cache) {
        try {
            if (cache->ReadCurrent(fileName, picture)) return;
        } catch (const std::exception&) {
            // The damaged entry is gone; the file is decoded again.
        }
    }
    uint32_t size = 0;
    int64_t time = 0;
    // The stamp is taken before decoding, so a file rewritten meanwhile is recorded with its older
    // stamp and decoded again next time.
    const bool stamped = CacheFileStamp(fileName, size, time);
    TPictureEx original;
    // Errors raised while reading or thumbnailing the image are not caught here.
    original.LoadFromFile(fileName);
    MakeThumbnail(original, picture);
    if (!cache || !stamped) return;
    try {
        TImageCacheItem item{size, time, std::make_shared<TPictureEx>()};
        item.Picture->Assign(picture);
        // A false result, as at the limit, is ignored.
        cache->WriteEntry(CacheEntryPath(fileName), item);
    } catch (const std::exception&) {
        // Not recorded: made again next time.
    }
}

} // namespace vellum
