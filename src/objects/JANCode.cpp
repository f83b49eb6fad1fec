/*
 * Lays out and draws EAN-13 and EAN-8 bar codes. LayOutJAN checks the code, builds a TLayout that
 * fixes the module edges across the rectangle, then emits the start guard, the left-half digits,
 * the centre guard, the right-half digits and the end guard through Put, with Digit placing each
 * readable digit first. The result is a TJANSymbol of rotated polygons and glyph origins.
 * TJANCode::Draw chooses logical or device-pixel units, measures the digit font at that
 * resolution, lays out, then paints the background and frame, the bars and the digit outlines, and
 * restores the canvas on every exit. The check-digit helpers stand apart from drawing.
 */
#include "objects/JANCode.h"

#include "core/Transformer.h"
#include "objects/SimpleText.h"
#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/FontEngine.h"

#include <QPainterPath>
#include <QScopeGuard>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vellum {

namespace {

// The three EAN code sets, seven modules per digit.
constexpr const char* kOddSet[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                     "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr const char* kEvenSet[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                      "0111001", "0000101", "0010001", "0001001", "0010111"};
// Each right-set pattern is the odd-set pattern with every module inverted, and the even set is
// the right set reversed: "0001101" becomes "1110010" and then "0100111".
constexpr const char* kRightSet[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                       "1001110", "1010000", "1000100", "1001000", "1110100"};
// The sets of the left half of an EAN-13 symbol, chosen by its first digit.
constexpr const char* kParity[10] = {"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                     "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO"};
// The left quiet zone; the right one takes the same count. 7+95+7 gives 109 module positions for
// EAN-13, and 7+67+7 gives 81 for EAN-8.
constexpr int kQuietModules = 7;

bool AllDigits(const QString& s) {
    // An empty string passes, so callers check the length as well.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// No range check; callers have already passed the string through AllDigits.
int DigitOf(QChar c) { return c.unicode() - u'0'; }

// Device pixels per logical unit when the mapping scales both axes alike; 0 otherwise.
double UniformScale(const QTransform& t) {
    // Rotation, shear, projection, mirroring or a zero scale gives 0, and the caller then keeps
    // the logical layout.
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return 0;
    // A relative tolerance, so scales that differ only by rounding still count as uniform.
    return std::abs(t.m11() - t.m22()) <= 1e-9 * t.m11() ? t.m11() : 0;
}

// Builds one TJANSymbol from left to right. FModule is the next module position, counted from the
// rectangle's left edge with the quiet zone included.
class TLayout {
public:
    TLayout(const TRect& rect, const TJANOptions& options, const TJANDigitMetrics& metrics, int modules)
        : FOptions(options), FMetrics(metrics),
          FRotator(options.Angle, {(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2}) {
        FSymbol.Modules = modules;
        // The line of a frame lies inside the rectangle, as an inside-frame pen draws it.
        const int32_t w = options.Frame ? std::max<int32_t>(1, Units(3)) : 0;
        FSymbol.FrameWidth = w;
        // A centred pen of width w keeps half its width on each side of the line; Right and Bottom
        // are exclusive, hence the -1. Example: w=3 puts the line at Left+1 and Right-2, so the
        // pen covers Left..Left+2.
        const TRect line{rect.Left + w / 2, rect.Top + w / 2, rect.Right - 1 - (w - 1) / 2,
                         rect.Bottom - 1 - (w - 1) / 2};
        FSymbol.Background = Corners(line);
        FArea = rect;
        if (options.Frame) {
            // The bars keep a 10-unit margin inside a frame.
            const int32_t margin = Units(10);
            FArea = {rect.Left + margin, rect.Top + margin, rect.Right - margin, rect.Bottom - margin};
        }
        const int32_t width = FArea.Width();
        // Edge k is the left edge of module k; the extra entry closes the last module.
        FEdges.resize(size_t(modules) + 1);
        if (options.WholeModules) {
            // Example: width 230 and 109 modules give m=2, 12 units left over, and 6 of them
            // before the first edge.
            const int32_t m = std::max(1, width / modules);
            const int32_t left = FArea.Left + std::max(0, width - m * modules) / 2;
            for (int k = 0; k <= modules; ++k) FEdges[size_t(k)] = left + k * m;
        } else {
            // Proportional edges fill the width exactly, so single module widths may differ by one
            // unit.
            for (int k = 0; k <= modules; ++k) FEdges[size_t(k)] = FArea.Left + MulDiv(k, width, modules);
        }
        // Data bars end h+2 units above the bottom, which leaves the digits' cell free; guard bars
        // reach h/2 lower, down among the digits.
        const int32_t h = options.Digits ? metrics.Height : 0;
        FDataBottom = options.Digits ? FArea.Bottom - (h + Units(2)) : FArea.Bottom;
        FGuardBottom = options.Digits ? FArea.Bottom - (h / 2 + Units(2)) : FArea.Bottom;
        FDigitTop = FArea.Bottom - h - Units(1);
        // Layout starts after the left quiet zone.
        FModule = kQuietModules;
    }

    // The frame margin can use up a small rectangle; the caller then keeps the background without
    // bars.
    bool HasRoom() const { return FArea.Width() > 0 && FArea.Height() > 0; }

    // The next modules; each run of black ones is one bar.
    void Put(const char* bits, bool guard) {
        const int count = int(std::strlen(bits));
        // Example: "0011001" gives the bars [2,4) and [6,7), relative to FModule.
        for (int i = 0; i < count;) {
            if (bits[i] != '1') {
                ++i;
                continue;
            }
            int j = i;
            while (j < count && bits[j] == '1') ++j;
            AddBar(FModule + i, FModule + j, guard);
            i = j;
        }
        // Pattern collects only the symbol's modules, without quiet zones.
        FSymbol.Pattern += QLatin1String(bits);
        FModule += count;
    }

    // A digit under the seven modules from module `at`.
    void Digit(int at, QChar c) {
        if (!FOptions.Digits) return;
        // The width of the digit's seven modules. A digit narrower than that is centred; otherwise
        // it is inset by one unit. Example: d=14, w=10 gives shift 2.
        const int32_t d = FEdges[size_t(at) + 7] - FEdges[size_t(at)];
        const int32_t w = FMetrics.Widths[size_t(DigitOf(c))];
        const int32_t shift = w < d ? (d - w) / 2 : Units(1);
        FSymbol.Digits.push_back(
            {c.unicode(), FRotator.Transformed({FEdges[size_t(at)] + shift, FDigitTop})});
    }
    int Module() const { return FModule; }
    // Moves the symbol out; the layout is not used afterwards.
    TJANSymbol Take() { return std::move(FSymbol); }

private:
    // Converts logical units to layout units, rounding to the nearest whole unit.
    int32_t Units(int32_t logical) const { return int32_t(std::lround(logical * FOptions.Scale)); }

    // From the top-left clockwise.
    std::array<TPoint, 4> Corners(const TRect& r) const {
        return {FRotator.Transformed({r.Left, r.Top}), FRotator.Transformed({r.Right, r.Top}),
                FRotator.Transformed({r.Right, r.Bottom}), FRotator.Transformed({r.Left, r.Bottom})};
    }

    void AddBar(int first, int end, bool guard) {
        TJANBar bar;
        bar.Span = {FEdges[size_t(first)], FArea.Top, FEdges[size_t(end)],
                    guard ? FGuardBottom : FDataBottom};
        bar.Guard = guard;
        // Whole modules are filled edge to edge; otherwise a one-pixel outline
        // closes the polygon's right and bottom edge.
        bar.Corners = FOptions.WholeModules
                          ? Corners(bar.Span)
                          : Corners({bar.Span.Left, bar.Span.Top, bar.Span.Right - 1, bar.Span.Bottom - 1});
        FSymbol.Bars.push_back(bar);
    }

    const TJANOptions& FOptions;
    const TJANDigitMetrics& FMetrics;
    TRotator FRotator;
    TJANSymbol FSymbol;
    TRect FArea;
    std::vector<int32_t> FEdges;
    int32_t FDataBottom = 0;
    int32_t FGuardBottom = 0;
    int32_t FDigitTop = 0;
    int FModule = 0;
};

// The cell height and the advances of '0' to '9', measured in the font request's resolution so
// they match the layout's units.
TJANDigitMetrics DigitMetrics(const TFontRequest& request) {
    IFontEngine& engine = FontEngine();
    TJANDigitMetrics m;
    m.Height = engine.Metrics(request).Height();
    for (int d = 0; d < 10; ++d) m.Widths[size_t(d)] = engine.CharABC(request, char32_t(u'0' + d)).Advance();
    return m;
}

} // namespace

bool IsJANCode(const QString& code) { return (code.size() == 13 || code.size() == 8) && AllDigits(code); }

// Example: "490123456789" read from the right with weights 3,1,3,… sums to 126, so the check digit
// is (10-6)%10 = 4. A sum divisible by 10 gives 0, not 10.
int JANCheckDigit(const QString& leading) {
    if ((leading.size() != 12 && leading.size() != 7) || !AllDigits(leading)) return -1;
    // Weights 3 and 1 alternate from the digit next to the check digit.
    int sum = 0;
    for (qsizetype i = 0; i < leading.size(); ++i)
        sum += DigitOf(leading[leading.size() - 1 - i]) * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

bool HasValidCheckDigit(const QString& code) {
    // IsJANCode runs first, so left() always passes 12 or 7 digits.
    return IsJANCode(code) && JANCheckDigit(code.left(code.size() - 1)) == DigitOf(code.back());
}

TJANSymbol LayOutJAN(const QString& code, const TRect& rect, const TJANOptions& options,
                     const TJANDigitMetrics& metrics) {
    // A default symbol has Modules 0, so Empty() is true.
    if (!IsJANCode(code)) return {};
    const bool ean13 = code.size() == 13;
    TLayout layout(rect, options, metrics, ean13 ? 109 : 81);
    // The symbol still carries its module count and background, but no bars or digits.
    if (!layout.HasRoom()) return layout.Take();
    // EAN-13: the first digit stands in the quiet zone and picks the sets of the left half.
    const qsizetype half = ean13 ? 7 : 4;
    const qsizetype first = ean13 ? 1 : 0;
    if (ean13) layout.Digit(0, code[0]);
    layout.Put("101", true);
    for (qsizetype i = first; i < half; ++i) {
        // For EAN-13, i starts at 1, so i-1 indexes the six parity letters; EAN-8 uses only the
        // odd set. Example: first digit 4 ("OEOOEE") puts the third digit in the even set.
        const bool odd = !ean13 || kParity[DigitOf(code[0])][i - 1] == 'O';
        // Digit is called before Put, so the module passed is where this digit's seven modules
        // begin.
        layout.Digit(layout.Module(), code[i]);
        layout.Put((odd ? kOddSet : kEvenSet)[DigitOf(code[i])], false);
    }
    // 3+42+5+42+3 = 95 modules for EAN-13, and 3+28+5+28+3 = 67 for EAN-8.
    layout.Put("01010", true);
    for (qsizetype i = half; i < code.size(); ++i) {
        layout.Digit(layout.Module(), code[i]);
        layout.Put(kRightSet[DigitOf(code[i])], false);
    }
    layout.Put("101", true);
    return layout.Take();
}

TJANCode::TJANCode(TCanvas& canvas, const TRect& rect, const TFont& font, bool exact)
    : FCanvas(canvas), FRect(rect), FFont(font), FExact(exact) {}

void TJANCode::Draw(const QString& code, bool frame, bool digits, int angle) {
    if (!IsJANCode(code)) return;
    const int saved = FCanvas.SaveDC();
    // The canvas state is restored on every return, including the early one for digits.
    const auto restore = qScopeGuard([this, saved] { FCanvas.RestoreDC(saved); });

    TJANOptions options{frame, digits, angle};
    TRect rect = FRect;
    int dpi = kMeasureDpi;
    // On printers the symbol is laid out in device pixels, so that every module
    // has the same width there.
    if (const double scale = FExact ? UniformScale(FCanvas.DeviceTransform()) : 0; scale > 0) {
        rect = FCanvas.LPtoDP(FRect);
        options.Scale = scale;
        options.WholeModules = true;
        dpi = int(std::lround(kMeasureDpi * scale));
        FCanvas.SetMapping(TCoordMapping{});
    }
    const TFontRequest font = FFont.RequestAt(dpi);
    const TJANSymbol symbol =
        LayOutJAN(code, rect, options, digits ? DigitMetrics(font) : TJANDigitMetrics{});

    // Black on white whatever the object's colour: scanners need the contrast.
    FCanvas.SetBrush({TBrushStyle::bsSolid, clWhite});
    TPen edge;
    edge.Style = TPenStyle::psSolid;
    edge.Width = symbol.FrameWidth;
    // Without a frame, the pen is white and of width 0, so the background is plain white.
    edge.Color = symbol.FrameWidth > 0 ? clBlack : clWhite;
    FCanvas.SetPen(edge);
    FCanvas.Polygon(std::vector<TPoint>(symbol.Background.begin(), symbol.Background.end()));

    FCanvas.SetBrush({TBrushStyle::bsSolid, clBlack});
    TPen outline;
    outline.Width = 0;
    // Whole modules are filled edge to edge without a pen. Otherwise, the one-pixel-smaller
    // corners plus a width-0 outline cover the bar's exact span.
    outline.Style = options.WholeModules ? TPenStyle::psClear : TPenStyle::psSolid;
    FCanvas.SetPen(outline);
    for (const TJANBar& bar : symbol.Bars)
        FCanvas.Polygon(std::vector<TPoint>(bar.Corners.begin(), bar.Corners.end()));

    if (symbol.Digits.empty()) return;
    IFontEngine& engine = FontEngine();
    QPainterPath glyphs;
    glyphs.setFillRule(Qt::WindingFill);
    std::vector<TPlacedGlyph> placed;
    // Placed glyphs are passed only to printers. Once one digit has no glyph source, placement is
    // off for all digits and only the outlines are filled.
    bool placeGlyphs = FCanvas.IsPrinter();
    for (const TJANDigit& d : symbol.Digits) {
        QTransform at;
        at.translate(d.Origin.X, d.Origin.Y);
        at.rotate(angle); // clockwise on the screen, whose y axis points down
        glyphs.addPath(at.map(engine.Outline(font, d.Char)));
        TGlyphSource source;
        if (placeGlyphs && engine.GlyphSource(font, d.Char, source))
            placed.push_back({source.File, source.Family, source.FaceIndex, source.Glyph, source.UnitsPerEm,
                              source.DesignToLine * at, d.Char, source.Style, source.Emboldened});
        else
            placeGlyphs = false;
    }
    FCanvas.FillGlyphs(glyphs, FFont.DrawColor(), placeGlyphs ? &placed : nullptr);
}

void DrawJAN(TCanvas& canvas, const QString& code, const TRect& rect, bool frame, bool digits, int angle,
             const TFont& font, bool exact) {
    // A temporary TJANCode per call; it holds references to the canvas and font only for this
    // call.
    TJANCode(canvas, rect, font, exact).Draw(code, frame, digits, angle);
}

} // namespace vellum
