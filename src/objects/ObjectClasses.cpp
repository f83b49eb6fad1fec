#include "objects/ObjectClasses.h"

#include "base/ClassRegistry.h"
#include "objects/CoonsDistortion.h"
#include "objects/LOCircle.h"
#include "objects/LORect.h"

namespace vellum {

void RegisterObjectClasses() {
    RegisterClass(TLORect::StaticClass());
    RegisterClass(TLOCircle::StaticClass());
    // Nested in text objects; registered so streams and dumps can name it.
    RegisterClass(TCoonsDistortion::StaticClass());
}

} // namespace vellum
