#include "paper/ExInfoBase.h"

#include "base/Exceptions.h"
#include "base/Filer.h"
#include "base/Format.h"
#include "base/StringList.h"
#include "core/DocStorage.h"
#include "core/DocStream.h"
#include "paper/Papers.h"

#include <algorithm>

namespace vellum {

TExInfoBase::~TExInfoBase() = default;

void TExInfoBase::Attach(TDocStorage& root) {
    TDocStorage storage(root, true, FName);
    TStringList names;
    storage.GetStreamNames(names);
    QStringList sorted = names.Items();
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    std::vector<TItem> items;
    for (const QString& name : sorted) {
        TDocStream stream(storage, 0, name);
        std::unique_ptr<TComponent> component(ReadComponent(stream));
        std::unique_ptr<TExtraPaperInfo> info = TakeAs<TExtraPaperInfo>(component);
        if (!info) throw EConvertError(QStringLiteral("無効なクラス型キャストです"));
        const bool twice = std::any_of(items.begin(), items.end(), [&](const TItem& item) {
            return item.Info->PaperName() == info->PaperName();
        });
        if (twice) throw EPaperError(Format(QStringLiteral("用紙情報更新エラー(%s)"), info->PaperName()));
        items.push_back({name, std::move(info)});
    }
    FRoot = &root;
    FItems = std::move(items);
}

int TExInfoBase::IndexOf(const QString& paperName) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Info->PaperName() == paperName) return int(i);
    return -1;
}

QString TExInfoBase::NewStreamName() const {
    uint32_t last = 0;
    for (const TItem& item : FItems)
        if (auto serial = TPapers::ParseSerialName(item.StreamName)) last = std::max(last, *serial);
    if (last == UINT32_MAX) throw EPaperError(TPapers::NoSerialLeftMessage());
    return TPapers::SerialName(last + 1);
}

void TExInfoBase::Delete(const QString& paperName) {
    const int index = IndexOf(paperName);
    if (index < 0 || !FRoot) return;
    TDocStorage(*FRoot, true, FName).DeleteElement(FItems[size_t(index)].StreamName);
    FItems.erase(FItems.begin() + index);
}

void TExInfoBase::Store(const TExtraPaperInfo& info) {
    if (!FRoot) throw EPaperError(TPapers::NotOpenMessage());
    Delete(info.PaperName());
    if (info.IsEmpty()) return;
    const QString name = NewStreamName();
    {
        TDocStorage storage(*FRoot, true, FName);
        TDocStream stream(storage, kModeCreate, name);
        WriteComponent(stream, info);
    }
    FItems.push_back({name, info.Clone()});
}

std::unique_ptr<TExtraPaperInfo> TExInfoBase::Find(const QString& paperName) const {
    if (paperName.isEmpty()) return nullptr;
    const int index = IndexOf(paperName);
    return index < 0 ? nullptr : FItems[size_t(index)].Info->Clone();
}

} // namespace vellum
