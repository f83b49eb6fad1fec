/*
 * Keeps a compound file's tree of storages and streams in memory. Each storage node maps a
 * case-folded key of each child's name to a shared child node, and stream nodes hold their bytes.
 * Children are added, removed and looked up by name under the rules of NameKey and NameProblem.
 * Teardown, cloning and comparison all walk the tree with explicit work lists instead of
 * recursion, so deep nesting cannot exhaust the stack.
 */
#include "platform/CompoundNode.h"

#include "base/Exceptions.h"
#include "base/Format.h"

#include <utility>
#include <vector>

namespace vellum {

TCompoundNode::~TCompoundNode() {
    // Children that only this tree holds are taken apart here, one level at a
    // time, so a chain of nested storages never recurses in the destructors.
    std::vector<std::shared_ptr<TCompoundNode>> pending;
    for (auto& [key, child] : FChildren) pending.push_back(std::move(child));
    FChildren.clear();
    while (!pending.empty()) {
        std::shared_ptr<TCompoundNode> node = std::move(pending.back());
        pending.pop_back();
        // A node is opened up only when the pending list holds its last reference. A node still
        // held elsewhere, for example by an open stream, keeps its subtree intact and is just
        // released.
        if (node.use_count() == 1) {
            for (auto& [key, child] : node->FChildren) pending.push_back(std::move(child));
            node->FChildren.clear();
        }
    }
}

std::shared_ptr<TCompoundNode> TCompoundNode::Child(const QString& name) const {
    auto it = FChildren.find(NameKey(name));
    return it == FChildren.end() ? nullptr : it->second;
}

std::shared_ptr<TCompoundNode> TCompoundNode::AddChild(TKind kind, const QString& name) {
    auto node = std::make_shared<TCompoundNode>(kind, name);
    InsertChild(node, name);
    return node;
}

// Also sets the node's name, so a node taken out with RemoveChild can be reinserted under another
// name. The call throws, leaving the tree unchanged, when this node is a stream, when the name is
// invalid, or when a child with the same key already exists.
void TCompoundNode::InsertChild(std::shared_ptr<TCompoundNode> node, const QString& name) {
    if (!IsStorage())
        throw EOleSysError(QStringLiteral("ストリームは要素を持てません"), stg::kInvalidFunction);
    CheckName(name);
    QString key = NameKey(name);
    if (FChildren.count(key))
        throw EOleSysError(Format(QStringLiteral("要素「%s」はすでにあります"), name),
                           stg::kFileAlreadyExists);
    node->FName = name;
    FChildren.emplace(std::move(key), std::move(node));
}

std::shared_ptr<TCompoundNode> TCompoundNode::RemoveChild(const QString& name) {
    auto it = FChildren.find(NameKey(name));
    if (it == FChildren.end()) return nullptr;
    std::shared_ptr<TCompoundNode> node = std::move(it->second);
    FChildren.erase(it);
    return node;
}

void TCompoundNode::ClearChildren() {
    // Swapping the map out first leaves this node empty before any child is freed.
    TChildren old;
    old.swap(FChildren);
    // Hand the subtrees to a temporary parent so the iterative destructor frees them.
    TCompoundNode holder(TKind::Storage);
    holder.FChildren.swap(old);
}

// Copies data and attributes node by node. QByteArray copies share their bytes until either side
// writes, so the copy stays cheap until a stream changes.
std::shared_ptr<TCompoundNode> TCompoundNode::Clone() const {
    auto copy = std::make_shared<TCompoundNode>(FKind, FName);
    std::vector<std::pair<const TCompoundNode*, TCompoundNode*>> work{{this, copy.get()}};
    while (!work.empty()) {
        auto [from, to] = work.back();
        work.pop_back();
        to->FData = from->FData;
        to->Clsid = from->Clsid;
        to->StateBits = from->StateBits;
        for (const auto& [key, child] : from->FChildren) {
            auto c = std::make_shared<TCompoundNode>(child->FKind, child->FName);
            to->FChildren.emplace_hint(to->FChildren.end(), key, c);
            work.emplace_back(child.get(), c.get());
        }
    }
    return copy;
}

// Compares the two trees pair by pair with a work list. Children are paired by position in each
// map's iteration order, so any difference in names, kinds, data or count along that pairing
// returns false.
bool TCompoundNode::SameTree(const TCompoundNode& a, const TCompoundNode& b) {
    std::vector<std::pair<const TCompoundNode*, const TCompoundNode*>> work{{&a, &b}};
    bool top = true;
    while (!work.empty()) {
        auto [x, y] = work.back();
        work.pop_back();
        // The roots' own names do not matter; everything below them does.
        if (x->FKind != y->FKind || (!top && x->FName != y->FName) || x->FData != y->FData ||
            x->Clsid != y->Clsid || x->StateBits != y->StateBits ||
            x->FChildren.size() != y->FChildren.size())
            return false;
        top = false;
        for (auto i = x->FChildren.begin(), j = y->FChildren.begin(); i != x->FChildren.end(); ++i, ++j)
            work.emplace_back(i->second.get(), j->second.get());
    }
    return true;
}

// Uppercases each UTF-16 unit on its own, so "Data" and "DATA" give the same key and InsertChild
// rejects the second as a duplicate.
QString TCompoundNode::NameKey(const QString& name) {
    QString key = name;
    for (QChar& c : key) c = c.toUpper();
    return key;
}

// Returns a message for the first problem found, or an empty string when the name is usable.
// Length is counted in UTF-16 units against kMaxNameLength, and slash, backslash, colon,
// exclamation mark and NUL are refused.
QString TCompoundNode::NameProblem(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("要素の名前が空です");
    if (name.size() > kMaxNameLength)
        return Format(QStringLiteral("要素の名前「%s」が 31 文字を超えています"), name);
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == QChar(0))
            return Format(QStringLiteral("要素の名前「%s」に使えない文字があります"), name);
    return {};
}

void TCompoundNode::CheckName(const QString& name) {
    QString problem = NameProblem(name);
    if (!problem.isEmpty())
        throw EOleSysError(QStringLiteral("要素名が正しくありません (%1)").arg(problem), stg::kInvalidName);
}

} // namespace vellum
