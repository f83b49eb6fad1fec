/*
 * Keeps drawing objects in two kinds of list. TDOList holds plain pointers and owns nothing.
 * TOwnedDOList owns its objects through FObjects and mirrors them in FView, a TDOList whose
 * entries stay index for index with FObjects after every change. The clipboard path goes through
 * both: CopyToClipboard clones the items into a TOwnedDOList and streams them as a count followed
 * by components. PasteClipboard and LoadFromStream read that format back. Loading fills a
 * temporary list and moves it in, so a read that throws leaves the target empty rather than half
 * filled.
 */
#include "core/DOList.h"

#include "base/Exceptions.h"
#include "base/Filer.h"
#include "base/Stream.h"
#include "core/DrawObject.h"
#include "core/LOUnknown.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopeGuard>

#include <algorithm>
#include <memory>
#include <utility>

namespace vellum {

int TDOList::Add(TDrawObject* object) {
    FItems.push_back(object);
    // The returned index is that of the appended item, which is always the last one.
    return Count() - 1;
}

void TDOList::Insert(int index, TDrawObject* object) {
    // Out-of-range indices are clamped rather than rejected: index 10 on a three-item list appends
    // at 3, and -2 inserts at the front.
    FItems.insert(FItems.begin() + std::clamp(index, 0, Count()), object);
}

// at() does the bounds check before erase. A negative index turns into a huge size_t and throws
// there too, so erase only ever runs on a valid position.
void TDOList::Delete(int index) {
    (void)FItems.at(size_t(index));
    FItems.erase(FItems.begin() + index);
}

// Only the first occurrence of a pointer listed twice is removed. The result is its former index,
// or -1 when the object was absent.
int TDOList::Remove(const TDrawObject* object) {
    const int index = IndexOf(object);
    if (index >= 0) Delete(index);
    return index;
}

int TDOList::IndexOf(const TDrawObject* object) const {
    auto it = std::find(FItems.begin(), FItems.end(), object);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TDOList::SaveToStream(TStream& stream) const {
    // LoadFromStream expects exactly this layout: a 32-bit count, then one component per item.
    WriteI32(stream, Count());
    for (const TDrawObject* object : FItems) WriteComponent(stream, *object);
}

QString TDOList::ClipboardMimeType(const QString& format) {
    // The format name is part of the MIME type, so a paste that asks for another format does not
    // find this data.
    return QStringLiteral("application/x-vellum4-objects;format=\"%1\"").arg(format);
}

void TDOList::CopyToClipboard(const QString& format) const {
    // Without a QGuiApplication there is no clipboard, so a console application copies nothing. An
    // empty list also copies nothing.
    if (Empty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    TOwnedDOList clones;
    for (const TDrawObject* object : FItems) {
        TDrawObject& clone = clones.Give(CloneObject(*object));
        // Each clone gets its source's name set explicitly, so the streamed copy carries the
        // names.
        clone.SetName(object->Name());
    }
    TMemoryStream data;
    clones.SaveToStream(data);
    auto* mime = new QMimeData;
    mime->setData(ClipboardMimeType(format), data.Data());
    // The clipboard owns the data from here on.
    QGuiApplication::clipboard()->setMimeData(mime);
}

TOwnedDOList::TOwnedDOList() = default;

TOwnedDOList::TOwnedDOList(TOwnedDOList&& other) noexcept
    : FObjects(std::exchange(other.FObjects, {})), FView(std::exchange(other.FView, {})) {}

TOwnedDOList& TOwnedDOList::operator=(TOwnedDOList&& other) noexcept {
    // Without this guard, a self-move would Clear and destroy the very objects it was about to
    // take.
    if (&other == this) return *this;
    Clear();
    FObjects = std::exchange(other.FObjects, {});
    FView = std::exchange(other.FView, {});
    return *this;
}

TOwnedDOList::~TOwnedDOList() { Clear(); }

TDrawObject& TOwnedDOList::Give(std::unique_ptr<TDrawObject> object) {
    return Insert(Count(), std::move(object));
}

TDrawObject& TOwnedDOList::Insert(int index, std::unique_ptr<TDrawObject> object) {
    if (!object) throw EListError(QStringLiteral("An object list takes no null object"));
    // The object is detached from any former owner so that this list alone destroys it.
    if (TComponent* owner = object->Owner()) owner->RemoveComponent(object.get());
    index = std::clamp(index, 0, Count());
    TDrawObject& added = *object;
    // The view is updated first. If the FObjects insertion throws, the guard removes the view
    // entry again, so both lists keep the same length.
    FView.Insert(index, &added);
    auto unlist = qScopeGuard([this, index] { FView.Delete(index); });
    FObjects.insert(FObjects.begin() + index, std::move(object));
    unlist.dismiss();
    return added;
}

std::unique_ptr<TDrawObject> TOwnedDOList::Take(int index) {
    // at() throws on a bad index before either list is touched. The caller receives ownership of
    // the object.
    std::unique_ptr<TDrawObject> object = std::move(FObjects.at(size_t(index)));
    FObjects.erase(FObjects.begin() + index);
    FView.Delete(index);
    return object;
}

std::vector<std::unique_ptr<TDrawObject>> TOwnedDOList::TakeAll() {
    // The view is cleared before the objects are handed out, so it never holds pointers to objects
    // the caller may destroy.
    FView.Clear();
    return std::exchange(FObjects, {});
}

std::unique_ptr<TDrawObject> TOwnedDOList::Replace(int index, std::unique_ptr<TDrawObject> object) {
    if (!object) throw EListError(QStringLiteral("An object list takes no null object"));
    // The slot is looked up first, so a bad index throws before the new object leaves its owner.
    // The displaced object goes back to the caller.
    std::unique_ptr<TDrawObject>& place = FObjects.at(size_t(index));
    if (TComponent* owner = object->Owner()) owner->RemoveComponent(object.get());
    FView.SetItems(index, object.get());
    place.swap(object);
    return object;
}

void TOwnedDOList::Clear() {
    for (std::unique_ptr<TDrawObject>& object : TakeAll()) object.reset();
}

void TOwnedDOList::Reverse() {
    std::reverse(FObjects.begin(), FObjects.end());
    // Both lists are reversed together so that indices stay aligned.
    std::reverse(FView.Raw().begin(), FView.Raw().end());
}

void TOwnedDOList::LoadFromStream(TStream& stream) {
    Clear();
    if (stream.Remaining() < 4) throw EReadError(InvalidStreamMessage());
    const int32_t count = ReadI32(stream);
    // Every object takes at least its signature and two names.
    if (count < 0 || int64_t(count) * 8 > stream.Remaining()) throw EReadError(InvalidStreamMessage());
    TOwnedDOList read;
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<TComponent> component(ReadComponent(stream, nullptr, &MakeUnknownObject));
        // A component that is not a drawing object is not added to the list.
        if (std::unique_ptr<TDrawObject> object = TakeAs<TDrawObject>(component))
            read.Give(std::move(object));
    }
    *this = std::move(read);
}

void TOwnedDOList::PasteClipboard(const QString& format) {
    // The list is cleared first, so a paste without matching data leaves it empty.
    Clear();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(TDOList::ClipboardMimeType(format))) return;
    TMemoryStream data(mime->data(TDOList::ClipboardMimeType(format)));
    LoadFromStream(data);
}

} // namespace vellum
