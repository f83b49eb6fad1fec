/*
 * Keeps a compound file's tree in memory and writes it back on Commit. FGeneration counts changes:
 * new streams, removed elements and each change reported by an open stream. FCommitted records the
 * generation last written, so Commit and the destructor write only when the two differ.
 */
#include "core/Storage.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "platform/CompoundFile.h"
#include "platform/CompoundStream.h"

#include <QFileInfo>

namespace vellum {

TStorage::TStorage(std::shared_ptr<TCompoundNode> tree, QString fileName, bool readOnly, int newFileMode)
    : FTree(std::move(tree)), FFileName(std::move(fileName)), FReadOnly(readOnly), FNewFileMode(newFileMode) {
}

std::unique_ptr<TStorage> TStorage::OpenStorageFile(const QString& fileName, bool readOnly, int newFileMode) {
    TCompoundLayout layout;
    std::shared_ptr<TCompoundNode> tree;
    if (QFileInfo::exists(fileName)) {
        // A read-only storage never appends, so its layout is not loaded.
        tree = LoadCompoundFile(fileName, readOnly ? nullptr : &layout);
    } else {
        // A new file is created at once, as the storage system does.
        tree = TCompoundNode::NewRoot();
        // The file and its layout exist from the start, so a later Commit can append to it.
        SaveCompoundFile(*tree, fileName, newFileMode, &layout);
    }
    std::unique_ptr<TStorage> storage(new TStorage(std::move(tree), fileName, readOnly, newFileMode));
    storage->FLayout = std::move(layout);
    return storage;
}

TStorage::~TStorage() {
    // A destructor must not throw, so commit errors are dropped here.
    try {
        Commit();
    } catch (const Exception&) {
        // Reported only to callers of Commit.
    }
}

void TStorage::CheckWritable() const {
    if (FReadOnly)
        throw EOleSysError(QStringLiteral("The storage is open for reading only"), stg::kAccessDenied);
}

bool TStorage::ElementExists(const QString& name) const {
    TCompoundNode::CheckName(name);
    return FTree->Child(name) != nullptr;
}

std::unique_ptr<TStream> TStorage::OpenStream(const QString& name) {
    std::shared_ptr<TCompoundNode> node = FTree->Child(name);
    if (node && !node->IsStream())
        throw EOleSysError(Format(QStringLiteral("\"%s\" is a storage, not a stream"), name),
                           stg::kAccessDenied);
    // Creating a missing stream needs write access and counts as a change even before anything is
    // written.
    if (!node) {
        CheckWritable();
        node = FTree->AddChild(TCompoundNode::TKind::Stream, name);
        ++FGeneration;
    }
    // The callback captures this, so the stream must be released before the storage.
    return std::make_unique<TCompoundStream>(std::move(node), !FReadOnly, [this] { ++FGeneration; });
}

void TStorage::DestroyElement(const QString& name) {
    CheckWritable();
    if (!FTree->RemoveChild(name))
        throw EOleSysError(Format(QStringLiteral("\"%s\" was not found"), name), stg::kFileNotFound);
    ++FGeneration;
}

void TStorage::GetStreamNames(TStringList& list) const {
    for (const auto& [key, child] : FTree->Children())
        if (child->IsStream()) list.Add(child->Name());
}

void TStorage::Commit() {
    if (FReadOnly || FGeneration == FCommitted) return;
    // A file removed or replaced meanwhile, or one with much dead space, is
    // written whole (a removed one comes back with the mode of a new file).
    if (!AppendCompoundFile(*FTree, FFileName, FLayout))
        SaveCompoundFile(*FTree, FFileName, FNewFileMode, &FLayout);
    FCommitted = FGeneration;
}

} // namespace vellum
