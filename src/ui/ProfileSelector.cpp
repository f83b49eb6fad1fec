#include "ui/ProfileSelector.h"

#include "editing/DrawSite.h"
#include "profile/ProfileInfo2.h"

namespace vellum {

QString ProfileSelectorText(int index, const TProfileInfo2& profile) {
    return QStringLiteral("%1: %2").arg(index + 1, 3, 10, QLatin1Char('0')).arg(profile.GetValue(1));
}

// The profile merge connects this to the profile-bound objects' own
// update; until then the site draws its fields from the profile it shows.
void ApplyProfileToCard(TDrawSite& site, const TProfileInfo2& profile) {
    TRenderContext context = site.RenderContext();
    context.Profile = &profile;
    site.SetRenderContext(context);
    site.Refresh();
}

} // namespace vellum
