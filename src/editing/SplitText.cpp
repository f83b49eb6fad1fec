/*
 * Splits text objects of several lines into one text object per line. The lines are read through
 * each object's published Text string list, and each object's frame is turned by its angle to an
 * upright rectangle. Every new text gets one line, the tool's style overridden by the first
 * source's style, and one strip of that rectangle. Each is adopted, placed and recorded as an add
 * action inside one action group, and the new texts end up as the only selection.
 */
#include "editing/SplitText.h"

#include "base/StringList.h"
#include "core/Capabilities.h"
#include "core/DOList.h"
#include "core/DrawObject.h"
#include "core/LOCreator.h"
#include "core/ObjectHelpers.h"
#include "editing/DOAddDelAction.h"
#include "editing/DrawSite.h"
#include "editing/Snap.h"
#include "editing/StyleToolSpec.h"

#include <algorithm>
#include <vector>

namespace vellum {

namespace {

// The lines of a text object, through its published "Text" list.
TStringList* TextLines(TDrawObject& object) {
    const TPropInfo* p = object.ClassType().FindProperty(QStringLiteral("Text"));
    // Returns null when the property is missing, is not a string list, has no getter, or holds
    // something other than a TStringList.
    if (!p || p->Kind != TPropKind::StringList || !p->Get) return nullptr;
    return dynamic_cast<TStringList*>(std::get<TPersistent*>(p->Get(object)));
}

// The frame turned about the card centre by the object's angle, as an upright rectangle.
TRect Placement(const TDrawObject& object, const TRect& frame, TPoint centre) {
    const auto* rotate = object.Capability<IDORotate>();
    const int angle = rotate ? rotate->GetAngle() : 0;
    // Any multiple of 360, negative ones included, leaves the frame as it is.
    if (angle % 360 == 0) return frame;
    std::vector<TPoint> corners = {{frame.Left, frame.Top},
                                   {frame.Right, frame.Top},
                                   {frame.Right, frame.Bottom},
                                   {frame.Left, frame.Bottom}};
    // The box starts inverted, so the first turned corner sets all four sides.
    TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (TPoint& c : corners) {
        c = TurnPoint(c, centre, angle);
        r = {std::min(r.Left, c.X), std::min(r.Top, c.Y), std::max(r.Right, c.X), std::max(r.Bottom, c.Y)};
    }
    return r;
}

} // namespace

bool SplitTextObjects(TDrawSite& site, const TDOList& selected, const TStyleToolSpec& tool,
                      TActionList& history) {
    struct TSource {
        TDrawObject* Object;
        TStringList* Lines;
        TRect Frame;
    };
    std::vector<TSource> sources;
    for (TDrawObject* object : selected) {
        TStringList* lines = TextLines(*object);
        const auto* frame = object->Capability<IDOFrameRect>();
        // Objects without a Text list or a frame, or with only one line, are skipped.
        if (lines && frame && lines->Count() > 1) sources.push_back({object, lines, frame->GetFrameRect()});
    }
    if (sources.empty()) return false;
    TStyleToolSpec style = tool;
    ReadStyle(*sources.front().Object, style);
    std::vector<TDrawObject*> made;
    {
        // A false return from inside the loop leaves the texts added so far placed and recorded,
        // and skips the selection step.
        TActionGroupScope group(QStringLiteral("文字列の分割"), history);
        const TPoint centre{site.LogWidth() / 2, site.LogHeight() / 2};
        for (const TSource& s : sources) {
            const TRect place = Placement(*s.Object, s.Frame, centre);
            const int count = s.Lines->Count();
            // Integer division: a height of 100 split into 3 lines gives strips of 33 at offsets
            // 0, 33 and 66, leaving 1 unit uncovered at the bottom.
            const int32_t height = place.Height() / count;
            for (int i = 0; i < count; ++i) {
                std::unique_ptr<TDrawObject> text = TLOCreator().NewObject(QStringLiteral("TLOText"));
                TStringList* lines = text ? TextLines(*text) : nullptr;
                auto* placement = text ? text->Capability<IDOPlacement>() : nullptr;
                if (!lines || !placement) return false;
                TStringList one;
                one.Add(s.Lines->Strings(i));
                lines->Assign(&one);
                TDOList single;
                single.Add(text.get());
                // Style changes go to a throwaway list, so the history gets only the add actions.
                TActionList unrecorded;
                for (TStyleChange c : {TStyleChange::scFont, TStyleChange::scAlign, TStyleChange::scMainColor,
                                       TStyleChange::scSubColor})
                    ApplyStyle(single, style, c, unrecorded);
                placement->SetLeft(place.Left);
                placement->SetTop(place.Top + i * height);
                placement->SetWidth(place.Width());
                placement->SetHeight(height);
                TDrawObject& placed = site.Adopt(std::move(text));
                site.PlaceObject(placed);
                history.Add(std::make_unique<TDOAddAction>(placed, site));
                made.push_back(&placed);
            }
        }
    }
    // Clearing the whole selection first deselects the sources as well.
    site.SelectAll(false);
    for (TDrawObject* object : made) object->SetSelected(true);
    site.RefreshHandles();
    return true;
}

} // namespace vellum
