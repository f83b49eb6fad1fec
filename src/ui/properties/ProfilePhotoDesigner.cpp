#include "ui/properties/ProfilePhotoDesigner.h"

#include "core/DOList.h"
#include "objects/LOProfilePhoto.h"
#include "profile/ProfileInfo2.h"
#include "ui/profile/ProfilePlaceholders.h"

namespace vellum {

bool TDOProfilePhotoDesigner::EditObject(TDrawObject* object, bool& cancelled) {
    auto* photo = dynamic_cast<TLOProfilePhoto*>(object);
    if (!photo || photo->Parent()) return false;
    const TProfileInfo2* source = FSource ? FSource() : nullptr;
    const TProfileInfo2 none;
    TDOList one;
    one.Add(photo);
    ApplyProfile(one, source ? *source : none, &ScreenProfilePlaceholders(), true);
    // 20 x 25 mm for a face, 20 x 20 mm for a mark; the picture keeps its shape inside.
    const bool face = photo->PhotoType() == TProfilePhotoType::ptFace;
    photo->SetRect({0, 0, 200, face ? 250 : 200});
    cancelled = false;
    return true;
}

} // namespace vellum
