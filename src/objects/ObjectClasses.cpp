#include "objects/ObjectClasses.h"

#include "base/ClassRegistry.h"
#include "objects/CoonsDistortion.h"
#include "objects/LOAlphaMask.h"
#include "objects/LOBackImage.h"
#include "objects/LOCircle.h"
#include "objects/LOCurve.h"
#include "objects/LODate.h"
#include "objects/LODecoLine.h"
#include "objects/LOImage.h"
#include "objects/LOImageV3.h"
#include "objects/LOJANCode.h"
#include "objects/LOLine.h"
#include "objects/LOMeishiLogo.h"
#include "objects/LOPhoto.h"
#include "objects/LOProfilePhoto.h"
#include "objects/LOQRCode.h"
#include "objects/LORect.h"
#include "objects/LOText.h"
#include "objects/LOTextMeishi.h"

namespace vellum {

void RegisterObjectClasses() {
    RegisterClass(TLOTextMeishiV3::StaticClass());
    RegisterClass(TLOTextMeishiV2::StaticClass());
    RegisterClass(TLODate::StaticClass());
    // Texts of the oldest documents name the base class, which is never made itself: they read as
    // the older bound text. Kinds derived from the text register above this line, or they would
    // bring the base class back as their ancestor.
    UnRegisterClass(TLOText::StaticClass());
    RegisterClassAlias(TLOTextMeishiV2::StaticClass(), QStringLiteral("TLOText"));
    // The mark inside a logo; registering it brings the alpha mask in as its ancestor.
    RegisterClass(TLOChildShade::StaticClass());
    RegisterClass(TLOAlphaMask::StaticClass());
    RegisterClass(TLOLine::StaticClass());
    RegisterClass(TLOCurve::StaticClass());
    RegisterClass(TLORect::StaticClass());
    // Stored decorative lines of either name load as the newest kind.
    RegisterClass(TLODecoLineV3::StaticClass());
    UnRegisterClass(TLODecoLine::StaticClass());
    RegisterClassAlias(TLODecoLineV3::StaticClass(), QStringLiteral("TLODecoLine"));
    RegisterClass(TLOCircle::StaticClass());
    RegisterClass(TLOJANCode::StaticClass());
    RegisterClass(TLOQRCode::StaticClass());
    // Nested in text objects; registered so streams and dumps can name it.
    RegisterClass(TCoonsDistortion::StaticClass());
    // Backgrounds stored under the older name load as the newest kind.
    RegisterClass(TLOBackImageV3::StaticClass());
    UnRegisterClass(TLOBackImage::StaticClass());
    RegisterClassAlias(TLOBackImageV3::StaticClass(), QStringLiteral("TLOBackImage"));
    RegisterClass(TLOMeishiLogo::StaticClass());
    RegisterClass(TLOImage::StaticClass());
    RegisterClass(TLOImageV3::StaticClass());
    RegisterClass(TLOProfilePhoto::StaticClass());
    RegisterClass(TLOPhoto::StaticClass());
    // Stored objects of the shorter names load as the legacy photos.
    RegisterClassAlias(TLOFacePhoto::StaticClass(), QStringLiteral("TLOFace"));
    RegisterClassAlias(TLOLogoPhoto::StaticClass(), QStringLiteral("TLOLogo"));
}

} // namespace vellum
