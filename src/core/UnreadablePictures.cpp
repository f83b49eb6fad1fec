/*
 * Collects every reason an object, or any member of its groups at any depth, gives through
 * IDOPictures for an undecoded picture, in list order.
 */
#include "core/UnreadablePictures.h"

#include "core/DOGroup.h"
#include "core/DOList.h"

namespace vellum {

namespace {

void Collect(const TDrawObject& object, QStringList& reasons) {
    if (const auto* pictures = object.Capability<IDOPictures>()) reasons << pictures->UnreadablePictures();
    // A group offering IDOPictures itself lists its own reasons before its members'.
    if (const auto* group = dynamic_cast<const TDOGroup*>(&object))
        for (const TDrawObject* member : group->Members()) Collect(*member, reasons);
}

} // namespace

QStringList UnreadablePictures(const TDOList& objects) {
    QStringList reasons;
    for (const TDrawObject* object : objects) Collect(*object, reasons);
    return reasons;
}

} // namespace vellum
