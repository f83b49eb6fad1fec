/*
 * Holds a gradient's colour list and repeat count, and notifies through FNotify whenever a setter
 * actually changes either one. StaticClass declares RepeatCount as an integer property defaulting
 * to 1 and streams Colors as binary data, which is skipped while the list is the default
 * white-to-black pair. Expanded repeats the list for drawing, capped so the copy stays within what
 * the gradient table can show.
 */
#include "imaging/GradationColors.h"

#include "base/Exceptions.h"
#include "base/Filer.h"
#include "base/Format.h"
#include "base/Stream.h"
#include "imaging/GradFill.h"

#include <algorithm>

namespace vellum {

const TClassInfo& TGradationColors::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TGradationColors, TPersistent>("TGradationColors", [](auto& b) {
            b.Integer("RepeatCount", &TGradationColors::RepeatCount, &TGradationColors::SetRepeatCount)
                .Default(int64_t(1));
            TDefinedProperty colors;
            colors.Name = "Colors";
            colors.HasData = [](const TPersistent& o) {
                return !static_cast<const TGradationColors&>(o).IsDefault();
            };
            colors.ReadBinary = [](TPersistent& o, TStream& s) {
                static_cast<TGradationColors&>(o).ReadColors(s);
            };
            colors.WriteBinary = [](const TPersistent& o, TStream& s) {
                static_cast<const TGradationColors&>(o).WriteColors(s);
            };
            b.Defined(std::move(colors));
        });
    return info;
}

void TGradationColors::SetCount(int count) {
    // Negative counts become 0; growing pads with clBlack and shrinking drops entries from the
    // end.
    count = std::max(count, 0);
    if (count == Count()) return;
    FColors.resize(size_t(count), clBlack);
    FNotify.Changed();
}

TColor TGradationColors::Color(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(Format(QStringLiteral("リストのインデックスが範囲を超えています (%d)"), index));
    return FColors[size_t(index)];
}

void TGradationColors::SetColor(int index, TColor color) {
    // Color does the range check, so an out-of-range index throws EListError before anything is
    // written.
    if (Color(index) == color) return;
    FColors[size_t(index)] = color;
    FNotify.Changed();
}

void TGradationColors::SetColors(const std::vector<TColor>& colors) {
    if (colors == FColors) return;
    FColors = colors;
    FNotify.Changed();
}

void TGradationColors::SetRepeatCount(int count) {
    // Counts below 1 become 1, matching the streamed default.
    count = std::max(count, 1);
    if (count == FRepeatCount) return;
    FRepeatCount = count;
    FNotify.Changed();
}

std::vector<TColor> TGradationColors::Expanded() const {
    // A gradient is drawn through a table of kGradTableSize entries: more
    // repeats than it can show would only cost memory (a stored count may be
    // up to 2^31 - 1).
    const size_t count = std::max<size_t>(FColors.size(), 1);
    const size_t repeats =
        std::min<size_t>(size_t(FRepeatCount), std::max<size_t>(1, kGradTableSize / count));
    std::vector<TColor> out;
    out.reserve(FColors.size() * repeats);
    for (size_t r = 0; r < repeats; ++r) out.insert(out.end(), FColors.begin(), FColors.end());
    return out;
}

bool TGradationColors::IsDefault() const { return FColors == std::vector<TColor>{clWhite, clBlack}; }

void TGradationColors::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TGradationColors*>(source);
    if (!other) return TPersistent::Assign(source);
    // BeginUpdate and EndUpdate bracket both setters, so their change notifications are handled as
    // one update.
    FNotify.BeginUpdate();
    SetColors(other->FColors);
    SetRepeatCount(other->FRepeatCount);
    FNotify.EndUpdate();
}

void TGradationColors::ReadColors(TStream& stream) {
    if (stream.Remaining() < 4) throw EReadError(InvalidStreamMessage());
    const int32_t count = ReadI32(stream);
    // The count must describe exactly the bytes that follow.
    if (count < 0 || int64_t(count) * 4 != stream.Remaining()) throw EReadError(InvalidStreamMessage());
    std::vector<TColor> colors(static_cast<size_t>(count));
    for (TColor& c : colors) c = ReadU32(stream);
    SetColors(colors);
}

void TGradationColors::WriteColors(TStream& stream) const {
    // The layout is an int32 count followed by one 32-bit word per colour, which is the layout
    // ReadColors expects.
    WriteI32(stream, int32_t(FColors.size()));
    for (TColor c : FColors) WriteU32(stream, c);
}

} // namespace vellum
