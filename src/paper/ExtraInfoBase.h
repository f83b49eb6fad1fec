#pragma once
// A named collection of per-paper extra information in one storage of the
// catalogue, the storage having the collection's name. Records are keyed by
// their PaperName; an empty record is never stored.

#include "paper/ExtraPaperInfo.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace vellum {

class TDocStorage;

class TExtraInfoBase {
public:
    explicit TExtraInfoBase(const QString& name) : FName(name) {}
    virtual ~TExtraInfoBase() = default;
    TExtraInfoBase(const TExtraInfoBase&) = delete;
    TExtraInfoBase& operator=(const TExtraInfoBase&) = delete;

    const QString& Name() const { return FName; }

    // Opens (creating it when missing) the storage of this name under root,
    // which outlives the attachment, and lists its elements.
    virtual void Attach(TDocStorage& root) = 0;
    virtual void Delete(const QString& paperName) = 0;
    // Replaces the paper's record; an empty record only removes the old one.
    virtual void Store(const TExtraPaperInfo& info) = 0;
    // A record of the paper the caller owns; none when it has none.
    virtual std::unique_ptr<TExtraPaperInfo> Find(const QString& paperName) const = 0;
    // The record of element index, read anew; the caller owns it.
    virtual std::unique_ptr<TExtraPaperInfo> GetAt(int index) const = 0;
    virtual int Count() const = 0;
    // Reads the key of every record, so that a damaged or doubled one fails
    // here rather than in the middle of a change.
    virtual void Verify() const = 0;

protected:
    void SetRoot(TDocStorage* root) { FRoot = root; }
    // The storage of this name under the root; raises EPaperError when not attached.
    std::unique_ptr<TDocStorage> OpenStorage() const;
    // The names of the streams (or of the storages) of this base's storage
    // under root, created when missing, in ascending order.
    QStringList ElementNames(TDocStorage& root, bool storages) const;
    // Raises EListError unless 0 <= index < Count().
    void CheckIndex(int index) const;
    // A record read from the component stream at path; another class raises EConvertError.
    static std::unique_ptr<TExtraPaperInfo> ReadInfo(TDocStorage& storage, const QString& path);
    // "$" + 8 hex digits of the largest serial among names + 1, or of 1.
    static QString NextSerialName(const QStringList& names);

private:
    QString FName;
    TDocStorage* FRoot = nullptr;
};

} // namespace vellum
