#pragma once
// The profiles a merge job prints, read from the profile database: the
// plan counts them, and each planned card gets its profile's values and
// pictures in its bound texts and profile photos.

#include "print/PrintSite.h"

namespace vellum {

class TProfileDB2;

// With job.SelectedProfilesOnly profile n is the n-th profile marked for
// merge printing (field 0 not empty), else the database's n-th. The
// database must outlive the site the result is given to.
TPrintProfiles DatabaseProfiles(TProfileDB2& database, const TPrintSpec& job);

} // namespace vellum
