/*
 * Keeps one process-wide table of class descriptions, looked up by case-insensitive name, plus a
 * table of aliases that point at classes. Registering a class also registers every ancestor
 * reached through Parent(), stopping at the first one already present. Lookup tries real class
 * names before aliases. Every public call takes the registry's one mutex, and the private helpers
 * expect it held. Unregistering removes a single class only; clearing empties both tables.
 */
#include "base/ClassRegistry.h"

#include "base/Exceptions.h"
#include "base/Format.h"

#include <algorithm>
#include <mutex>

namespace vellum {
namespace {

// Lock guards both vectors; ByName and Add do not lock and rely on their caller holding it.
struct TRegistry {
    std::mutex Lock;
    std::vector<const TClassInfo*> Classes;
    std::vector<std::pair<QString, const TClassInfo*>> Aliases;

    const TClassInfo* ByName(const QString& name) const {
        for (const TClassInfo* c : Classes)
            if (c->Name().compare(name, Qt::CaseInsensitive) == 0) return c;
        return nullptr;
    }
    void Add(const TClassInfo& info) {
        // Walks from the class up its parent chain, so registering a subclass is enough. A
        // different class already using the same name raises, and any classes pushed before that
        // point stay registered.
        for (const TClassInfo* c = &info; c; c = c->Parent()) {
            const TClassInfo* same = ByName(c->Name());
            if (same == c) break; // present: so are its ancestors
            if (same)
                throw EFilerError(Format(QStringLiteral("クラス名 %s はすでに使われています"), c->Name()));
            Classes.push_back(c);
        }
    }
};

// A function-local static is built on its first call, so registrations made during the static
// initialization of other files still find it constructed.
TRegistry& Registry() {
    static TRegistry r;
    return r;
}

} // namespace

void RegisterClass(const TClassInfo& info) {
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    r.Add(info);
}

void RegisterClasses(std::initializer_list<const TClassInfo*> infos) {
    for (const TClassInfo* info : infos) RegisterClass(*info);
}

void UnRegisterClass(const TClassInfo& info) {
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    // Only this pointer goes; ancestors it brought in and aliases naming it stay.
    r.Classes.erase(std::remove(r.Classes.begin(), r.Classes.end(), &info), r.Classes.end());
}

void RegisterClassAlias(const TClassInfo& info, const QString& alias) {
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    // The class and its ancestors are registered too, so the alias's target can also be found by
    // its own name.
    r.Add(info);
    // An alias already present under any letter case is repointed rather than added twice.
    for (auto& a : r.Aliases) {
        if (a.first.compare(alias, Qt::CaseInsensitive) == 0) {
            a.second = &info;
            return;
        }
    }
    r.Aliases.emplace_back(alias, &info);
}

const TClassInfo* GetClass(const QString& name) {
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    // A real class name shadows an alias spelled the same.
    if (const TClassInfo* c = r.ByName(name)) return c;
    for (const auto& a : r.Aliases)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0) return a.second;
    return nullptr;
}

namespace {

// A name read from a damaged file may hold anything: the message shows it
// printable, on one line and short.
QString ShownName(const QString& name) {
    QString shown;
    // Characters past 64 are cut and marked with an ellipsis; non-printable characters and
    // surrogate halves each become '?', so "A\nB" shows as "A?B".
    for (const QChar c : name.left(64)) shown += c.isPrint() && !c.isSurrogate() ? c : QChar(u'?');
    if (name.size() > 64) shown += QStringLiteral("…");
    return shown;
}

} // namespace

const TClassInfo& FindClass(const QString& name) {
    if (const TClassInfo* c = GetClass(name)) return *c;
    throw EClassNotFound(Format(QStringLiteral("クラス %s が見つかりません"), ShownName(name)));
}

std::vector<const TClassInfo*> RegisteredClasses() {
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    // A copy, so the caller can walk it without holding the lock.
    return r.Classes;
}

void ClearClassRegistry() {
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    r.Classes.clear();
    r.Aliases.clear();
}

} // namespace vellum
