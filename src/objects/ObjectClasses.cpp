#include "objects/ObjectClasses.h"

#include "base/ClassRegistry.h"
#include "objects/CoonsDistortion.h"
#include "objects/LOCircle.h"
#include "objects/LOJANCode.h"
#include "objects/LORect.h"
#include "objects/LOText.h"
#include "objects/LOTextMeishi.h"

namespace vellum {

void RegisterObjectClasses() {
    RegisterClass(TLOTextMeishiV3::StaticClass());
    RegisterClass(TLOTextMeishiV2::StaticClass());
    // Texts of the oldest documents name the base class, which is never made itself: they read as
    // the older bound text. Kinds derived from the text register above this line, or they would
    // bring the base class back as their ancestor.
    UnRegisterClass(TLOText::StaticClass());
    RegisterClassAlias(TLOTextMeishiV2::StaticClass(), QStringLiteral("TLOText"));
    RegisterClass(TLORect::StaticClass());
    RegisterClass(TLOCircle::StaticClass());
    RegisterClass(TLOJANCode::StaticClass());
    // Nested in text objects; registered so streams and dumps can name it.
    RegisterClass(TCoonsDistortion::StaticClass());
}

} // namespace vellum
