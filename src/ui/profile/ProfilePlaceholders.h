#pragma once
// The placeholder pictures profile photos show in the editor while the
// document's profile has no face photo or mark.

#include "objects/ApplyProfile.h"

namespace vellum {

// Made once, on first use, from the unknown-profile drawings.
const TProfilePlaceholders& ScreenProfilePlaceholders();

} // namespace vellum
