#pragma once
// Merging a profile into a card's objects: bound texts take their field's
// value, profile photos the person's photo or mark.

class QString;

namespace vellum {

class TDOList;
class TPictureEx;
class TProfileDB2;
class TProfileInfo2;

// Shown by profile photos whose picture the profile lacks (on screen only).
struct TProfilePlaceholders {
    const TPictureEx* Face = nullptr;
    const TPictureEx* Mark = nullptr;
};

// Every object of the list, a group's members first: a TLOTextMeishiV3 with
// FieldNo 1..56 takes field FieldNo - 1 as its BaseText (a larger FieldNo,
// only from a damaged file, leaves the text as it is); a profile photo takes
// the photo or mark, or the placeholder when one is given and the picture is
// empty; a QR code bound to the profile takes its content. With stamp,
// objects offering IDOProfileGuid take the profile's GUID.
void ApplyProfile(const TDOList& objects, const TProfileInfo2& profile,
                  const TProfilePlaceholders* placeholders = nullptr, bool stamp = false);

// Profile index (0-based) of the database, pictures included, applied to the
// objects as ApplyProfile does; false, and nothing changed, for an index
// outside the database.
bool ApplyDatabaseProfile(TProfileDB2& database, int index, const TDOList& objects,
                          const TProfilePlaceholders* placeholders = nullptr, bool stamp = false);

} // namespace vellum
