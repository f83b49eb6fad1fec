/*
 * Loads the first card of a layout document and adds one profile-bound text per chosen field. Each
 * text copies the look of a settings text, then its field number and profile value. When the
 * layout card holds a text bound to the same field, the new text also takes that text's fitted
 * position and, as the options allow, its direction, scaled font size, face and conversions. All
 * additions form one undo group, and afterwards only the new texts are selected.
 */
#include "commands/FieldBatch.h"

#include "commands/TemplateFit.h"
#include "core/ObjectHelpers.h"
#include "document/TemplateList.h"
#include "editing/ActionList.h"
#include "editing/DOAddDelAction.h"
#include "editing/DrawSite.h"
#include "objects/FontRegistry.h"
#include "objects/LOTextMeishi.h"
#include "profile/ProfileInfo2.h"

#include <cmath>
#include <exception>
#include <map>

namespace vellum {

namespace {

// The layout's first bound text of the field.
const TLOTextMeishiV3* LayoutText(const TDOList& objects, int fieldNo) {
    // Returns the first match in list order; fieldNo is 1-based here, since callers pass the
    // 0-based profile index plus one.
    for (const TDrawObject* object : objects)
        if (const auto* text = dynamic_cast<const TLOTextMeishiV3*>(object))
            if (text->FieldType() == TFieldType::ftProduct && text->FieldNo() == fieldNo) return text;
    return nullptr;
}

// The installed font names are collected once, on the first call, and reused; an empty name and
// unlisted names are rejected, matched case-insensitively.
bool FontUsable(const QString& name) {
    static const QStringList usable = [] {
        QStringList names;
        UsableFontNames(names);
        return names;
    }();
    return !name.isEmpty() && usable.contains(name, Qt::CaseInsensitive);
}

} // namespace

// Any std::exception from LoadTemplate becomes false, and the card is only written after a
// successful load.
bool LoadFieldLayoutCard(const QString& fileName, TFieldLayoutCard& card) {
    try {
        TOwnedDOList objects;
        TRect rect;
        LoadTemplate(TTemplateInfo{fileName, 0, 0, false}, objects, rect);
        card.Objects = std::move(objects);
        card.Card = rect;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<TLOTextMeishiV3*> CreateBatchFields(TDrawSite& site, const TLOTextMeishiV3& settings,
                                                const TProfileInfo2* profile, const QList<int>& fields,
                                                const TFieldBatchOptions& options, TFieldLayoutCard& layout,
                                                int32_t faceMargin, TActionList& history) {
    const TPoint size = site.LogicalSize();
    // The face is the site's logical size less the margin on every side, for example 1000 x 600
    // with margin 50 gives 900 x 500.
    const TRect face{0, 0, size.X - 2 * faceMargin, size.Y - 2 * faceMargin};
    // Sizes as the layout gives them: fitting scales them, and the size
    // option scales them to the face once, by one side.
    std::map<const TDrawObject*, int32_t> layoutSizes;
    for (const TDrawObject* object : layout.Objects)
        if (const auto* text = dynamic_cast<const TLOTextMeishiV3*>(object))
            layoutSizes[object] = text->Font().Size();
    // Fitting is skipped when either rectangle is empty, which leaves the layout's objects at
    // their own coordinates.
    if (!layout.Card.IsEmpty() && !face.IsEmpty()) FitObjects(layout.Objects, layout.Card, face);

    std::vector<TLOTextMeishiV3*> made;
    {
        TActionGroupScope group(QStringLiteral("一括追加"), history);
        for (const int field : fields) {
            auto text = std::make_unique<TLOTextMeishiV3>();
            // Assign copies the settings text, so this text's own profile guid is saved before it
            // and restored after it.
            const TGUID own = text->ProfileGuid();
            text->Assign(&settings);
            text->SetProfileGuid(own);
            text->SetAutoSize(true);
            text->SetAddedText(QString());
            // The profile index is 0-based and the field number 1-based: index 3 is stored as
            // field 4, and its value is read with GetValue(3).
            text->SetFieldNo(field + 1);
            text->SetBaseText(profile ? profile->GetValue(field) : QString());
            const TLOTextMeishiV3* model = LayoutText(layout.Objects, field + 1);
            if (model) {
                if (options.Vertical) text->SetVertical(model->Vertical());
                // The scaled side follows the new text's direction, which the Vertical option may
                // just have taken from the layout text. For example, a layout size of 12 on a card
                // 550 high, with a face 1100 high, gives trunc(12 * 1100 / 550 + 0.5) = 24.
                if (options.AutoFontSize && !layout.Card.IsEmpty()) {
                    const bool vertical = text->Vertical();
                    const double e0 = vertical ? layout.Card.Width() : layout.Card.Height();
                    const double e1 = vertical ? face.Width() : face.Height();
                    if (e0 > 0 && e1 > 0)
                        text->Font().SetSize(int32_t(std::trunc(double(layoutSizes[model]) * e1 / e0 + 0.5)));
                }
                if (options.AutoFontName && FontUsable(model->Font().Name()))
                    text->Font().SetName(model->Font().Name());
                if (options.Convert) {
                    text->SetHanToZen(model->HanToZen());
                    text->SetMinusExc(model->MinusExc());
                    text->SetNumToKnj(model->NumToKnj());
                }
            }
            TLOTextMeishiV3& placed = site.Adopt(std::move(text));
            site.PlaceObject(placed);
            if (model) {
                // Keeps the frame's size from placement and moves its top-left corner onto the
                // fitted layout text's corner, shifted by the margin into site coordinates.
                const TRect from = placed.FrameRect();
                const TPoint to{model->FrameRect().Left + faceMargin, model->FrameRect().Top + faceMargin};
                placed.SetRect(OffsetRect(from, to.X - from.Left, to.Y - from.Top));
            } else {
                FitObjectToSite(placed, site);
            }
            // The add actions are recorded inside the group's block, so undo removes the whole
            // batch in one step.
            history.Add(std::make_unique<TDOAddAction>(placed, site));
            made.push_back(&placed);
        }
    }
    // The selection is changed after the group's block has ended, and handles are refreshed once
    // for all new texts.
    site.SelectAll(false);
    for (TLOTextMeishiV3* text : made) text->SetSelected(true);
    site.RefreshHandles();
    return made;
}

} // namespace vellum
