#pragma once
// Image papers in the catalogue: one storage per paper, named "$" + 8
// hexadecimal digits, holding the record as the stream "ImageInfo" beside
// its design streams. Nothing is cached: a lookup reads the records.

#include "paper/ExtraInfoBase.h"

namespace vellum {

class TImagePaperInfo;

class TImageInfoBase : public TExtraInfoBase {
public:
    explicit TImageInfoBase(const QString& name) : TExtraInfoBase(name) {}
    ~TImageInfoBase() override;

    void Attach(TDocStorage& root) override;
    void Delete(const QString& paperName) override;
    // Records of any other kind than TImagePaperInfo raise EConvertError.
    void Store(const TExtraPaperInfo& info) override;
    // With its designs.
    std::unique_ptr<TExtraPaperInfo> Find(const QString& paperName) const override;
    std::unique_ptr<TExtraPaperInfo> GetAt(int index) const override;
    int Count() const override { return int(FNames.size()); }
    void Verify() const override;

    // The first storage whose record names the paper; empty when none.
    // Storages without a record are passed over.
    QString FindStorageName(const QString& paperName) const;
    const QStringList& StorageNames() const { return FNames; }

private:
    std::unique_ptr<TImagePaperInfo> Read(TDocStorage& storage, const QString& name, bool designs) const;

    QStringList FNames;
};

} // namespace vellum
