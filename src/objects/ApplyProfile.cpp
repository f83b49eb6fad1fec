/*
 * Walks a list of drawing objects and pushes one profile's values into each: bound texts, QR
 * codes, profile pictures and, when stamping, the profile GUID. Groups are descended recursively
 * before the group itself is tested. One object can receive several updates if it passes more than
 * one test.
 */
#include "objects/ApplyProfile.h"

#include "core/DOGroup.h"
#include "core/DOList.h"
#include "core/ProfilePicture.h"
#include "objects/LOQRCode.h"
#include "objects/LOTextMeishi.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"

namespace vellum {

namespace {

void ApplyTo(TDrawObject& object, const TProfileInfo2& profile, const TProfilePlaceholders* placeholders,
             bool stamp) {
    if (auto* group = dynamic_cast<TDOGroup*>(&object))
        for (TDrawObject* member : group->Members())
            if (member) ApplyTo(*member, profile, placeholders, stamp);
    if (auto* text = dynamic_cast<TLOTextMeishiV3*>(&object)) {
        const int32_t fieldNo = text->FieldNo();
        // Example: FieldNo 3 takes profile value 2; zero, negative numbers and numbers above
        // kProfileFieldCount leave the text untouched.
        if (fieldNo > 0 && fieldNo <= kProfileFieldCount) text->SetBaseText(profile.GetValue(fieldNo - 1));
    }
    if (auto* qr = dynamic_cast<TLOQRCode*>(&object)) qr->ApplyProfile(profile);
    if (auto* picture = object.Capability<IDOProfilePicture>()) {
        const TPictureEx* placeholder = nullptr;
        if (placeholders)
            placeholder = picture->GetPhotoType() == 0 ? placeholders->Face : placeholders->Mark;
        picture->ApplyProfilePictures(profile.Face(), profile.Mark(), placeholder);
    }
    if (stamp)
        if (auto* guid = object.Capability<IDOProfileGuid>()) guid->SetProfileGuid(profile.Guid());
}

} // namespace

void ApplyProfile(const TDOList& objects, const TProfileInfo2& profile,
                  const TProfilePlaceholders* placeholders, bool stamp) {
    for (TDrawObject* object : objects)
        if (object) ApplyTo(*object, profile, placeholders, stamp);
}

// The index is checked before Read, so an out-of-range index changes nothing.
bool ApplyDatabaseProfile(TProfileDB2& database, int index, const TDOList& objects,
                          const TProfilePlaceholders* placeholders, bool stamp) {
    if (index < 0 || index >= database.Count()) return false;
    TProfileInfo2 profile;
    database.Read(index, profile);
    ApplyProfile(objects, profile, placeholders, stamp);
    return true;
}

} // namespace vellum
