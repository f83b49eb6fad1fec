/*
 * Describes the update stamp to the class registry, with PPRNo as an integer property and
 * LastUpdate as a date-time property, and copies the stamp through Assign and Clone.
 */
#include "paper/PaperUpdate.h"

namespace vellum {

const TClassInfo& TPaperUpdate::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TPaperUpdate, TComponent>("TPaperUpdate", [](auto& b) {
        using T = TPaperUpdate;
        b.Integer(QStringLiteral("PPRNo"), &T::PPRNo, &T::SetPPRNo);
        b.Property(QStringLiteral("LastUpdate"), TPropKind::DateTime, &T::LastUpdate, &T::SetLastUpdate);
    });
    return info;
}

void TPaperUpdate::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TPaperUpdate*>(source);
    // Any other source falls back to TComponent::Assign, so only a TPaperUpdate copies the two
    // fields.
    if (!other) return TComponent::Assign(source);
    FPPRNo = other->FPPRNo;
    FLastUpdate = other->FLastUpdate;
}

std::unique_ptr<TPaperUpdate> TPaperUpdate::Clone() const {
    auto clone = std::make_unique<TPaperUpdate>();
    clone->Assign(this);
    return clone;
}

} // namespace vellum
