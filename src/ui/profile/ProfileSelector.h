#pragma once
// The editor's profile selector: how a profile is listed, and what choosing
// one does to the card.

#include <QString>

namespace vellum {

class TDrawSite;
class TProfileInfo2;

// "%.3d: %s": the position from 1 and the profile's name field.
QString ProfileSelectorText(int index, const TProfileInfo2& profile);
// Shows profile in the card's profile-bound objects.
void ApplyProfileToCard(TDrawSite& site, const TProfileInfo2& profile);

} // namespace vellum
