/*
 * Open loads the whole catalogue into a temporary storage, reads every paper, merges each paper's
 * purposes with the catalogue's, and holds the papers in FItems in stream-name order. Each change
 * goes to that storage at once. Close writes the storage back to the file only when it was
 * modified and the catalogue was not opened read only. Store and Reorder take new stream names
 * above the highest serial in use and then re-sort FItems, so item order follows the serial names.
 * The changing methods raise EPaperError through CheckOpen while the catalogue is closed.
 */
#include "paper/Papers.h"

#include "base/Exceptions.h"
#include "base/Filer.h"
#include "base/Format.h"
#include "base/StringList.h"
#include "core/DocStorage.h"
#include "core/DocStream.h"

#include <QFileInfo>

#include <algorithm>
#include <set>

namespace vellum {
namespace {

const QString kPapers = QStringLiteral("Papers");
const QString kPurposeList = QStringLiteral("PurposeList\\PurposeList");
constexpr int kModeRead = 0;

} // namespace

TPapers::TPapers() = default;

TPapers::~TPapers() {
    try {
        Close();
    } catch (const Exception&) {
        // Callers that care about a failed save call Close themselves.
    }
}

// Serial 16 gives "$00000010"; the value is widened to 64 bits so serials above INT32_MAX stay
// positive.
QString TPapers::SerialName(uint32_t serial) { return Format(QStringLiteral("$%.8x"), int64_t(serial)); }

std::optional<uint32_t> TPapers::ParseSerialName(const QString& name) {
    // Takes exactly nine characters with a leading "$". Both "$0000001f" and "$0000001F" give 31,
    // while "$1f" or any non-hex character gives none. Eight hex digits cannot overflow uint32_t.
    if (name.size() != 9 || name[0] != u'$') return std::nullopt;
    uint32_t value = 0;
    for (int i = 1; i < 9; ++i) {
        const char16_t c = name[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else
            return std::nullopt;
        value = value * 16 + uint32_t(digit);
    }
    return value;
}

QString TPapers::PaperPath(const QString& streamName) { return kPapers + u'\\' + streamName; }

void TPapers::Open(const QString& fileName, bool readOnly) {
    // Closing first saves any catalogue that is already open.
    Close();
    // Everything is built in locals and moved into the members only at the end, so a failing read
    // leaves the catalogue closed rather than half loaded.
    auto storage = std::make_unique<TTemporaryStorage>();
    if (QFileInfo::exists(fileName)) storage->LoadFromFile(fileName);
    TPurposeList purposes;
    if (storage->StreamExists(kPurposeList)) {
        TDocStream stream(*storage, kModeRead, kPurposeList);
        purposes.LoadFromStream(stream);
    } else {
        // A file without a purpose list starts from the default purposes.
        purposes.SetDefault();
    }
    std::vector<TItem> items;
    {
        TDocStorage papers(*storage, true, kPapers);
        TStringList names;
        papers.GetStreamNames(names);
        QStringList sorted = names.Items();
        // Ignoring case, the order of fixed-width serial names is serial order, so papers load in
        // catalogue order.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        for (const QString& name : sorted) {
            TDocStream stream(papers, kModeRead, name);
            std::unique_ptr<TComponent> component(ReadComponent(stream));
            std::unique_ptr<TPaperInfo> paper = TakeAs<TPaperInfo>(component);
            if (!paper) throw EConvertError(QStringLiteral("無効なクラス型キャストです"));
            // The reference is taken before the pointer is moved into items, so the merge below
            // still reaches the paper.
            TPaperInfo& read = *paper;
            items.push_back({name, std::move(paper)});
            read.PurposeList().Merge(purposes);
        }
    }
    FStorage = std::move(storage);
    FFileName = fileName;
    FReadOnly = readOnly;
    FPurposes.Assign(&purposes);
    FItems = std::move(items);
}

bool TPapers::IsModified() const { return FStorage && FStorage->IsModified(); }

void TPapers::Close() {
    if (!FStorage) return;
    // Taken out of the member first, so the catalogue counts as closed even when saving throws;
    // the working copy is freed when this call returns.
    std::unique_ptr<TTemporaryStorage> storage = std::move(FStorage);
    Discard();
    if (!FReadOnly && storage->IsModified()) storage->SaveToFile(FFileName);
}

void TPapers::Discard() {
    FStorage.reset();
    FItems.clear();
    FPurposes.Clear();
}

QString TPapers::NotOpenMessage() { return QStringLiteral("用紙カタログが開かれていません"); }

QString TPapers::NoSerialLeftMessage() {
    return QStringLiteral("用紙カタログの通し番号が尽きたため、これ以上用紙を登録できません");
}

void TPapers::CheckOpen() const {
    if (!FStorage) throw EPaperError(NotOpenMessage());
}

void TPapers::CheckIndex(int i) const {
    if (i < 0 || i >= Count())
        throw EListError(Format(QStringLiteral("リストのインデックスが範囲を超えています (%d)"), i));
}

TPaperInfo* TPapers::Papers(int i) const {
    CheckIndex(i);
    return FItems[size_t(i)].Paper.get();
}

QString TPapers::StreamName(int i) const {
    CheckIndex(i);
    return FItems[size_t(i)].StreamName;
}

int TPapers::IndexOfName(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].Paper->PaperName() == name) return i;
    return -1;
}

void TPapers::GetGroupNames(QStringList& strings) const {
    for (const TItem& item : FItems)
        if (!strings.contains(item.Paper->GroupName(), Qt::CaseInsensitive))
            strings << item.Paper->GroupName();
}

uint32_t TPapers::LastSerial() const {
    uint32_t last = 0;
    for (const TItem& item : FItems)
        if (auto serial = ParseSerialName(item.StreamName)) last = std::max(last, *serial);
    return last;
}

uint32_t TPapers::NextSerial(uint32_t after) const {
    // Checked before adding, so the serial cannot wrap round to 0.
    if (after == UINT32_MAX) throw EPaperError(NoSerialLeftMessage());
    return after + 1;
}

void TPapers::SortByName() {
    // The sort is stable, so items whose names compare equal ignoring case keep their relative
    // order.
    std::stable_sort(FItems.begin(), FItems.end(), [](const TItem& a, const TItem& b) {
        return a.StreamName.compare(b.StreamName, Qt::CaseInsensitive) < 0;
    });
}

void TPapers::WritePurposes() {
    TDocStream stream(*FStorage, kModeCreate, kPurposeList);
    FPurposes.SaveToStream(stream);
}

void TPapers::ReplacePurposeList(const TPurposeList& list) {
    CheckOpen();
    FPurposes.Assign(&list);
    WritePurposes();
}

void TPapers::Delete(int i) {
    CheckOpen();
    CheckIndex(i);
    FStorage->DeleteElement(PaperPath(FItems[size_t(i)].StreamName));
    FItems.erase(FItems.begin() + i);
}

void TPapers::Store(const TPaperInfo& paper) {
    CheckOpen();
    // The purpose list is written out only when merging the paper's purposes changed it.
    if (FPurposes.Merge(paper.PurposeList())) WritePurposes();
    const int index = IndexOfName(paper.PaperName());
    QString name;
    if (index < 0) {
        // A new paper gets one past the highest serial, e.g. "$00000004" when 1 to 3 are in use,
        // so it sorts last.
        name = SerialName(NextSerial(LastSerial()));
    } else {
        name = FItems[size_t(index)].StreamName;
        // An existing paper keeps its stream name; the old stream is removed before a new one is
        // created under that name.
        FStorage->DeleteElement(PaperPath(name));
    }
    // The stream holds the upright paper with its purposes; a copy is written
    // so the caller's paper keeps its orientation and flag whatever happens.
    std::unique_ptr<TPaperInfo> stored = paper.Clone();
    stored->SetLandscape(false);
    stored->SetStorePurposes(true);
    {
        TDocStream stream(*FStorage, kModeCreate, PaperPath(name));
        WriteComponent(stream, *stored);
    }
    std::unique_ptr<TPaperInfo> kept = paper.Clone();
    if (index < 0) {
        FItems.push_back({name, std::move(kept)});
        // Keeps FItems in stream-name order after the append.
        SortByName();
    } else {
        FItems[size_t(index)].Paper = std::move(kept);
    }
}

void TPapers::Reorder(const QStringList& names) {
    CheckOpen();
    // Every name is checked before anything moves, so a bad list changes nothing.
    std::vector<int> order;
    std::set<int> seen;
    for (const QString& name : names) {
        const int index = IndexOfName(name);
        if (index < 0 || !seen.insert(index).second) throw EPaperError(QStringLiteral("Bad paper name"));
        order.push_back(index);
    }
    const uint32_t last = LastSerial();
    // The sum is taken in 64 bits so the check itself cannot overflow.
    if (uint64_t(last) + order.size() > UINT32_MAX) throw EPaperError(NoSerialLeftMessage());
    uint32_t serial = last;
    for (int index : order) {
        // Each named paper moves to a new serial above all those in use. With 5 as the highest
        // serial and two names, they become "$00000006" and "$00000007". Papers not named keep
        // their lower serials and so sort ahead of them.
        const QString name = SerialName(++serial);
        FStorage->MoveElement(PaperPath(FItems[size_t(index)].StreamName), PaperPath(name));
        FItems[size_t(index)].StreamName = name;
    }
    SortByName();
}

} // namespace vellum
