/*
 * Keeps one component stream per paper record and reads the records lazily. Attach lists the
 * stream names and empties the cache. A lookup of a paper not yet cached reads forward through the
 * list, caching every record it passes, until it meets that paper. The first FCached names are
 * always exactly the streams held in FCache, and Delete and Store change FNames and FCached
 * together so this stays true. Verify reads the rest, so doubled or unreadable records fail early.
 */
#include "paper/ExInfoBase.h"

#include "base/Exceptions.h"
#include "base/Filer.h"
#include "base/Format.h"
#include "core/DocStorage.h"
#include "core/DocStream.h"
#include "paper/Papers.h"

namespace vellum {

TExInfoBase::~TExInfoBase() = default;

void TExInfoBase::Attach(TDocStorage& root) {
    FNames = ElementNames(root, false);
    FCached = 0;
    FCache.clear();
    SetRoot(&root);
}

QString TExInfoBase::CacheNext(TDocStorage& storage) const {
    const QString name = FNames[FCached];
    std::unique_ptr<TExtraPaperInfo> info = ReadInfo(storage, name);
    const QString key = info->PaperName();
    // The duplicate check comes before FCached moves, so a doubled record leaves its stream unread
    // and fails again on the next lookup.
    if (FCache.count(key)) throw EPaperError(Format(QStringLiteral("用紙情報更新エラー(%s)"), key));
    FCache.emplace(key, TCacheEntry{name, std::move(info)});
    ++FCached;
    return key;
}

QString TExInfoBase::FindStreamName(const QString& paperName) const {
    if (auto it = FCache.find(paperName); it != FCache.end()) return it->second.StreamName;
    // Every stream is already cached and the paper was not among them, so no storage is opened.
    if (FCached >= FNames.size()) return {};
    const auto storage = OpenStorage();
    while (FCached < FNames.size())
        if (CacheNext(*storage) == paperName) return FCache.at(paperName).StreamName;
    return {};
}

void TExInfoBase::Verify() const {
    if (FCached >= FNames.size()) return;
    const auto storage = OpenStorage();
    while (FCached < FNames.size()) CacheNext(*storage);
}

QString TExInfoBase::NewStreamName() const { return NextSerialName(FNames); }

void TExInfoBase::Delete(const QString& paperName) {
    const QString name = FindStreamName(paperName);
    if (name.isEmpty()) return;
    OpenStorage()->DeleteElement(name);
    // FindStreamName returns only cached streams, so this one lies within the cached prefix and
    // the count drops by one to keep the prefix intact.
    const int at = int(FNames.indexOf(name));
    FNames.removeAt(at);
    if (at < FCached) --FCached;
    FCache.erase(paperName);
}

void TExInfoBase::Store(const TExtraPaperInfo& info) {
    Delete(info.PaperName());
    if (info.IsEmpty()) return;
    // Taken from all names, read or not, so the new stream never reuses the name of an unread one.
    const QString name = NewStreamName();
    // The cache keeps its own clone, so the caller can change its record afterwards without
    // touching the cache.
    std::unique_ptr<TExtraPaperInfo> kept = info.Clone();
    {
        const auto storage = OpenStorage();
        TDocStream stream(*storage, kModeCreate, name);
        WriteComponent(stream, info);
    }
    // Right after the cached names, so the cache stays a prefix of the list.
    FNames.insert(FCached, name);
    ++FCached;
    FCache.insert_or_assign(info.PaperName(), TCacheEntry{name, std::move(kept)});
}

std::unique_ptr<TExtraPaperInfo> TExInfoBase::Find(const QString& paperName) const {
    if (paperName.isEmpty() || FindStreamName(paperName).isEmpty()) return nullptr;
    // Returns a clone, so callers cannot change the cached record.
    return FCache.at(paperName).Info->Clone();
}

std::unique_ptr<TExtraPaperInfo> TExInfoBase::GetAt(int index) const {
    CheckIndex(index);
    return ReadInfo(*OpenStorage(), FNames[index]);
}

} // namespace vellum
