#pragma once
// The style of the editor's tool bar: read from the first selected object,
// applied to every selected object that takes it, kept for new objects
// while nothing is selected. Also the arrow-key moves of the selection.

#include "base/Numerics.h"
#include "editing/ActionList.h"
#include "platform/Canvas.h"

#include <QString>

#include <cstdint>

namespace vellum {

class TDOList;
class TDrawObject;

struct TStyleToolSpec {
    static constexpr int kDefaultFontSize = 24;

    QString FontName;
    int Charset = 1;
    int FontSize = kDefaultFontSize;
    // 0 left, 1 centre, 2 right, 3 equal spacing.
    int Align = 0;
    // 1 bold, 2 italic, 4 underline, 8 strike-out.
    int Style = 0;
    // Pen, text and line colour.
    TColor MainColor = clBlack;
    // Fill and shadow colour, and whether the fill is left out.
    TColor SubColor = clWhite;
    bool SubTransparent = false;
};

// What a style command changes.
enum class TStyleChange { scFont, scAlign, scMainColor, scSubColor };

// The size typed into the size box when it lies strictly between 5 and 999,
// else previous.
int AcceptFontSize(const QString& typed, int previous);
// Takes font, alignment and colours from the object's capabilities; what it
// lacks stays as it was.
void ReadStyle(const TDrawObject& object, TStyleToolSpec& style);
// Applies one part of the style to the objects that have the capability, as
// one undo step. False when none took it.
bool ApplyStyle(const TDOList& objects, const TStyleToolSpec& style, TStyleChange change,
                TActionList& history = ActionList());
// Moves the movable objects with bounds by (dx, dy), then pulls each back
// inside card as a drag does; no undo step. False when nothing moved.
bool NudgeObjects(const TDOList& objects, int32_t dx, int32_t dy, const TRect& card);

} // namespace vellum
