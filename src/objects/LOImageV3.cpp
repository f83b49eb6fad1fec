/*
 * Registers the two stored integers this image adds to its base class, and copies them after the
 * base's own values when one image is assigned to another.
 */
#include "objects/LOImageV3.h"

namespace vellum {

const TClassInfo& TLOImageV3::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOImageV3, TLOImage>("TLOImageV3", [](auto& b) {
        b.Integer(QStringLiteral("SelectNo"), &TLOImageV3::SelectNo, &TLOImageV3::SetSelectNo).Stored(true);
        b.Integer(QStringLiteral("FrameNo"), &TLOImageV3::FrameNo, &TLOImageV3::SetFrameNo).Stored(true);
    });
    return info;
}

void TLOImageV3::AssignTo(TPersistent* dest) const {
    TLOImage::AssignTo(dest);
    if (auto* d = dynamic_cast<TLOImageV3*>(dest)) {
        d->SetSelectNo(FSelectNo);
        d->SetFrameNo(FFrameNo);
    }
}

} // namespace vellum
