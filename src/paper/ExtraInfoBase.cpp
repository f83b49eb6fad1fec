/*
 * Shared helpers for the extra-record collections: opening the collection's storage under the
 * attached root, listing and sorting its elements, checking indexes, reading one record from a
 * component stream, and choosing the next free serial name.
 */
#include "paper/ExtraInfoBase.h"

#include "base/Exceptions.h"
#include "base/Filer.h"
#include "base/Format.h"
#include "base/StringList.h"
#include "core/DocStorage.h"
#include "core/DocStream.h"
#include "paper/Papers.h"

#include <algorithm>

namespace vellum {

std::unique_ptr<TDocStorage> TExtraInfoBase::OpenStorage() const {
    if (!FRoot) throw EPaperError(TPapers::NotOpenMessage());
    // Passes the same create flag as ElementNames, so a missing collection storage is made rather
    // than failing.
    return std::make_unique<TDocStorage>(*FRoot, true, FName);
}

QStringList TExtraInfoBase::ElementNames(TDocStorage& root, bool storages) const {
    TDocStorage storage(root, true, FName);
    TStringList names;
    if (storages)
        storage.GetStorageNames(names);
    else
        storage.GetStreamNames(names);
    // Sorted ignoring case. For fixed-length serial names this is numeric order, so "$00000009"
    // comes before "$00000010".
    QStringList sorted = names.Items();
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return sorted;
}

void TExtraInfoBase::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(Format(QStringLiteral("リストのインデックスが範囲を超えています (%d)"), index));
}

std::unique_ptr<TExtraPaperInfo> TExtraInfoBase::ReadInfo(TDocStorage& storage, const QString& path) {
    TDocStream stream(storage, 0, path);
    std::unique_ptr<TComponent> component(ReadComponent(stream));
    std::unique_ptr<TExtraPaperInfo> info = TakeAs<TExtraPaperInfo>(component);
    if (!info) throw EConvertError(QStringLiteral("無効なクラス型キャストです"));
    return info;
}

QString TExtraInfoBase::NextSerialName(const QStringList& names) {
    uint32_t last = 0;
    for (const QString& name : names)
        if (auto serial = TPapers::ParseSerialName(name)) last = std::max(last, *serial);
    // Checked before adding, so the serial cannot wrap round to 0 and reuse a name.
    if (last == UINT32_MAX) throw EPaperError(TPapers::NoSerialLeftMessage());
    return TPapers::SerialName(last + 1);
}

} // namespace vellum
