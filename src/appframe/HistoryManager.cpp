/*
 * Keeps a most-recently-used list in the settings store, under the key that ItemsKey expands from
 * RegistryKey. Add and Remove first reread the stored values into FItems, edit that copy and write
 * the whole list back, so values written to the key since the last read are kept; Clear skips the
 * reread. Store replaces the key with Item0, Item1, ... in list order and then notifies listeners,
 * as Load does after reading. Limit caps both how many values are read and how many Add keeps.
 * MenuCaptions and Choose turn the list into menu entries and the action taken when one is chosen.
 */
#include "appframe/HistoryManager.h"

#include "appframe/AppFrame.h"
#include "base/Exceptions.h"
#include "platform/RegistryStore.h"

#include <algorithm>
#include <limits>

namespace vellum {

// Publishes four properties. The two strings are stored only when non-empty, and the defaults for
// Limit (10) and UseAccelerator (false) match the field initialisers.
const TClassInfo& THistoryManager::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<THistoryManager, TComponent>("THistoryManager", [](auto& b) {
            b.String(QStringLiteral("RegistryKey"), &THistoryManager::RegistryKey,
                     &THistoryManager::SetRegistryKey)
                .StoredIf([](const THistoryManager& h) { return !h.RegistryKey().isEmpty(); });
            b.Integer(QStringLiteral("Limit"), &THistoryManager::Limit, &THistoryManager::SetLimit)
                .Default(int64_t(10));
            b.Boolean(QStringLiteral("UseAccelerator"), &THistoryManager::UseAccelerator,
                      &THistoryManager::SetUseAccelerator)
                .Default(false);
            b.String(QStringLiteral("ClearHistoryCaption"), &THistoryManager::ClearHistoryCaption,
                     &THistoryManager::SetClearHistoryCaption)
                .StoredIf([](const THistoryManager& h) { return !h.ClearHistoryCaption().isEmpty(); });
        });
    return info;
}
namespace {

// "Item12" -> 12; names of another form sort after every item, by name.
std::pair<qint64, QString> ItemOrder(const QString& name) {
    // The prefix is matched without regard to case, so "item3" counts as item 3. A rest that is
    // negative or not a number, such as "Item-1" or "ItemX", falls into the last group, where such
    // names are ordered by name.
    if (name.startsWith(QStringLiteral("Item"), Qt::CaseInsensitive)) {
        bool ok = false;
        qint64 n = name.mid(4).toLongLong(&ok);
        if (ok && n >= 0) return {n, QString()};
    }
    return {std::numeric_limits<qint64>::max(), name};
}

// Indices 0 to 9 give the digits and 10 to 35 give the letters, so 10 gives 'A' and 35 gives 'Z'.
// From 36 on the result is empty, and the caption then has no accelerator.
QString Accelerator(int index) {
    if (index < 10) return QString(QChar(u'0' + index));
    if (index < 36) return QString(QChar(u'A' + index - 10));
    return QString();
}

// Doubles each '&' so that a path such as "A&B" is shown as written, rather than having its B
// marked as a mnemonic.
QString EscapeAmpersands(QString s) { return s.replace(u'&', QStringLiteral("&&")); }

} // namespace

THistoryManager::THistoryManager(TComponent* owner) : TComponent(owner) {}

// A macro error during expansion is handled like a missing key. Without a key or a frame this
// raises EListError, so every read and write fails before it touches the store.
QString THistoryManager::ItemsKey() {
    QString key = FRegistryKey;
    if (TAppFrame* frame = AppFrame()) {
        try {
            key = frame->Expand(key);
        } catch (const EMacroString&) {
            key.clear();
        }
    }
    if (key.isEmpty() || !AppFrame())
        throw EListError(QStringLiteral("History用のキーがセットされていません"));
    return key;
}

QStringList THistoryManager::Load() {
    ReadItems();
    FBroadcaster.Notify(this, NID_ObjectChanged);
    return FItems;
}

void THistoryManager::ReadItems() {
    const QString key = ItemsKey();
    TRegistryStore& reg = AppFrame()->Registry();
    QStringList names = reg.ValueNames(key);
    // By item number: a string sort would put Item10 before Item2.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return ItemOrder(a) < ItemOrder(b); });
    FItems.clear();
    for (const QString& name : names) {
        // A limit of 0 or below reads nothing. A value for which ReadString returns nothing is
        // skipped and does not count toward the limit.
        if (FItems.size() >= FLimit) break;
        if (auto value = reg.ReadString(key, name)) FItems << *value;
    }
}

void THistoryManager::Store() {
    const QString key = ItemsKey();
    TRegistryStore& reg = AppFrame()->Registry();
    reg.BeginUpdate();
    try {
        // Deleting and recreating the key drops stale values, for example an Item5 left behind
        // after the list shrank to three entries.
        reg.DeleteKey(key);
        reg.CreateKey(key);
        for (int i = 0; i < FItems.size(); ++i)
            reg.WriteString(key, QStringLiteral("Item%1").arg(i), FItems[i]);
    } catch (...) {
        // Not a scope guard: ending the update writes the settings and may fail.
        reg.EndUpdate();
        throw;
    }
    reg.EndUpdate();
    FBroadcaster.Notify(this, NID_ObjectChanged);
}

void THistoryManager::Add(const QString& item) {
    ReadItems();
    // Removing the item before prepending it moves an existing entry to the front instead of
    // duplicating it. The trim that follows treats a negative Limit as 0, so it stops on an empty
    // list. With Limit 3 and four entries after the prepend, the oldest entry is dropped.
    FItems.removeAll(item);
    FItems.prepend(item);
    while (FItems.size() > std::max(FLimit, 0)) FItems.removeLast();
    Store();
}

void THistoryManager::Remove(const QString& item) {
    ReadItems();
    FItems.removeAll(item);
    Store();
}

void THistoryManager::Clear() {
    // Called only for its check, so Clear raises before FItems is emptied when no key is set.
    ItemsKey();
    FItems.clear();
    Store();
}

QString THistoryManager::ElideMiddle(const QString& text, int length) {
    // A length below 3 leaves the text whole, since there would be no room for both ends and the
    // ellipsis.
    if (text.size() <= length || length < 3) return text;
    // The end (a file's name) says more than the start of its folders.
    const qsizetype tail = (length - 1) - (length - 1) / 3;
    const qsizetype head = (length - 1) - tail;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}

QStringList THistoryManager::MenuCaptions() const {
    QStringList captions;
    for (int i = 0; i < FItems.size(); ++i) {
        // Elision happens before escaping, so the doubled ampersands do not shorten the visible
        // text.
        const QString entry = EscapeAmpersands(ElideMiddle(FItems[i], kMenuCaptionLength));
        const QString acc = FUseAccelerator ? Accelerator(i) : QString();
        // The leading '&' makes the accelerator character the mnemonic; for example, index 2 gives
        // "&2 " followed by the entry.
        captions << (acc.isEmpty() ? entry : u'&' + acc + u' ' + entry);
    }
    return captions;
}

void THistoryManager::Choose(const QString& item) {
    // Add rereads the list, stores it and notifies listeners before the handler runs.
    Add(item);
    if (OnMenuClick) OnMenuClick(this, item);
}

} // namespace vellum
