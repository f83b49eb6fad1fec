/*
 * Builds the TPrintProfiles callbacks over a profile database. SelectedCount and Apply share one
 * list of marked profile numbers, filled on first use.
 */
#include "print/DatabaseProfiles.h"

#include "objects/ApplyProfile.h"
#include "profile/ProfileDB2.h"

#include <memory>
#include <optional>

namespace vellum {

TPrintProfiles DatabaseProfiles(TProfileDB2& database, const TPrintSpec& job) {
    TPrintProfiles profiles;
    // The marked profiles are listed once, when the plan first asks for them.
    auto selected = std::make_shared<std::optional<QList<int>>>();
    const auto marked = [&database, selected]() -> const QList<int>& {
        if (!*selected) *selected = database.SelectedProfiles();
        return **selected;
    };
    profiles.SelectedCount = [marked] { return int(marked().size()); };
    const bool selectedOnly = job.SelectedProfilesOnly;
    profiles.Apply = [&database, marked, selectedOnly](const TDOList& objects, int profile) {
        if (selectedOnly) {
            const QList<int>& list = marked();
            // An index past the marked list applies nothing; with 3 marked profiles, profile 3 is
            // skipped.
            if (profile < 0 || profile >= list.size()) return;
            profile = list[profile];
        }
        ApplyDatabaseProfile(database, profile, objects);
    };
    return profiles;
}

} // namespace vellum
