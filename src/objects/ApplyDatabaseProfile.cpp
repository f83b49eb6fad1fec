#include "objects/ApplyProfile.h"

#include "profile/ProfileDB2.h"
#include "profile/ProfileInfo2.h"

// Apart from ApplyProfile.cpp: the database's headers and the text engine's name the same array type.
namespace vellum {

bool ApplyDatabaseProfile(TProfileDB2& database, int index, const TDOList& objects,
                          const TProfilePlaceholders* placeholders, bool stamp) {
    if (index < 0 || index >= database.Count()) return false;
    TProfileInfo2 profile;
    database.Read(index, profile);
    ApplyProfile(objects, profile, placeholders, stamp);
    return true;
}

} // namespace vellum
