#pragma once
// Fitting a template's objects onto a card of another size: every object
// that can be placed is moved and scaled from one card-local rectangle into
// the other; pictures and texts keep their aspect ratio and texts their
// alignment anchor, with the font scaled along.

#include "base/Numerics.h"

namespace vellum {

class TDOList;
class TProfileInfo2;
struct TProfilePlaceholders;

// from and to are card-local (0, 0, width, height); nothing happens when
// their sizes are equal.
void FitObjects(const TDOList& objects, const TRect& from, const TRect& to);

// The document's profile into a template just loaded. A profile without a
// value yet (the user has none of their own) leaves the sample texts the
// template's thumbnail promised; its photos still show their placeholders.
void ApplyProfileToTemplate(const TDOList& objects, const TProfileInfo2& profile,
                            const TProfilePlaceholders* placeholders);

} // namespace vellum
