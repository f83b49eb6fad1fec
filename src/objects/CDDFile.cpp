/*
 * Loads every pattern stream listed under one name list of a compound file into memory. It then
 * serves the patterns by index to TCoonsDistortion objects and finds which entry a distortion came
 * from by its GUID prefix. Open closes first and sets entries, name and open state only after
 * every stream has been read, so a failure leaves the object closed and empty. WriteCDDFile builds
 * the same layout from a list of patterns.
 */
#include "objects/CDDFile.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "core/DocNameList.h"
#include "core/DocStorage.h"
#include "core/DocStream.h"
#include "objects/CoonsDistortion.h"

namespace vellum {

namespace {

const QString kNameList = QStringLiteral("CoonsDistortionData\\NameList");

} // namespace

const TClassInfo& TCDDFile::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TCDDFile, TComponent>("TCDDFile", [](auto&) {});
    return info;
}

TCDDFile::TCDDFile(TComponent* owner) : TComponent(owner) {}

TCDDFile::~TCDDFile() = default;

void TCDDFile::Open(const QString& fileName) {
    Close();
    std::vector<QByteArray> entries;
    try {
        std::unique_ptr<TFileStorage> root = TFileStorage::OpenFile(fileName, 0);
        TDocStreamList list(*root, kNameList);
        entries.reserve(size_t(list.Count()));
        for (int i = 0; i < list.Count(); ++i) {
            // A listed stream that is missing counts as a damaged entry.
            if (!list.ItemStreamExists(i)) {
                entries.emplace_back();
                continue;
            }
            entries.push_back(list.OpenItemStream(i, 0)->ReadAll());
        }
    } catch (const Exception& e) {
        throw EOleSysError(Format(QStringLiteral("変形パターンファイル %s を開けません: %s"), fileName,
                                  e.Message()),
                           dynamic_cast<const EOleSysError*>(&e)
                               ? static_cast<const EOleSysError&>(e).ErrorCode()
                               : ECompoundFile::kDocfileCorrupt);
    }
    FEntries = std::move(entries);
    FFileName = fileName;
    FOpen = true;
}

void TCDDFile::Close() {
    FEntries.clear();
    FFileName.clear();
    FOpen = false;
}

void TCDDFile::Load(TCoonsDistortion& distortion, int i) const {
    // Out-of-range indexes throw EListError before FEntries is touched.
    if (i < 0 || i >= Count())
        throw EListError(Format(QStringLiteral("リストのインデックスが範囲を超えています (%d)"), i));
    distortion.SetData(FEntries[size_t(i)]);
}

int TCDDFile::IndexOf(const TCoonsDistortion& distortion) const {
    // An identity distortion has no source entry; otherwise the first entry that starts with the
    // GUID bytes and passes IsValidData wins.
    if (distortion.IsIdentity()) return -1;
    const QByteArray guid = distortion.Guid().ToBytes();
    for (int i = 0; i < Count(); ++i) {
        const QByteArray& entry = FEntries[size_t(i)];
        // Only entries that load as themselves can be the distortion's source.
        if (entry.startsWith(guid) && TCoonsDistortion::IsValidData(entry)) return i;
    }
    return -1;
}

// Patterns are added in order, so their list indexes match the vector's; Commit runs after every
// stream is written.
void WriteCDDFile(const QString& fileName, const std::vector<const TCoonsDistortion*>& patterns) {
    std::unique_ptr<TFileStorage> root = TFileStorage::OpenFile(fileName, kModeCreate);
    TDocStreamList list(*root, kNameList);
    for (const TCoonsDistortion* pattern : patterns) {
        const int i = list.AddNew();
        list.OpenItemStream(i, kModeCreate)->WriteBytes(pattern->Data());
    }
    root->Commit();
}

} // namespace vellum
