/*
 * Moves and scales drawing objects from one card rectangle into another, and fills a freshly
 * loaded template from a profile. FitObjects maps each placeable object's centre and size by the
 * width and height ratios. Objects that keep their aspect, and texts, are shrunk back to their own
 * proportions, and a text's font is scaled by the smaller ratio. A text is then shifted so that
 * its alignment anchor lands where the fitted box put it. ApplyProfileToTemplate passes the whole
 * list to ApplyProfile, unless every value after the first is empty; then TLOTextMeishiV3 objects
 * are left out.
 */
#include "commands/TemplateFit.h"

#include "core/Capabilities.h"
#include "core/DOList.h"
#include "core/DrawObject.h"
#include "objects/ApplyProfile.h"
#include "objects/LOTextMeishi.h"
#include "platform/Font.h"
#include "profile/ProfileInfo2.h"

#include <algorithm>

namespace vellum {
namespace {

// Held as centre and size in doubles, so the scaling keeps fractions until Place rounds once at
// the end.
struct TBox {
    double X, Y, W, H; // centre and size
};

// For example, left 10 and width 5 give a centre X of 12.5.
TBox BoxOf(const IDOPlacement& p) {
    return {p.GetLeft() + p.GetWidth() / 2.0, p.GetTop() + p.GetHeight() / 2.0, double(p.GetWidth()),
            double(p.GetHeight())};
}

void Place(IDOPlacement& p, const TBox& b) {
    // Width and height are rounded first and never fall below 1; left and top are then derived
    // from the rounded size, so the centre stays put. For example, X 10 and W 4 give width 4 and
    // left 8.
    const int64_t w = std::max<int64_t>(1, Round(b.W));
    const int64_t h = std::max<int64_t>(1, Round(b.H));
    p.SetWidth(int32_t(w));
    p.SetHeight(int32_t(h));
    p.SetLeft(int32_t(Round(b.X - w / 2.0)));
    p.SetTop(int32_t(Round(b.Y - h / 2.0)));
}

// Where the alignment anchors a text on one axis: its start, centre or end.
double Anchor(double centre, double size, int align) {
    // Alignment 0 anchors the start, 2 the end, and any other value the centre.
    switch (align) {
    case 0:
        return centre - size / 2;
    case 2:
        return centre + size / 2;
    default:
        return centre;
    }
}

} // namespace

void FitObjects(const TDOList& objects, const TRect& from, const TRect& to) {
    // A zero or negative source size also returns early, so the ratios below never divide by zero.
    if (from.Width() == to.Width() && from.Height() == to.Height()) return;
    if (from.Width() <= 0 || from.Height() <= 0) return;
    // Example: from 100×50 to 200×50 gives rx 2 and ry 1. An object centred at (50, 25) and sized
    // 20×10 gets a box centred at (100, 25) sized 40×10; if it keeps its aspect, k = min(2, 1) = 1
    // brings it back to 20×10.
    const double rx = double(to.Width()) / from.Width();
    const double ry = double(to.Height()) / from.Height();
    for (TDrawObject* object : objects) {
        auto* placement = object->Capability<IDOPlacement>();
        if (!placement) continue;
        auto* font = object->Capability<IDOFont>();
        const TBox old = BoxOf(*placement);
        TBox box{(old.X - from.Left) * rx + to.Left, (old.Y - from.Top) * ry + to.Top, old.W * rx,
                 old.H * ry};
        // Texts are kept proportional as well, since their box follows the font; a zero old size
        // skips this step to avoid dividing by zero.
        if ((placement->KeepsAspect() || font) && old.W > 0 && old.H > 0) {
            // The largest box of the object's own proportions inside the new one.
            const double k = std::min(box.W / old.W, box.H / old.H);
            box.W = old.W * k;
            box.H = old.H * k;
        }
        Place(*placement, box);
        auto* align = object->Capability<IDOAlign>();
        if (!font || !align) continue;
        TPointBasedFont scaled;
        scaled.Assign(&font->GetFont());
        // With the ratios above, min(2, 1) = 1 leaves the point size unchanged; the result is at
        // least 1.
        scaled.SetSize(int32_t(std::max<int64_t>(1, Round(scaled.Size() * std::min(rx, ry)))));
        // A new font can change the text's box, so the placement is read again below rather than
        // trusting box.
        font->SetFont(scaled);
        // Alignment 3 keeps the position Place gave.
        if (align->GetAlign() == 3) continue;
        // Laid out anew, the text keeps its anchor on the writing axis and its centre on the other.
        const auto* vertical = object->Capability<IDOVertical>();
        const bool down = vertical && vertical->GetVertical();
        const TBox now = BoxOf(*placement);
        // The default shift puts the new box's centre back on the fitted centre; the writing axis
        // then overrides it with the anchor difference.
        double dx = box.X - now.X, dy = box.Y - now.Y;
        if (down)
            dy = Anchor(box.Y, box.H, align->GetAlign()) - Anchor(now.Y, now.H, align->GetAlign());
        else
            dx = Anchor(box.X, box.W, align->GetAlign()) - Anchor(now.X, now.W, align->GetAlign());
        placement->SetLeft(int32_t(placement->GetLeft() + Round(dx)));
        placement->SetTop(int32_t(placement->GetTop() + Round(dy)));
    }
}

void ApplyProfileToTemplate(const TDOList& objects, const TProfileInfo2& profile,
                            const TProfilePlaceholders* placeholders) {
    // The list may hold only the merge mark, or nothing at all; both count as blank, because
    // std::all_of is true on an empty range.
    const QStringList& values = profile.Values();
    // Value 0 is the merge mark, no one's data.
    const bool blank = std::all_of(values.begin() + std::min<qsizetype>(1, values.size()), values.end(),
                                   [](const QString& v) { return v.isEmpty(); });
    if (!blank) {
        ApplyProfile(objects, profile, placeholders, true);
        return;
    }
    // Only the TLOTextMeishiV3 objects are kept out, so their sample texts stay while every other
    // object still gets the profile.
    TDOList others;
    for (TDrawObject* o : objects)
        if (!dynamic_cast<const TLOTextMeishiV3*>(o)) others.Add(o);
    ApplyProfile(others, profile, placeholders, true);
}

} // namespace vellum
