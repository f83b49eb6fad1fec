/*
 * Holds a multi-line text with its font and layout settings, and turns it into glyph outlines,
 * placed font glyphs and underline or strike-out bands for drawing. Every setter compares before
 * storing and reports a change through Changed. Changed fires OnChange at once, or inside
 * BeginUpdate/EndUpdate only once, at the outermost EndUpdate. The line measurements in FLayouts
 * and the converted display lines in FConverted are caches that the setters empty when their
 * inputs change. Drawing first runs GetTextRect to place each line's characters. Shapes then
 * builds the paths, straight, or on an arc when Bulge is not 0, and Draw or TextPath hands them
 * on.
 */
#include "objects/SimpleText.h"

#include "base/Numerics.h"
#include "base/WidthConversions.h"
#include "core/CurveUtil.h"
#include "core/Transformer.h"
#include "objects/Stroke.h"
#include "platform/RecordingCanvas.h"

#include <QTransform>

#include <cmath>
#include <limits>

namespace vellum {

QString EmptyTextPlaceholder() { return QStringLiteral("未入力項目"); }

// The text's lines, telling the text when they change.
class TSimpleText::TNotifyingLines : public TStringList {
public:
    explicit TNotifyingLines(TSimpleText& owner) : FOwner(owner) {}

protected:
    // Any edit of the list empties the layouts and the converted lines and notifies the text.
    void Changed() override { FOwner.TextChanged(); }

private:
    TSimpleText& FOwner;
};

const TClassInfo& TSimpleText::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TSimpleText, TPersistent>("TSimpleText", [](auto& b) {
        b.Owned(QStringLiteral("Text"), TPropKind::StringList,
                [](const TSimpleText& t) { return &t.Text(); });
        b.Owned(QStringLiteral("Font"), TPropKind::Object, [](const TSimpleText& t) { return &t.Font(); });
        b.Integer(QStringLiteral("Align"), &TSimpleText::Align, &TSimpleText::SetAlign);
        b.Boolean(QStringLiteral("Vertical"), &TSimpleText::Vertical, &TSimpleText::SetVertical);
        b.Integer(QStringLiteral("CharSpacing"), &TSimpleText::CharSpacing, &TSimpleText::SetCharSpacing);
        b.Integer(QStringLiteral("LineSpacing"), &TSimpleText::LineSpacing, &TSimpleText::SetLineSpacing);
        b.Integer(QStringLiteral("Bulge"), &TSimpleText::Bulge, &TSimpleText::SetBulge);
        b.Integer(QStringLiteral("Angle"), &TSimpleText::Angle, &TSimpleText::SetAngle);
        b.Boolean(QStringLiteral("HanToZen"), &TSimpleText::HanToZen, &TSimpleText::SetHanToZen);
        b.Boolean(QStringLiteral("NumToKnj"), &TSimpleText::NumToKnj, &TSimpleText::SetNumToKnj);
        b.Boolean(QStringLiteral("MinusExc"), &TSimpleText::MinusExc, &TSimpleText::SetMinusExc);
        b.Integer(QStringLiteral("FeedAngle"), &TSimpleText::FeedAngle, &TSimpleText::SetFeedAngle)
            .Default(int64_t(0));
    });
    return info;
}

TSimpleText::TSimpleText()
    : FText(std::make_unique<TNotifyingLines>(*this)), FFont(std::make_unique<TPointBasedFont>()) {
    // The font reports its changes back here, so the layouts are rebuilt with the new metrics.
    FFont->OnChange = [this] { FontChanged(); };
}

// Cleared first, so the font's callback cannot reach this object while its members are being
// destroyed.
TSimpleText::~TSimpleText() { FFont->OnChange = nullptr; }

void TSimpleText::EndUpdate() {
    // An unmatched EndUpdate does not take the count below 0.
    if (FUpdateCount > 0) --FUpdateCount;
    if (FUpdateCount == 0 && FChangeCount > 0) {
        FChangeCount = 0;
        if (OnChange) OnChange(*this);
    }
}

void TSimpleText::Changed() {
    // The change is counted, then an update of its own is opened and closed. Outside any update
    // this fires OnChange at once; inside one it fires only once, at the outermost EndUpdate.
    ++FChangeCount;
    BeginUpdate();
    EndUpdate();
}

void TSimpleText::TextChanged() {
    EmptyLayout();
    ClearConverted();
    Changed();
}

void TSimpleText::FontChanged() {
    EmptyLayout();
    Changed();
}

void TSimpleText::SetText(const TStringList& text) {
    // Equal lines leave the list untouched, so no change is reported.
    if (FText->Items() == text.Items()) return;
    FText->SetItems(text.Items());
}

void TSimpleText::SetFont(const TFont& font) { FFont->Assign(&font); }

namespace {

template <class T>
bool Store(T& field, T value) {
    // Returns whether the field changed, so a setter given the current value reports nothing.
    if (field == value) return false;
    field = value;
    return true;
}

} // namespace

void TSimpleText::SetAlign(int32_t align) {
    if (Store(FAlign, align)) Changed();
}
void TSimpleText::SetAngle(int32_t angle) {
    if (Store(FAngle, angle)) Changed();
}
void TSimpleText::SetBulge(int32_t bulge) {
    if (Store(FBulge, bulge)) Changed();
}
void TSimpleText::SetLineSpacing(int32_t spacing) {
    if (Store(FLineSpacing, spacing)) Changed();
}
void TSimpleText::SetFeedAngle(int32_t angle) {
    if (Store(FFeedAngle, angle)) Changed();
}
void TSimpleText::SetCharSpacing(int32_t spacing) {
    // Character spacing and writing direction change the measurement, so the layouts are emptied.
    // Alignment, angle, bulge and the spacings between lines are applied at placement and need
    // only Changed.
    if (!Store(FCharSpacing, spacing)) return;
    EmptyLayout();
    Changed();
}
void TSimpleText::SetVertical(bool vertical) {
    if (!Store(FVertical, vertical)) return;
    EmptyLayout();
    Changed();
}
void TSimpleText::SetHanToZen(bool value) {
    // The conversion flags change the displayed characters, so both the converted lines and the
    // layouts are emptied.
    if (!Store(FHanToZen, value)) return;
    ClearConverted();
    EmptyLayout();
    Changed();
}
void TSimpleText::SetNumToKnj(bool value) {
    if (!Store(FNumToKnj, value)) return;
    ClearConverted();
    EmptyLayout();
    Changed();
}
void TSimpleText::SetMinusExc(bool value) {
    if (!Store(FMinusExc, value)) return;
    ClearConverted();
    EmptyLayout();
    Changed();
}

QStringList TSimpleText::DisplayLines() const {
    // An empty text is shown and measured with the placeholder as its one line.
    if (FText->Count() == 0) return {EmptyTextPlaceholder()};
    if (!FHanToZen && !FNumToKnj) return FText->Items();
    if (FConverted.isEmpty()) {
        QStringList lines = FText->Items();
        for (QString& line : lines) {
            // With MinusExc a hyphen is handed to the width conversion; otherwise a null character
            // is passed.
            if (FHanToZen) line = HalfToFullWidth(line, FMinusExc ? QChar(u'-') : QChar());
            if (FNumToKnj) line = DigitsToKanji(line);
        }
        // Cached until the text or a conversion flag changes.
        FConverted = lines;
    }
    return FConverted;
}

TFontRequest TSimpleText::MeasureFont() const {
    TFontRequest request = FFont->RequestAt(kMeasureDpi);
    // Vertical text asks for the face name with an '@' prefix, which is added only once.
    if (FVertical && !request.Face.startsWith(u'@')) request.Face.prepend(u'@');
    return request;
}

int32_t TSimpleText::LineHeight() const { return FontEngine().Metrics(MeasureFont()).Height(); }

void TSimpleText::UpdateLayout() const {
    std::lock_guard guard(FLayoutLock);
    const QStringList lines = DisplayLines();
    // The cache is kept whenever its size matches the display lines. The setters that change what
    // is measured empty it first, so an emptied cache or a changed count triggers the rebuild.
    if (FLayouts.size() == size_t(lines.size())) return;
    FLayouts.assign(size_t(lines.size()), TCharLayout{});
    const TFontRequest font = MeasureFont();
    for (qsizetype k = 0; k < lines.size(); ++k)
        MeasureLine(font, FLayouts[size_t(k)], lines[k], FCharSpacing, 0, 0);
}

TRect TSimpleText::GetTextRect(const TRect& frame, bool autoSizing) const {
    std::lock_guard guard(FLayoutLock);
    UpdateLayout();
    // Justified text is laid out from the start while the frame is being sized to fit it.
    const int32_t a = FAlign == taJustify && autoSizing ? taStart : FAlign;
    const int32_t h = LineHeight();
    const auto n = int64_t(FLayouts.size());
    const int32_t extent = FVertical ? frame.Height() : frame.Width();
    const int32_t frameStart = FVertical ? frame.Top : frame.Left;
    constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
    int64_t lo = kNone, hi = -kNone;

    double start = 0, step = 0;
    // A feed angle shifts successive lines along the writing direction by sin(-feed) times the
    // line pitch. Example: feed 30, h 100 and spacing 20 give a step of -60. A start-aligned text
    // of three lines then starts at 120, so the shifts are 120, 60 and 0. Start alignment keeps
    // every shift at or above 0, and end alignment keeps every shift at or below 0.
    if (FFeedAngle != 0 && (a == taStart || a == taEnd)) {
        const double s = std::sin(-FFeedAngle * M_PI / 180), e = double(h) + FLineSpacing;
        step = s * e;
        if ((a == taStart && s < 0) || (a == taEnd && s >= 0)) start = -s * e * double(n - 1);
    }
    for (int64_t k = 0; k < n; ++k) {
        TCharLayout& line = FLayouts[size_t(k)];
        // Empty lines get no positions and do not count towards the ink extent.
        if (line.Text.isEmpty()) continue;
        TPlacement placed = PlaceChars(line.ABCs, extent, FCharSpacing, a);
        const auto shift = int32_t(RoundHalfEven(start + double(k) * step));
        for (int32_t& p : placed.Positions) p += shift;
        line.Positions = std::move(placed.Positions);
        line.InkLeft = placed.InkLeft + shift;
        line.InkRight = placed.InkRight + shift;
        lo = std::min<int64_t>(lo, int64_t(frameStart) + line.InkLeft);
        hi = std::max<int64_t>(hi, int64_t(frameStart) + line.InkRight);
    }
    // Example: three lines of height 100 with spacing 20 take 340 across. A text with no line at
    // all still takes one line height.
    const int32_t across = n == 0 ? h : int32_t(n * (int64_t(h) + FLineSpacing) - FLineSpacing);
    const int32_t startSide = FVertical ? frame.Top : frame.Left,
                  endSide = FVertical ? frame.Bottom : frame.Right;
    const auto first = lo == kNone ? startSide : int32_t(lo);
    // Without any inked line, the extent falls back to the frame's own sides.
    const auto last = hi == -kNone ? endSide : int32_t(hi);
    if (n == 0)
        return FVertical ? TRect{frame.Right, frame.Top, frame.Right, frame.Top + h}
                         : TRect{frame.Left, frame.Top, frame.Left, frame.Top + h};
    // Vertical lines stack leftwards from the frame's right edge, so the rectangle ends there.
    if (FVertical) return TRect{frame.Right - across, first, frame.Right, last};
    return TRect{first, frame.Top, last, frame.Top + across};
}

void TSimpleText::AddLine(TShapes& shapes, const TCharLayout& line, const TLinePlacement& place,
                          bool decorations, bool& placeGlyphs) const {
    IFontEngine& engine = FontEngine();
    const TFontRequest font = MeasureFont();
    // Arc placement passes its own positions; otherwise the positions GetTextRect stored in the
    // layout are used.
    const std::vector<int32_t>& positions = place.Positions ? *place.Positions : line.Positions;
    QPainterPath glyphs, bands;
    for (qsizetype j = 0; j < line.Text.size() && size_t(j) < positions.size(); ++j) {
        const QChar c = line.Text[j];
        if (c == u'\t') continue;
        // Glyph units at the pen to line coordinates, then to the canvas.
        const QTransform toCanvas = QTransform::fromTranslate(positions[size_t(j)], 0) *
                                    (place.PerGlyph ? (*place.PerGlyph)[size_t(j)] : place.ToCanvas);
        TGlyphSource source;
        if (shapes.Outlines) {
            const QPainterPath outline = engine.Outline(font, c.unicode());
            if (outline.isEmpty()) continue;
            glyphs.addPath(toCanvas.map(outline));
            // A glyph with an empty outline is skipped. Once GlyphSource fails for any glyph,
            // placeGlyphs stays false for the rest of the text.
            placeGlyphs = placeGlyphs && engine.GlyphSource(font, c.unicode(), source);
        } else {
            // Without outlines there is nothing left to draw a glyph with no file of its own.
            placeGlyphs = placeGlyphs && engine.GlyphSource(font, c.unicode(), source);
            if (!placeGlyphs) break;
            // An empty source is skipped without ending placement.
            if (source.Empty) continue;
        }
        if (placeGlyphs)
            shapes.Placed.push_back(TPlacedGlyph{source.File, source.Family, source.FaceIndex, source.Glyph,
                                                 source.UnitsPerEm, source.DesignToLine * toCanvas,
                                                 c.unicode(), source.Style, source.Emboldened});
    }
    const TFontStyles style = FFont->Style();
    // Bands are built in line coordinates across the line's ink. They are mapped by ToCanvas alone
    // at the end, with a thickness of at least 1.
    if (decorations && (style & (fsUnderline | fsStrikeOut)) && line.InkRight > line.InkLeft) {
        const TFontMetrics m = engine.Metrics(font);
        auto band = [&](int32_t offset, int32_t thickness) {
            bands.addRect(QRectF(line.InkLeft, offset, line.InkRight - line.InkLeft, std::max(1, thickness)));
        };
        // Without outline metrics, the underline is one unit thick at ascent plus external
        // leading. The strike-out uses three quarters of the ascent plus external leading.
        if (style & fsUnderline) {
            if (m.HasOutlineMetrics)
                band(m.Ascent - m.UnderlinePosition, m.UnderlineSize);
            else
                band(m.Ascent + m.ExternalLeading, 1);
        }
        if (style & fsStrikeOut) {
            if (m.HasOutlineMetrics)
                band(m.Ascent - m.StrikeOutPosition, m.StrikeOutSize);
            else
                band(MulDiv(m.Ascent, 3, 4) + m.ExternalLeading, 1);
        }
    }
    shapes.Glyphs.addPath(glyphs);
    shapes.Bands.addPath(place.ToCanvas.map(bands));
}

void TSimpleText::AddArcLines(TShapes& shapes, const TRect& frame, bool& placeGlyphs) const {
    // The chord is the baseline through the frame's middle, turned with the text.
    const TPoint c{(frame.Left + frame.Right) / 2, (frame.Top + frame.Bottom) / 2};
    const TRotator turn(FAngle, c);
    const TPoint s = turn.Transformed(FVertical ? TPoint{c.X, frame.Top} : TPoint{frame.Left, c.Y});
    const TPoint e = turn.Transformed(FVertical ? TPoint{c.X, frame.Bottom} : TPoint{frame.Right, c.Y});
    TArc arc;
    // When no arc fits over the chord, nothing is drawn.
    if (!ArcOverChord(s, e, FBulge, arc)) return;
    // Positive bulges run with increasing angles from the start, negative ones the other way.
    const double sign = FBulge > 0 ? 1 : -1;
    const double q = FBulge > 0 ? arc.StartAngle : arc.EndAngle;
    double sweep = std::fmod(arc.EndAngle - arc.StartAngle, 2 * M_PI);
    // The sweep is brought into the range 0 to 2π.
    if (sweep < 0) sweep += 2 * M_PI;
    const double h = LineHeight();
    // Starting at radius + h/2 puts the first line's middle (rho) on the arc. Each later line
    // moves inward by h plus the line spacing.
    double r = arc.Radius + h / 2;
    for (const TCharLayout& line : FLayouts) {
        const double inner = r - h, rho = r - h / 2;
        const TPlacement placed = PlaceChars(line.ABCs, 0, FCharSpacing, taStart);
        const double w = double(placed.InkRight) - placed.InkLeft;
        const size_t n = std::min(placed.Positions.size(), size_t(line.Text.size()));
        // A line at or past the centre would come out mirrored: it is left out.
        if (inner > 0 && w > 0 && h > 0 && n > 0) {
            // The span is measured on the line's inner edge. Example: ink 300 wide on an inner
            // radius of 600 spans 0.5 rad. On a sweep of 1.0, a centred line then starts 0.25 rad
            // in. A justified line of 6 characters gets gaps of 0.1 rad.
            double span = w / inner;
            double start = q;
            if (FAlign == taCentre) start += sign * (sweep - span) / 2;
            if (FAlign == taEnd) start += sign * (sweep - span);
            if (FAlign == taJustify) span = sweep;
            const double gap = n > 1 ? (span - w / inner) / double(n - 1) : 0;
            std::vector<QTransform> perGlyph(n);
            for (size_t j = 0; j < n; ++j) {
                const TABC& abc = line.ABCs[j];
                const double centre = placed.Positions[j] + abc.A + abc.B / 2.0;
                const double alpha = start + sign * (double(j) * gap + centre / inner);
                // Tops away from the centre on an arch, towards it on a dish.
                const double degrees = double(Round((alpha * 180 / M_PI + sign * 90) * 10)) / 10;
                // The glyph's centre is moved to the origin, turned by the rounded angle, then set
                // at radius rho on the arc at angle alpha.
                QTransform t = QTransform::fromTranslate(-centre, -h / 2);
                t *= QTransform().rotate(degrees);
                t *= QTransform::fromTranslate(arc.Centre.X + rho * std::cos(alpha),
                                               arc.Centre.Y + rho * std::sin(alpha));
                perGlyph[j] = t;
            }
            TLinePlacement place;
            place.Positions = &placed.Positions;
            place.PerGlyph = &perGlyph;
            AddLine(shapes, line, place, false, placeGlyphs);
        }
        r -= h + FLineSpacing;
    }
}

TSimpleText::TShapes TSimpleText::Shapes(const TRect& frame, bool decorations, bool placeGlyphs,
                                         bool outlines) const {
    std::lock_guard guard(FLayoutLock);
    // Called only for its side effect: it stores the character positions of each line, which
    // AddLine uses.
    GetTextRect(frame, false);
    const int32_t h = LineHeight();
    TShapes shapes;
    shapes.Outlines = outlines;
    shapes.Glyphs.setFillRule(Qt::WindingFill);
    shapes.Bands.setFillRule(Qt::WindingFill);
    if (FBulge != 0) {
        // Bent text is placed glyph by glyph on its arc, already turned; no bands.
        AddArcLines(shapes, frame, placeGlyphs);
        // Placement is all or nothing: one glyph without a source drops every placed glyph.
        if (!placeGlyphs) shapes.Placed.clear();
        return shapes;
    }
    for (size_t k = 0; k < FLayouts.size(); ++k) {
        const double offset = double(k) * (double(h) + FLineSpacing);
        // Line coordinates run along the writing direction and across from the line's leading edge.
        TLinePlacement place;
        // Vertical lines run down from the top, with x turned to y, and each line is offset
        // leftwards from the right edge.
        place.ToCanvas = FVertical ? QTransform(0, 1, -1, 0, frame.Right - offset, frame.Top)
                                   : QTransform(1, 0, 0, 1, frame.Left, frame.Top + offset);
        AddLine(shapes, FLayouts[k], place, decorations, placeGlyphs);
    }
    if (!placeGlyphs) shapes.Placed.clear();
    if (FAngle != 0) {
        // The frame's centre in whole units, as the text object turns it.
        const int32_t cx = (frame.Left + frame.Right) / 2, cy = (frame.Top + frame.Bottom) / 2;
        QTransform turn;
        turn.translate(cx, cy);
        turn.rotate(FAngle); // clockwise on the screen, whose y axis points down
        turn.translate(-cx, -cy);
        shapes.Glyphs = turn.map(shapes.Glyphs);
        shapes.Bands = turn.map(shapes.Bands);
        for (TPlacedGlyph& g : shapes.Placed) g.DesignToLogical *= turn;
    }
    return shapes;
}

QPainterPath TSimpleText::TextPath(const TRect& frame, bool decorations) const {
    TShapes shapes = Shapes(frame, decorations, false);
    shapes.Glyphs.addPath(shapes.Bands);
    return shapes.Glyphs;
}

void TSimpleText::Draw(TCanvas& canvas, const TRect& frame, TColor color) const {
    if (canvas.IsPrinter() && !canvas.HasAccessibleBits()) {
        // A printer or PDF (not a band bitmap) that embeds every glyph's font needs no outlines.
        const TShapes placed = Shapes(frame, true, true, false);
        // When there are no placed glyphs or the canvas cannot take them, the text is drawn again
        // below from outlines.
        if (!placed.Placed.empty() && canvas.FillPlacedGlyphs(placed.Placed, color)) {
            canvas.FillGlyphs(placed.Bands, color);
            return;
        }
    }
    const TShapes shapes = Shapes(frame, true, canvas.IsPrinter());
    // Printers get the placed glyphs alongside the outlines.
    canvas.FillGlyphs(shapes.Glyphs, color, shapes.Placed.empty() ? nullptr : &shapes.Placed);
    canvas.FillGlyphs(shapes.Bands, color);
}

void TSimpleText::MakeOutline(TStroke& stroke, const TRect& frame, bool decorations) const {
    TRecordingCanvas surface;
    surface.BeginPath();
    // The text path is recorded as a canvas path and appended to the stroke.
    surface.FillGlyphs(TextPath(frame, decorations), FTextColor);
    surface.EndPath();
    stroke.AppendPath(surface);
}

void TSimpleText::Assign(const TPersistent* source) {
    if (const auto* text = dynamic_cast<const TSimpleText*>(source)) {
        // Copying is done by the source's AssignTo, so a derived source decides what it copies.
        text->AssignTo(this);
        return;
    }
    TPersistent::Assign(source);
}

void TSimpleText::AssignTo(TPersistent* dest) const {
    auto* other = dynamic_cast<TSimpleText*>(dest);
    if (!other) {
        TPersistent::AssignTo(dest);
        return;
    }
    // The update brackets all the setters, so the destination reports at most one change.
    other->BeginUpdate();
    other->SetText(*FText);
    other->SetFont(*FFont);
    other->SetAlign(FAlign);
    other->SetVertical(FVertical);
    other->SetCharSpacing(FCharSpacing);
    other->SetLineSpacing(FLineSpacing);
    other->SetBulge(FBulge);
    other->SetAngle(FAngle);
    other->SetHanToZen(FHanToZen);
    other->SetNumToKnj(FNumToKnj);
    other->SetMinusExc(FMinusExc);
    // Copied after the setters, which empty the converted lines when a flag differs, so the cache
    // survives. Copied any earlier, it would be lost.
    other->FConverted = FConverted;
    other->SetFeedAngle(FFeedAngle);
    other->FTextColor = FTextColor;
    other->EndUpdate();
}

} // namespace vellum
