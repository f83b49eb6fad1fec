/*
 * Applies the tool bar's style to drawing objects and reads it back from them, through their
 * optional capabilities. ReadStyle copies font, alignment and colours from one object into a
 * TStyleToolSpec. ApplyStyle writes one chosen part back to each object that has the matching
 * capability, recording each change in one action group. AcceptFontSize checks the typed size
 * before use, and NudgeObjects moves objects by arrow-key steps without keeping them in the
 * history.
 */
#include "editing/StyleToolSpec.h"

#include "core/Capabilities.h"
#include "core/DOList.h"
#include "core/DrawObject.h"
#include "core/ObjectHelpers.h"
#include "editing/DOChangeAction.h"
#include "imaging/ColorSpec.h"
#include "platform/Font.h"

#include <memory>

namespace vellum {

// Trims, then parses. Examples: " 12 " gives 12; "5", "999" and "abc" keep previous.
int AcceptFontSize(const QString& typed, int previous) {
    bool ok = false;
    const int size = typed.trimmed().toInt(&ok);
    // The bounds are strict, so 6 and 998 are the smallest and largest sizes accepted.
    return ok && size > 5 && size < 999 ? size : previous;
}

// Each part is read only when the object has its capability. The rest of the spec keeps its
// earlier values.
void ReadStyle(const TDrawObject& object, TStyleToolSpec& style) {
    if (const auto* font = object.Capability<IDOFont>()) {
        const TPointBasedFont& f = font->GetFont();
        style.FontName = f.Name();
        style.Charset = f.Charset();
        style.FontSize = f.Size();
        style.Style = f.Style();
    }
    if (const auto* align = object.Capability<IDOAlign>()) style.Align = align->GetAlign();
    if (const auto* color = object.Capability<IDOColor>()) style.MainColor = color->GetColor().Color();
    if (const auto* sub = object.Capability<IDOSubColor>()) {
        style.SubColor = sub->GetSubColor().Color();
        style.SubTransparent = sub->GetTransparent();
    }
}

namespace {

// Sets the part on one object; false when it lacks the capability.
bool Apply(TDrawObject& object, const TStyleToolSpec& style, TStyleChange change) {
    switch (change) {
    case TStyleChange::scFont:
        if (auto* font = object.Capability<IDOFont>()) {
            TPointBasedFont f;
            // Starts from the object's own font, so any attributes the spec does not carry are
            // kept.
            f.Assign(&font->GetFont());
            // An empty name keeps the current face and charset and changes only size and style.
            if (!style.FontName.isEmpty()) {
                f.SetName(style.FontName);
                f.SetCharset(style.Charset);
            }
            f.SetSize(style.FontSize);
            // Keeps the four flag bits 1, 2, 4 and 8. For example, 19 becomes 3.
            f.SetStyle(TFontStyles(style.Style & 15));
            font->SetFont(f);
            return true;
        }
        return false;
    case TStyleChange::scAlign:
        if (auto* align = object.Capability<IDOAlign>()) {
            align->SetAlign(style.Align);
            return true;
        }
        return false;
    case TStyleChange::scMainColor:
        if (auto* color = object.Capability<IDOColor>()) {
            TColorSpec c;
            c.Assign(&color->GetColor());
            c.SetColor(style.MainColor);
            color->SetColor(c);
            return true;
        }
        return false;
    case TStyleChange::scSubColor:
        if (auto* sub = object.Capability<IDOSubColor>()) {
            TColorSpec c;
            c.Assign(&sub->GetSubColor());
            c.SetColor(style.SubColor);
            sub->SetSubColor(c);
            // Setting a sub colour always makes the fill visible again, whatever SubTransparent
            // says.
            sub->SetTransparent(false);
            return true;
        }
        return false;
    }
    return false;
}

} // namespace

bool ApplyStyle(const TDOList& objects, const TStyleToolSpec& style, TStyleChange change,
                TActionList& history) {
    bool any = false;
    // Every recorded change in the loop joins this one group, so the command undoes as a single
    // step.
    TActionGroupScope group(QStringLiteral("書式の変更"), history);
    for (TDrawObject* object : objects) {
        // The record is built before Apply changes the object. When Apply returns false, the
        // record is dropped unused.
        auto record = std::make_unique<TDOChangeAction>(*object);
        if (!Apply(*object, style, change)) continue;
        any = true;
        // Parts kept in nested values may change without the object announcing it.
        record->SetForce(true);
        TDOChangeAction::Commit(std::move(record), history);
    }
    return any;
}

bool NudgeObjects(const TDOList& objects, int32_t dx, int32_t dy, const TRect& card) {
    bool moved = false;
    for (TDrawObject* object : objects) {
        auto* bounds = object->Capability<IDOEncloseBounds>();
        if (!object->Movable() || !bounds) continue;
        // Moves the bounds first, then lets InsideShift compute a correction against card. The
        // object is offset once by the sum.
        const TRect r = OffsetRect(bounds->GetBounds(), dx, dy);
        const TPoint back = InsideShift(r, card);
        bounds->Offset(dx + back.X, dy + back.Y);
        // Set for every movable object with bounds, even when the correction cancels the move
        // completely.
        moved = true;
    }
    return moved;
}

} // namespace vellum
