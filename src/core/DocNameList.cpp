/*
 * Keeps a list of element names in a stream of a compound document. The stream holds a 4-byte
 * little-endian serial counter, followed by the names as CP932 text. The constructor opens or
 * creates that stream and loads it. Changed rewrites the whole stream after each edit, except
 * while the list is loading. Items are elements in the same directory as the list stream, and
 * AddNew names new ones from the stream's name plus the counter.
 */
#include "core/DocNameList.h"

#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "core/PathUtil.h"

#include <QScopeGuard>

namespace vellum {

const TClassInfo& TDocNameList::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TDocNameList, TStringList>("TDocNameList", [](auto&) {});
    return info;
}

const TClassInfo& TDocStreamList::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TDocStreamList, TDocNameList>("TDocStreamList", [](auto&) {});
    return info;
}

const TClassInfo& TDocStorageList::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TDocStorageList, TDocNameList>("TDocStorageList", [](auto&) {});
    return info;
}

TDocNameList::TDocNameList(TDocStorage& storage, const QString& path) : FRoot(storage.Root()) {
    // The last path component names the list stream and becomes the prefix of new item names. For
    // example, "a\\b\\Pages" gives directory "a\\b" and prefix "Pages".
    QStringList parts = SplitPath(CombinePath(storage.Path(), path));
    if (parts.isEmpty())
        throw EOleSysError(QStringLiteral("パスが一覧のストリームを指していません"), stg::kInvalidName);
    FPrefix = parts.takeLast();
    FDirectory = parts.join(u'\\');
    const QString streamPath = CombinePath(FDirectory, FPrefix);
    // On a read-only root, the stream is opened only if it exists, otherwise FStream stays null.
    // On a writable root it is opened read-write, or created when missing.
    if (!FRoot.IsWritable()) {
        if (FRoot.StreamExists(streamPath)) FStream = std::make_unique<TDocStream>(FRoot, 0, streamPath);
    } else if (FRoot.StreamExists(streamPath)) {
        FStream = std::make_unique<TDocStream>(FRoot, 2, streamPath);
    } else {
        FStream = std::make_unique<TDocStream>(FRoot, kModeCreate, streamPath);
    }
    // A missing or empty stream leaves the list empty and the serial at its initial value.
    if (!FStream || FStream->Size() == 0) return;
    // FLoading makes Changed return early while SetText fills the list, so loading does not write
    // the stream back.
    FLoading = true;
    const auto loaded = qScopeGuard([this] { FLoading = false; });
    FStream->SetPosition(0);
    FNextSerial = ReadI32(*FStream);
    SetText(cp932::Decode(FStream->ReadAll()));
}

TDocNameList::~TDocNameList() = default;

void TDocNameList::Changed() {
    if (FLoading) return;
    if (!FStream) FRoot.CheckWritable(); // a read-only root without a list stream
    QByteArray bytes(4, '\0');
    PutLE32(bytes.data(), uint32_t(FNextSerial));
    bytes += cp932::Encode(Text());
    // The stream is truncated before writing, so a shorter text leaves no old bytes behind.
    FStream->SetSize(0);
    FStream->WriteBytes(bytes);
}

int TDocNameList::AddNew() {
    // Serials are never reused: with prefix "Page" and serial 3, the new name is "Page3" and the
    // next one will be "Page4", even after deletions.
    const QString name = FPrefix + QString::number(FNextSerial);
    ++FNextSerial;
    return Add(name);
}

void TDocNameList::CheckIndex(int i) const {
    if (i < 0 || i >= Count())
        throw EListError(Format(QStringLiteral("リストのインデックスが範囲を超えています (%d)"), i));
}

void TDocNameList::DeleteItem(int i) {
    CheckIndex(i);
    try {
        // A missing element is tolerated, and the name is still removed. Any other storage error
        // propagates and leaves the name in the list.
        FRoot.DeleteElement(ItemPath(i));
    } catch (const EOleSysError& e) {
        if (e.ErrorCode() != stg::kFileNotFound) throw;
    }
    Delete(i);
}

QString TDocNameList::ItemPath(int i) const {
    CheckIndex(i);
    return FDirectory + u'\\' + Strings(i);
}

std::unique_ptr<TDocStream> TDocNameList::OpenItemStream(int i, int mode) {
    return std::make_unique<TDocStream>(FRoot, mode, ItemPath(i));
}

bool TDocNameList::ItemStreamExists(int i) {
    // An out-of-range index gives false instead of throwing.
    return i >= 0 && i < Count() && FRoot.StreamExists(ItemPath(i));
}

std::unique_ptr<TDocStorage> TDocNameList::OpenItemStorage(int i, bool createMissing) {
    return std::make_unique<TDocStorage>(FRoot, createMissing, ItemPath(i));
}

} // namespace vellum
