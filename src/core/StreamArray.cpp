/*
 * Stores an array of streams in one storage file. Each element is a stream named by its id in
 * eight hex digits. The "Index" stream lists the ids in array order, and "LastID" holds the next
 * id to hand out. Positions map to ids through FIndex, so moving or deleting elements rewrites
 * only the index, and a deleted id is not reused. Only one element stream is open at a time:
 * Stream, Delete, Clear, Discard and Close release it first.
 */
#include "core/StreamArray.h"

#include "base/Exceptions.h"
#include "base/Format.h"

#include <algorithm>

namespace vellum {
namespace {

const QString kLastID = QStringLiteral("LastID");
const QString kIndex = QStringLiteral("Index");

// The id an element name stands for, or -1.
int64_t IdOfName(const QString& name) {
    // For example, "0000001a" gives 26. "LastID" and "Index" give -1, which adds nothing to the id
    // search in Open.
    if (name.size() != 8) return -1;
    bool ok = false;
    const uint32_t id = name.toUInt(&ok, 16);
    return ok && id <= uint32_t(INT32_MAX) ? int64_t(id) : -1;
}

} // namespace

TStreamArray::~TStreamArray() {
    try {
        Close();
    } catch (const Exception&) {
    }
}

QString TStreamArray::IdName(int32_t id) { return Format(QStringLiteral("%8.8x"), uint32_t(id)); }

void TStreamArray::CheckOpen() const {
    if (!FStorage) throw EStreamArray(QStringLiteral("No file is open"));
}

void TStreamArray::CloseElement() {
    FElement.reset();
    FElementName.clear();
}

void TStreamArray::WriteWhole(const QString& name, const QByteArray& bytes) {
    auto s = FStorage->OpenStream(name);
    // The rewrite is skipped when the stream already holds exactly these bytes.
    if (s->Size() == bytes.size() && s->ReadAll() == bytes) return;
    s->SetSize(0);
    s->SetPosition(0);
    s->WriteBytes(bytes);
}

void TStreamArray::WriteLastID() {
    QByteArray bytes(4, '\0');
    PutLE32(bytes.data(), uint32_t(FNextID));
    WriteWhole(kLastID, bytes);
}

void TStreamArray::WriteIndex() {
    TMemoryStream s;
    FIndex.SaveToStream(s);
    WriteWhole(kIndex, s.Data());
}

void TStreamArray::Commit() {
    CheckOpen();
    WriteLastID();
    WriteIndex();
    FStorage->Commit();
}

void TStreamArray::Discard() {
    CloseElement();
    if (!FStorage) return;
    const QString fileName = FStorage->FileName();
    FStorage->Discard();
    FStorage.reset();
    FIndex.Clear();
    FNextID = 0;
    // Opening the same file again reloads the last committed state.
    Open(fileName);
}

void TStreamArray::Close() {
    CloseElement();
    if (!FStorage) return;
    // The index and next id are written before the commit, so the file holds them.
    WriteLastID();
    WriteIndex();
    FStorage->Commit();
    FStorage.reset();
    FIndex.Clear();
    FNextID = 0;
}

void TStreamArray::Open(const QString& fileName, int newFileMode) {
    // A file already open is closed and committed first.
    Close();
    std::unique_ptr<TStorage> storage = TStorage::OpenStorageFile(fileName, false, newFileMode);
    TIntArray index;
    int64_t next = 0;
    if (storage->ElementExists(kLastID)) {
        auto s = storage->OpenStream(kLastID);
        if (s->Size() >= 4) next = ReadI32(*s);
    }
    if (storage->ElementExists(kIndex)) {
        auto s = storage->OpenStream(kIndex);
        index.LoadFromStream(*s);
    }
    // Files written before "LastID" was kept up to date may lag behind the ids in use.
    for (int i = 0; i < index.GetCount(); ++i) next = std::max<int64_t>(next, int64_t(index.Get(i)) + 1);
    TStringList names;
    storage->GetStreamNames(names);
    // Ids are taken from LastID, the index and the stream names, and the next id is the largest
    // found plus one.
    for (const QString& name : names.Items()) next = std::max(next, IdOfName(name) + 1);
    if (next > INT32_MAX) throw EStreamArray(QStringLiteral("No stream id is left"));
    FStorage = std::move(storage);
    FIndex.Assign(&index);
    FNextID = int32_t(next);
    WriteLastID();
    // These writes stay uncommitted until Commit or Close.
    WriteIndex();
}

int TStreamArray::Count() { return FIndex.GetCount(); }

void TStreamArray::Ensure(int i) {
    if (i < 0) throw EStreamArray(QStringLiteral("Index < 0"));
    CheckOpen();
    if (FIndex.GetCount() > i) return;
    // For example, with 2 entries, Ensure(4) appends three fresh ids. The element streams
    // themselves are created only when opened.
    while (FIndex.GetCount() <= i) {
        if (FNextID == INT32_MAX) throw EStreamArray(QStringLiteral("No stream id is left"));
        FIndex.Put(FIndex.GetCount(), FNextID++);
    }
    // Both at once: an id handed out is never handed out again, and every id is in the index.
    WriteLastID();
    WriteIndex();
}

TStream& TStreamArray::Stream(int i) {
    Ensure(i);
    CloseElement();
    FElementName = IdName(FIndex.Get(i));
    FElement = FStorage->OpenStream(FElementName);
    return *FElement;
}

QString TStreamArray::StreamName(int i) {
    Ensure(i);
    return IdName(FIndex.Get(i));
}

void TStreamArray::Delete(int i) {
    if (i < 0) throw EStreamArray(QStringLiteral("Index < 0"));
    CheckOpen();
    if (i >= FIndex.GetCount()) return;
    const QString name = IdName(FIndex.Get(i));
    // The open element is released before its stream is destroyed.
    if (FElement && FElementName.compare(name, Qt::CaseInsensitive) == 0) CloseElement();
    // An element that was never opened has no stream.
    if (FStorage->ElementExists(name)) FStorage->DestroyElement(name);
    FIndex.Delete(i);
    WriteIndex();
}

void TStreamArray::Move(int from, int to) {
    // The index is grown to cover the larger position before the move.
    Ensure(std::max(from, to));
    if (from < 0 || to < 0) throw EStreamArray(QStringLiteral("Index < 0"));
    FIndex.Move(from, to);
    WriteIndex();
}

void TStreamArray::Reorder(const std::vector<int>& positions) {
    CheckOpen();
    const int count = FIndex.GetCount();
    if (int(positions.size()) != count) throw EStreamArray(QStringLiteral("Order does not match the index"));
    std::vector<bool> seen(size_t(count), false);
    TIntArray index;
    index.SetCount(count);
    for (int k = 0; k < count; ++k) {
        // positions[k] is the old position that lands at k. For example, ids {a,b,c} with
        // positions {2,0,1} become {c,a,b}. A bad entry throws before FIndex changes.
        const int from = positions[size_t(k)];
        if (from < 0 || from >= count || seen[size_t(from)])
            throw EStreamArray(QStringLiteral("Order does not match the index"));
        seen[size_t(from)] = true;
        index.Put(k, FIndex.Get(from));
    }
    FIndex.Assign(&index);
    WriteIndex();
}

void TStreamArray::Clear() {
    CheckOpen();
    CloseElement();
    TStringList names;
    FStorage->GetStreamNames(names);
    // This removes every stream, LastID and Index included. No element stream is left, so the ids
    // can start again at 0.
    for (const QString& name : names.Items()) FStorage->DestroyElement(name);
    FNextID = 0;
    FIndex.Clear();
    WriteLastID();
    WriteIndex();
}

} // namespace vellum
