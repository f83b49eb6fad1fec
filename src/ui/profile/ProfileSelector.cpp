#include "ui/profile/ProfileSelector.h"

#include "core/DOList.h"
#include "editing/DrawSite.h"
#include "objects/ApplyProfile.h"
#include "profile/ProfileInfo2.h"
#include "ui/profile/ProfilePlaceholders.h"

namespace vellum {

QString ProfileSelectorText(int index, const TProfileInfo2& profile) {
    return QStringLiteral("%1: %2").arg(index + 1, 3, 10, QLatin1Char('0')).arg(profile.GetValue(1));
}

void ApplyProfileToCard(TDrawSite& site, const TProfileInfo2& profile) {
    TDOList objects;
    site.AllObjects(objects);
    // On screen a missing photo or mark shows its placeholder; the objects
    // remember the profile that filled them.
    ApplyProfile(objects, profile, &ScreenProfilePlaceholders(), true);
    // Empty fields show their placeholder from the profile the site shows.
    TRenderContext context = site.RenderContext();
    context.Profile = &profile;
    site.SetRenderContext(context);
    site.Refresh();
}

} // namespace vellum
