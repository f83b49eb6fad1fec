#include "objects/ObjectClasses.h"

#include "base/ClassRegistry.h"
#include "objects/LOCircle.h"
#include "objects/LOImage.h"
#include "objects/LOImageV3.h"
#include "objects/LOPhoto.h"
#include "objects/LOProfilePhoto.h"
#include "objects/LORect.h"

namespace vellum {

void RegisterObjectClasses() {
    RegisterClass(TLORect::StaticClass());
    RegisterClass(TLOCircle::StaticClass());
    RegisterClass(TLOImage::StaticClass());
    RegisterClass(TLOImageV3::StaticClass());
    RegisterClass(TLOProfilePhoto::StaticClass());
    RegisterClass(TLOPhoto::StaticClass());
    // Stored objects of the shorter names load as the legacy photos.
    RegisterClassAlias(TLOFacePhoto::StaticClass(), QStringLiteral("TLOFace"));
    RegisterClassAlias(TLOLogoPhoto::StaticClass(), QStringLiteral("TLOLogo"));
}

} // namespace vellum
