#include "objects/ObjectClasses.h"

#include "base/ClassRegistry.h"
#include "objects/CoonsDistortion.h"
#include "objects/LOCircle.h"
#include "objects/LORect.h"
#include "objects/LOTextMeishi.h"

namespace vellum {

void RegisterObjectClasses() {
    RegisterClass(TLOTextMeishiV3::StaticClass());
    RegisterClass(TLOTextMeishiV2::StaticClass());
    // Texts of the oldest documents name the base class; they read as the older bound text.
    RegisterClassAlias(TLOTextMeishiV2::StaticClass(), QStringLiteral("TLOText"));
    RegisterClass(TLORect::StaticClass());
    RegisterClass(TLOCircle::StaticClass());
    // Nested in text objects; registered so streams and dumps can name it.
    RegisterClass(TCoonsDistortion::StaticClass());
}

} // namespace vellum
