#pragma once
// A named collection of per-paper extra information in one storage of the
// catalogue: one component stream per paper, named "$" + 8 hexadecimal
// digits, tied to its paper by the record's PaperName.

#include "paper/ExtraPaperInfo.h"

#include <QString>

#include <memory>
#include <vector>

namespace vellum {

class TDocStorage;

class TExInfoBase {
public:
    explicit TExInfoBase(const QString& name) : FName(name) {}
    virtual ~TExInfoBase();
    TExInfoBase(const TExInfoBase&) = delete;
    TExInfoBase& operator=(const TExInfoBase&) = delete;

    const QString& Name() const { return FName; }
    // Reads every record of the storage of this name under root (created when
    // missing; root outlives the attachment); two records of one paper raise
    // EPaperError "用紙情報更新エラー(%s)".
    virtual void Attach(TDocStorage& root);
    virtual void Delete(const QString& paperName);
    // Replaces the paper's record; an empty record only removes the old one.
    virtual void Store(const TExtraPaperInfo& info);
    // A copy of the paper's record, none when it has none.
    virtual std::unique_ptr<TExtraPaperInfo> Find(const QString& paperName) const;
    virtual int Count() const { return int(FItems.size()); }

private:
    struct TItem {
        QString StreamName;
        std::unique_ptr<TExtraPaperInfo> Info;
    };
    int IndexOf(const QString& paperName) const;
    QString NewStreamName() const;

    QString FName;
    TDocStorage* FRoot = nullptr;
    std::vector<TItem> FItems;
};

} // namespace vellum
