/*
 * Stores each image paper as its own sub-storage, which holds the record stream and the paper's
 * designs. Attach only lists the sub-storage names. Every lookup walks that list and reads each
 * storage's record until the paper name matches, so Find, Delete and Store cost one read per
 * storage before the match. Store removes any old storage of the paper and then writes a fresh one
 * under the next serial name.
 */
#include "paper/ImageInfoBase.h"

#include "base/Exceptions.h"
#include "base/Filer.h"
#include "core/DocStorage.h"
#include "core/DocStream.h"
#include "paper/ImagePaperInfo.h"

namespace vellum {

namespace {

// A function-local static is built on first use, so it does not depend on the order in which other
// files' globals are initialised.
const QString& ImageInfo() {
    static const QString name = TImagePaperInfo::ImageInfoStreamName();
    return name;
}

} // namespace

TImageInfoBase::~TImageInfoBase() = default;

void TImageInfoBase::Attach(TDocStorage& root) {
    FNames = ElementNames(root, true);
    SetRoot(&root);
}

std::unique_ptr<TImagePaperInfo> TImageInfoBase::Read(TDocStorage& storage, const QString& name,
                                                      bool designs) const {
    // Opened without the create flag, so reading does not add storages.
    TDocStorage child(storage, false, name);
    std::unique_ptr<TExtraPaperInfo> info = ReadInfo(child, ImageInfo());
    std::unique_ptr<TImagePaperInfo> image = TakeAs<TImagePaperInfo>(info);
    if (!image) throw EConvertError(QStringLiteral("無効なクラス型キャストです"));
    // Designs are loaded only when asked; name lookups skip them and read the record alone.
    if (designs) image->LoadDesigns(child);
    return image;
}

QString TImageInfoBase::FindStorageName(const QString& paperName) const {
    if (FNames.isEmpty()) return {};
    const auto storage = OpenStorage();
    for (const QString& name : FNames) {
        // A storage without a record stream is passed over instead of raising a read error.
        if (!storage->StreamExists(name + u'\\' + ImageInfo())) continue;
        if (Read(*storage, name, false)->PaperName() == paperName) return name;
    }
    return {};
}

void TImageInfoBase::Verify() const {
    const auto storage = OpenStorage();
    for (const QString& name : FNames)
        if (storage->StreamExists(name + u'\\' + ImageInfo())) Read(*storage, name, false);
}

void TImageInfoBase::Delete(const QString& paperName) {
    const QString name = FindStorageName(paperName);
    if (name.isEmpty()) return;
    OpenStorage()->DeleteElement(name);
    FNames.removeAll(name);
}

void TImageInfoBase::Store(const TExtraPaperInfo& info) {
    const auto* image = dynamic_cast<const TImagePaperInfo*>(&info);
    // The kind is checked before the old record is deleted, so a record of the wrong kind changes
    // nothing.
    if (!image) throw EConvertError(QStringLiteral("無効なクラス型キャストです"));
    Delete(info.PaperName());
    if (info.IsEmpty()) return;
    // One past the largest serial among the listed storages, e.g. "$00000004" when 1 to 3 are in
    // use.
    const QString name = NextSerialName(FNames);
    const auto storage = OpenStorage();
    try {
        TDocStorage child(*storage, true, name);
        {
            TDocStream stream(child, kModeCreate, ImageInfo());
            WriteComponent(stream, *image);
        }
        image->SaveDesigns(child);
    } catch (...) {
        // No half-written entry stays behind.
        storage->DeleteElement(name);
        throw;
    }
    // Appended only after every write has succeeded, so the list never names a storage that was
    // rolled back.
    FNames.append(name);
}

std::unique_ptr<TExtraPaperInfo> TImageInfoBase::Find(const QString& paperName) const {
    if (paperName.isEmpty()) return nullptr;
    const QString name = FindStorageName(paperName);
    if (name.isEmpty()) return nullptr;
    return Read(*OpenStorage(), name, true);
}

std::unique_ptr<TExtraPaperInfo> TImageInfoBase::GetAt(int index) const {
    CheckIndex(index);
    return Read(*OpenStorage(), FNames[index], true);
}

} // namespace vellum
