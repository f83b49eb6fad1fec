/*
 * Gives path-based access to an in-memory compound document tree of TCompoundNode storages and
 * streams. TRootStorage holds the tree, its access flags and a change generation, and each change
 * marks the root with Touch. A TDocStorage opened on a path keeps FChain, the nodes from the tree
 * root down to its own node, and registers in the root's FOpenStorages so later openings can reuse
 * shared leading nodes. Element operations resolve a path relative to this storage and open a
 * short-lived storage on its directory. TFileStorage loads and saves a file. TTemporaryStorage
 * starts empty and can load from a file or a memory image.
 */
#include "core/DocStorage.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "core/PathUtil.h"
#include "platform/CompoundFile.h"

#include <QFileInfo>

#include <algorithm>

namespace vellum {
namespace {

using TKind = TCompoundNode::TKind;

[[noreturn]] void NotFound(const QString& what) {
    // The kFileNotFound code is what TDocNameList::DeleteItem tolerates.
    throw EOleSysError(Format(QStringLiteral("\"%s\" was not found"), what), stg::kFileNotFound);
}

// Copies the elements of source into dest, merging storages of the same name.
void MergeInto(const TCompoundNode& source, TCompoundNode& dest) {
    // The merge uses an explicit work stack instead of recursion. Only storage meeting storage is
    // merged. Any other clash, such as stream over stream or stream over storage, replaces the
    // destination element with a clone of the source.
    std::vector<std::pair<const TCompoundNode*, TCompoundNode*>> work{{&source, &dest}};
    while (!work.empty()) {
        auto [from, to] = work.back();
        work.pop_back();
        for (const auto& [key, child] : from->Children()) {
            auto existing = to->Child(child->Name());
            if (child->IsStorage() && existing && existing->IsStorage()) {
                work.emplace_back(child.get(), existing.get());
                continue;
            }
            if (existing) to->RemoveChild(child->Name());
            to->InsertChild(child->Clone(), child->Name());
        }
    }
}

} // namespace

uint32_t ModeToFlags(int mode) {
    // Low two bits set access: 1 is write, 2 is read-write, and 0 or 3 is read. Bits 4 to 7 set
    // sharing, with anything other than 2, 3 or 4 meaning exclusive. For example, 0x22 gives
    // ReadWrite|ShareDenyWrite, and 0x01 gives Write|ShareExclusive.
    if (mode == kModeCreate || mode == 0xFFFF) return stgm::Create | stgm::ShareExclusive | stgm::ReadWrite;
    uint32_t flags = uint32_t(mode & 3) == 1   ? stgm::Write
                     : uint32_t(mode & 3) == 2 ? stgm::ReadWrite
                                               : stgm::Read;
    switch ((mode >> 4) & 0x0F) {
    case 2:
        flags |= stgm::ShareDenyWrite;
        break;
    case 3:
        flags |= stgm::ShareDenyRead;
        break;
    case 4:
        flags |= stgm::ShareDenyNone;
        break;
    default:
        flags |= stgm::ShareExclusive;
        break;
    }
    return flags;
}

TDocStorage::TDocStorage(TRootStorage& root) : FRoot(&root) {}

TDocStorage::TDocStorage(TDocStorage& parent, bool createMissing, const QString& path)
    : FRoot(parent.FRoot), FPath(CombinePath(parent.FPath, path)), FComponents(SplitPath(FPath)) {
    // Registration comes after OpenChain, so a path that fails to open is never left in
    // FOpenStorages.
    OpenChain(createMissing);
    FRoot->FOpenStorages.push_back(this);
}

TDocStorage::~TDocStorage() {
    // The root itself is never registered. FRoot is null when the root was destroyed first.
    if (!FRoot || FRoot == this) return;
    auto& open = FRoot->FOpenStorages;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void TDocStorage::ResetChain(std::shared_ptr<TCompoundNode> tree) { FChain = {std::move(tree)}; }

void TDocStorage::OpenChain(bool createMissing) {
    // The chain always begins at the current tree, so storages opened before a ReplaceTree are not
    // reused.
    FChain = {FRoot->FTree};
    // Reuse the storages already open on the longest shared leading part of the path.
    const TDocStorage* best = nullptr;
    int shared = 0;
    for (const TDocStorage* open : FRoot->FOpenStorages) {
        if (open->FChain.front() != FRoot->FTree) continue; // opened before the tree was replaced
        const int n = SharedComponents(open->FComponents, FComponents);
        if (n > shared) {
            best = open;
            shared = n;
        }
    }
    // Index 0 of the other chain is the root and is skipped. With "A\\B\\C" already open and
    // "A\\B\\D" requested, shared is 2, so the nodes for A and B are copied and only D is looked
    // up.
    if (best) FChain.insert(FChain.end(), best->FChain.begin() + 1, best->FChain.begin() + 1 + shared);
    for (int i = shared; i < FComponents.size(); ++i) {
        const QString& name = FComponents[i];
        std::shared_ptr<TCompoundNode> next = FChain.back()->Child(name);
        // A stream standing where a storage is expected fails the whole open, even when
        // createMissing is set.
        if (next && !next->IsStorage())
            throw EOleSysError(Format(QStringLiteral("\"%s\" is a stream, not a storage"), name),
                               stg::kFileAlreadyExists);
        if (!next) {
            if (!createMissing) NotFound(FPath);
            // Creating a missing storage needs a writable root. Each storage that is created is
            // one Touch.
            FRoot->CheckWritable();
            next = FChain.back()->AddChild(TKind::Storage, name);
            FRoot->Touch();
        }
        FChain.push_back(std::move(next));
    }
}

void TDocStorage::SplitElementPath(const QString& path, QString& directory, QString& name) const {
    // The path is taken relative to this storage. The directory that results is relative to the
    // root, which is why the callers open it from *FRoot.
    QStringList parts = SplitPath(CombinePath(FPath, path));
    if (parts.isEmpty()) throw EOleSysError(QStringLiteral("パスが要素を指していません"), stg::kInvalidName);
    name = parts.takeLast();
    directory = parts.join(u'\\');
}

bool TDocStorage::StreamExists(const QString& path) {
    // Every failure counts as absent, including a missing directory or a stream in the middle of
    // the path.
    try {
        QString dir, name;
        SplitElementPath(path, dir, name);
        TDocStorage storage(*FRoot, false, dir);
        auto node = storage.Handle().Child(name);
        return node && node->IsStream();
    } catch (const Exception&) {
        return false;
    }
}

bool TDocStorage::StorageExists(const QString& path) {
    try {
        // The temporary storage registers on construction and unregisters when it goes out of
        // scope.
        TDocStorage storage(*this, false, path);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool TDocStorage::DeleteElement(const QString& path) {
    QString dir, name;
    SplitElementPath(path, dir, name);
    TDocStorage storage(*FRoot, false, dir);
    // A missing element returns false without checking writability. Only an actual removal needs a
    // writable root.
    if (!storage.Handle().Child(name)) return false;
    FRoot->CheckWritable();
    storage.Handle().RemoveChild(name);
    FRoot->Touch();
    return true;
}

void TDocStorage::MoveElement(const QString& fromPath, const QString& toPath) {
    QString fromDir, fromName, toDir, toName;
    SplitElementPath(fromPath, fromDir, fromName);
    SplitElementPath(toPath, toDir, toName);
    TDocStorage from(*FRoot, false, fromDir);
    TDocStorage to(*FRoot, false, toDir);
    auto node = from.Handle().Child(fromName);
    if (!node) NotFound(CombinePath(fromDir, fromName));
    FRoot->CheckWritable();
    // The new name is validated before anything is changed.
    TCompoundNode::CheckName(toName);
    // A storage cannot move into itself or below itself.
    for (const auto& link : to.FChain)
        if (link == node)
            throw EOleSysError(QStringLiteral("ストレージをそれ自身の中へは移動できません"),
                               stg::kAccessDenied);
    // A target that is the moved node itself, found under the same directory and name, is not a
    // clash.
    auto existing = to.Handle().Child(toName);
    if (existing && existing != node)
        throw EOleSysError(Format(QStringLiteral("要素「%s」はすでにあります"), toName),
                           stg::kFileAlreadyExists);
    // The local shared_ptr keeps the node alive between its removal and its reinsertion.
    from.Handle().RemoveChild(fromName);
    to.Handle().InsertChild(node, toName);
    FRoot->Touch();
}

void TDocStorage::GetStorageNames(TStringList& list) const {
    // Names are appended, and the list is not cleared first.
    for (const auto& [key, child] : Handle().Children())
        if (child->IsStorage()) list.Add(child->Name());
}

void TDocStorage::GetStreamNames(TStringList& list) const {
    for (const auto& [key, child] : Handle().Children())
        if (child->IsStream()) list.Add(child->Name());
}

void TDocStorage::CopyTo(TDocStorage& dest) {
    dest.Root().CheckWritable();
    // A snapshot first: the destination may lie inside this storage.
    const std::shared_ptr<TCompoundNode> snapshot = Handle().Clone();
    MergeInto(*snapshot, dest.Handle());
    dest.Root().Touch();
}

TRootStorage::TRootStorage(std::shared_ptr<TCompoundNode> tree, int mode)
    : TDocStorage(*this), FTree(std::move(tree)) {
    // Create only matters when a file is opened, so the root drops it. Write-only access is
    // widened: mode 1 ends up as ReadWrite|ShareExclusive.
    uint32_t flags = ModeToFlags(mode) & ~stgm::Create;
    if ((flags & stgm::AccessMask) == stgm::Write) flags = (flags & ~stgm::AccessMask) | stgm::ReadWrite;
    FDefaultFlags = flags;
    // The root's own chain is just the tree.
    ResetChain(FTree);
}

TRootStorage::~TRootStorage() {
    // Storages still open outlive their root only by mistake; keep their destructors harmless.
    for (TDocStorage* open : FOpenStorages) open->FRoot = nullptr;
}

void TRootStorage::TakeStamp(bool clear) {
    // The stamp records the generation at this moment, together with the given flag.
    FStamp = FGeneration;
    FStampEmpty = clear;
}

void TRootStorage::CheckWritable() const {
    if (!IsWritable())
        throw EOleSysError(QStringLiteral("ストレージは読み取り専用で開かれています"), stg::kAccessDenied);
}

void TRootStorage::ReplaceTree(std::shared_ptr<TCompoundNode> tree) {
    // Storages opened on the old tree keep its nodes. OpenChain then skips them because their
    // chain starts at the old tree.
    FTree = std::move(tree);
    ResetChain(FTree);
    Touch();
}

TFileStorage::TFileStorage(std::shared_ptr<TCompoundNode> tree, int mode, QString fileName)
    : TRootStorage(std::move(tree), mode), FFileName(std::move(fileName)), FCommitted(Generation()) {}

std::unique_ptr<TFileStorage> TFileStorage::OpenFile(const QString& fileName, int mode) {
    std::unique_ptr<TFileStorage> storage;
    if (mode == kModeCreate || mode == 0xFFFF) {
        storage.reset(new TFileStorage(TCompoundNode::NewRoot(), mode, fileName));
        // A newly created storage is saved at once, so the file exists on disk from the start.
        storage->Commit();
    } else {
        storage.reset(new TFileStorage(LoadCompoundFile(fileName), mode, fileName));
    }
    storage->TakeStamp();
    return storage;
}

TFileStorage::~TFileStorage() {
    // Only a writable storage whose generation changed since the last Commit is written.
    if (!IsWritable() || Generation() == FCommitted) return;
    try {
        Commit();
    } catch (const Exception&) {
        // Nothing can be reported from here; callers that must know call Commit.
    }
}

void TFileStorage::Commit() {
    // On a read-only storage, Commit silently does nothing.
    if (!IsWritable()) return;
    SaveCompoundFile(*Tree(), FFileName);
    FCommitted = Generation();
}

// kModeCreate makes the temporary root read-write.
TTemporaryStorage::TTemporaryStorage() : TRootStorage(TCompoundNode::NewRoot(), kModeCreate) { TakeStamp(); }

void TTemporaryStorage::LoadFromFile(const QString& fileName) {
    ReplaceTree(LoadCompoundFile(fileName));
    TakeStamp();
}

void TTemporaryStorage::LoadFromImage(QByteArrayView image) {
    ReplaceTree(ReadCompoundFile(image));
    TakeStamp();
}

void TTemporaryStorage::SaveToFile(const QString& fileName) {
    // SaveToFile writes whatever the access flags are, then takes a new stamp.
    SaveCompoundFile(*Tree(), fileName);
    TakeStamp();
}

} // namespace vellum
