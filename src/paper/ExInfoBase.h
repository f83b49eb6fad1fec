#pragma once
// Extra information kept as one component stream per paper, named "$" + 8
// hexadecimal digits. Records are read lazily: the first CachedCount()
// stream names of the list are in a cache keyed by paper name, and a lookup
// of a paper not yet cached reads further streams until it meets the paper.

#include "paper/ExtraInfoBase.h"

#include <QStringList>

#include <map>

namespace vellum {

class TExInfoBase : public TExtraInfoBase {
public:
    explicit TExInfoBase(const QString& name) : TExtraInfoBase(name) {}
    ~TExInfoBase() override;

    void Attach(TDocStorage& root) override;
    void Delete(const QString& paperName) override;
    void Store(const TExtraPaperInfo& info) override;
    std::unique_ptr<TExtraPaperInfo> Find(const QString& paperName) const override;
    std::unique_ptr<TExtraPaperInfo> GetAt(int index) const override;
    int Count() const override { return int(FNames.size()); }
    void Verify() const override;

    // The stream of the paper's record, empty when it has none. Two records
    // of one paper met while reading raise EPaperError "用紙情報更新エラー(%s)";
    // a stream that cannot be read raises its reading error and stays unread.
    QString FindStreamName(const QString& paperName) const;
    // "$" + 8 hex digits of the largest serial in use + 1 (1 when none).
    QString NewStreamName() const;
    // The stream names, read ones first.
    const QStringList& StreamNames() const { return FNames; }
    int CachedCount() const { return FCached; }

private:
    struct TCacheEntry {
        QString StreamName;
        std::unique_ptr<TExtraPaperInfo> Info;
    };
    // Reads the next stream not yet cached into the cache; its paper name.
    QString CacheNext(TDocStorage& storage) const;

    // The cache is filled by lookups, which are const for the callers.
    mutable QStringList FNames;
    mutable int FCached = 0;
    mutable std::map<QString, TCacheEntry> FCache;
};

} // namespace vellum
