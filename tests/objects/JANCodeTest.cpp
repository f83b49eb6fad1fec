/*
 * Tests the JAN barcode support at four levels: the `LayOutJAN` geometry, the check-digit helpers,
 * what `DrawJAN` records on a canvas, and the `TLOJANCode` drawing object. `LayOutJAN` turns a
 * code, a frame, `TJANOptions` and `TJANDigitMetrics` into a `TJANSymbol` holding the bit pattern,
 * bar rectangles and corners, digit origins and background, and the expected numbers below are
 * traced from the 300 x 100 frame. The `DrawJAN` tests split the canvas log into polygons and
 * glyph fills with `Recorded`. The object fixture registers `TLOJANCode` before each test so
 * `ReadComponent` can rebuild it from its stream, and clears the registry afterwards.
 */
#include "objects/JANCode.h"
#include "objects/LOJANCode.h"

#include "base/ClassRegistry.h"
#include "base/ComponentDump.h"
#include "base/Filer.h"
#include "base/Stream.h"
#include "platform/Font.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include "../support/WrittenBytes.h"
#include <algorithm>
#include <memory>
#include <set>

namespace vellum {
namespace {

// Default frame for layouts, and also the frame a new `TLOJANCode` starts with (checked at 256),
// so one width of 300 drives most of the worked numbers.
const TRect kFrame{0, 0, 300, 100};

// Digits 10 units wide in a 30-unit cell.
TJANDigitMetrics Metrics() {
    TJANDigitMetrics m;
    m.Height = 30;
    // Every digit gets the same width, so the centring arithmetic in the digit test can use 10 for
    // any character.
    m.Widths.fill(10);
    return m;
}

// Default options draw no digits and no frame at angle 0, so bars fill the whole rect height.
TJANSymbol Plain(const QString& code, const TRect& rect = kFrame) {
    return LayOutJAN(code, rect, TJANOptions{}, Metrics());
}

using TCorners = std::array<TPoint, 4>;

TEST(JANLayout, ModulesAndBarsOfBothKinds) {
    const TJANSymbol ean13 = Plain(QStringLiteral("4901234567894"));
    // 95 pattern modules plus 7 quiet modules each side; the first bar is module 7,
    // MulDiv(7,300,109)=19 to MulDiv(8,300,109)=22, and corners use the last covered unit, so 21
    // and 99.
    EXPECT_EQ(ean13.Modules, 109);
    EXPECT_EQ(ean13.Pattern.size(), 95);
    // Six guard bars plus two bars for each of the twelve encoded digits; EAN-8 below gives 6 +
    // 8×2 = 22.
    ASSERT_EQ(ean13.Bars.size(), 30u);
    EXPECT_EQ(ean13.Bars.front().Corners, (TCorners{{{19, 0}, {21, 0}, {21, 99}, {19, 99}}}));
    EXPECT_EQ(ean13.Bars.back().Corners[0].X, 278);
    EXPECT_EQ(ean13.Bars.back().Corners[1].X, 280);
    EXPECT_EQ(ean13.FrameWidth, 0);
    EXPECT_EQ(ean13.Background, (TCorners{{{0, 0}, {299, 0}, {299, 99}, {0, 99}}}));
    // Guards at both ends and in the middle of the symbol.
    EXPECT_TRUE(ean13.Pattern.startsWith(QStringLiteral("101")));
    // The middle guard follows the 3-module start guard and six 7-module digits: 3 + 42 = 45; for
    // EAN-8 it is 3 + 4×7 = 31.
    EXPECT_EQ(ean13.Pattern.mid(45, 5), QStringLiteral("01010"));
    EXPECT_TRUE(ean13.Pattern.endsWith(QStringLiteral("101")));
    EXPECT_EQ(std::count_if(ean13.Bars.begin(), ean13.Bars.end(), [](const TJANBar& b) { return b.Guard; }),
              6);

    const TJANSymbol ean8 = Plain(QStringLiteral("49123456"));
    EXPECT_EQ(ean8.Modules, 81);
    EXPECT_EQ(ean8.Pattern.size(), 67);
    EXPECT_EQ(ean8.Bars.size(), 22u);
    EXPECT_EQ(ean8.Pattern.mid(31, 5), QStringLiteral("01010"));

    // The same digits with another first digit change the left half only.
    const TJANSymbol other = Plain(QStringLiteral("0901234567894"));
    // The leading digit is not drawn as bars but chooses the parity pattern of the left six
    // digits, so only modules before the middle guard change.
    EXPECT_NE(other.Pattern.left(45), ean13.Pattern.left(45));
    EXPECT_EQ(other.Pattern.mid(45), ean13.Pattern.mid(45));
}

TEST(JANLayout, CodesOfOtherLengthsOrCharactersDrawNothing) {
    // Covers empty input, lengths 12, 14 and 7, an ASCII letter, and a non-ASCII digit character,
    // all rejected as a whole rather than partly drawn.
    for (const char* code :
         {"", "490123456789", "49012345678945", "4912345", "490123456789X", "4912345a", "49012345678９4"}) {
        const TJANSymbol s = Plain(QString::fromUtf8(code));
        EXPECT_TRUE(s.Empty()) << code;
        EXPECT_TRUE(s.Bars.empty()) << code;
    }
    // A wrong check digit is drawn as given.
    EXPECT_EQ(Plain(QStringLiteral("4901234567890")).Bars.size(), 30u);
}

TEST(JANLayout, DigitsShortenTheDataBarsMoreThanTheGuards) {
    TJANOptions o;
    o.Digits = true;
    const TJANSymbol s = LayOutJAN(QStringLiteral("4901234567894"), kFrame, o, Metrics());
    ASSERT_EQ(s.Digits.size(), 13u);
    // With digits on, guards stop half a digit height (15) plus a gap of 2 above the frame bottom,
    // data bars a full height (30) plus 2.
    for (const TJANBar& b : s.Bars) EXPECT_EQ(b.Span.Bottom, b.Guard ? 100 - (15 + 2) : 100 - (30 + 2));
    // The first digit in the quiet zone, centred under modules 0..6 (19 units).
    EXPECT_EQ(s.Digits[0].Char, u'4');
    // Quiet zone is MulDiv(7,300,109)=19 wide, so (19 - 10) / 2 = 4; the baseline sits one unit
    // above the digit cell.
    EXPECT_EQ(s.Digits[0].Origin, (TPoint{4, 100 - 30 - 1}));
    // The second under the first data digit, after the start guard.
    EXPECT_EQ(s.Digits[1].Char, u'9');
    // Modules 10..16 map to 28..47, so X = 28 + (47 - 28 - 10) / 2 = 32.
    EXPECT_EQ(s.Digits[1].Origin.X,
              MulDiv(10, 300, 109) + (MulDiv(17, 300, 109) - MulDiv(10, 300, 109) - 10) / 2);
    // A digit wider than its modules starts one unit in.
    TJANDigitMetrics wide = Metrics();
    wide.Widths.fill(40);
    // EAN-8 has no quiet-zone digit, so digit 0 lies under modules 10..16 (37..63); 40 units
    // exceed those 26, so X is 37 + 1 instead of a negative centring offset.
    EXPECT_EQ(LayOutJAN(QStringLiteral("49123456"), kFrame, o, wide).Digits[0].Origin.X,
              MulDiv(10, 300, 81) + 1);

    const TJANSymbol bare = Plain(QStringLiteral("4901234567894"));
    EXPECT_TRUE(bare.Digits.empty());
    for (const TJANBar& b : bare.Bars) EXPECT_EQ(b.Span.Bottom, 100);
}

TEST(JANLayout, FrameLeavesAMarginAndDrawsItsLineInside) {
    TJANOptions o;
    o.Frame = true;
    const TJANSymbol s = LayOutJAN(QStringLiteral("4901234567894"), kFrame, o, Metrics());
    // The frame leaves a 10-unit margin, so bars are laid over 280 x 80 starting at (10, 10); the
    // background shrinks by one unit to sit inside the frame line.
    EXPECT_EQ(s.FrameWidth, 3);
    EXPECT_EQ(s.Background, (TCorners{{{1, 1}, {298, 1}, {298, 98}, {1, 98}}}));
    EXPECT_EQ(s.Bars.front().Span, (TRect{10 + MulDiv(7, 280, 109), 10, 10 + MulDiv(8, 280, 109), 90}));
    EXPECT_EQ(s.Bars.back().Span.Right, 10 + MulDiv(102, 280, 109));
    // A frame too small for the margin keeps its background and has no bars.
    const TJANSymbol tiny = LayOutJAN(QStringLiteral("4901234567894"), {0, 0, 20, 100}, o, Metrics());
    EXPECT_FALSE(tiny.Empty());
    EXPECT_TRUE(tiny.Bars.empty());
}

TEST(JANLayout, AQuarterTurnTurnsBarsAndDigitsAboutTheCentre) {
    TJANOptions o;
    o.Digits = true;
    const TJANSymbol upright = LayOutJAN(QStringLiteral("49123456"), kFrame, o, Metrics());
    o.Angle = 90;
    const TJANSymbol turned = LayOutJAN(QStringLiteral("49123456"), kFrame, o, Metrics());
    // Clockwise about (150, 50): (x, y) goes to (150 - (y - 50), 50 + (x - 150)).
    const auto turn = [](TPoint p) { return TPoint{150 - (p.Y - 50), 50 + (p.X - 150)}; };
    // Bars keep their order when turned, so Bars[i] in both symbols is the same bar.
    ASSERT_EQ(turned.Bars.size(), upright.Bars.size());
    for (size_t i = 0; i < upright.Bars.size(); ++i)
        for (size_t c = 0; c < 4; ++c) EXPECT_EQ(turned.Bars[i].Corners[c], turn(upright.Bars[i].Corners[c]));
    ASSERT_EQ(turned.Digits.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(turned.Digits[i].Origin, turn(upright.Digits[i].Origin));
    EXPECT_EQ(turned.Background[0], turn(upright.Background[0]));
}

TEST(JANLayout, WholeModulesAreAllAlikeAndCentred) {
    TJANOptions o;
    o.WholeModules = true;
    o.Digits = true;
    // Pixels per logical unit: 600 dpi over 254 units per inch.
    o.Scale = 600.0 / 254;
    // 30 x 10 mm at 600 dpi: six pixels a module, the 55 spare pixels shared by both sides.
    const TJANSymbol s = LayOutJAN(QStringLiteral("4901234567894"), {0, 0, 709, 236}, o, Metrics());
    ASSERT_EQ(s.Bars.size(), 30u);
    EXPECT_EQ(s.Bars.front().Span.Left, 27 + 7 * 6);
    EXPECT_EQ(s.Bars.back().Span.Right, 27 + 102 * 6);
    for (const TJANBar& b : s.Bars) {
        EXPECT_EQ((b.Span.Left - 27) % 6, 0);
        EXPECT_EQ(b.Span.Width() % 6, 0);
        // Filled edge to edge, no outline to add.
        EXPECT_EQ(b.Corners[2], (TPoint{b.Span.Right, b.Span.Bottom}));
        // Gaps in device pixels: 2 logical units make 5.
        EXPECT_EQ(b.Span.Bottom, b.Guard ? 236 - (15 + 5) : 236 - (30 + 5));
    }
}

TEST(JANCheckDigit, ComputedFromTheLeadingDigits) {
    struct TCase {
        const char* Code;
        bool Valid;
    };
    // Check digit worked for 96385074: weights 3,1,3,1,3,1,3 give 27+6+9+8+15+0+21 = 86, and (10 -
    // 6) % 10 = 4; a space or wrong length fails.
    for (const TCase& c :
         {TCase{"4901234567894", true}, TCase{"4901234567890", false}, TCase{"49123456", true},
          TCase{"96385074", true}, TCase{"96385075", false}, TCase{"0000000000000", true},
          TCase{"490123456789", false}, TCase{"4901234567 94", false}})
        EXPECT_EQ(HasValidCheckDigit(QString::fromLatin1(c.Code)), c.Valid) << c.Code;
    EXPECT_EQ(JANCheckDigit(QStringLiteral("490123456789")), 4);
    // 4,9,1,2,3,4,5 weighted 3,1,3,1,3,1,3 sum to 54, so the check digit is 6; a length that is
    // neither 7 nor 12 gives -1.
    EXPECT_EQ(JANCheckDigit(QStringLiteral("4912345")), 6);
    EXPECT_EQ(JANCheckDigit(QStringLiteral("49123")), -1);
}

// Figures recorded by a canvas: polygons (bars and background) and glyph fills.
struct TDrawn {
    std::vector<TCanvasRecord> Polygons;
    int GlyphFills = 0;
};

TDrawn Recorded(const TRecordingCanvas& canvas) {
    TDrawn d;
    for (const TCanvasRecord& r : canvas.Records()) {
        // Only figure records count; any figure other than a polygon is treated as a glyph fill.
        if (r.Kind != TCanvasRecord::TKind::rkFigure) continue;
        if (r.Figure == TFigureKind::fkPolygon)
            d.Polygons.push_back(r);
        else
            ++d.GlyphFills;
    }
    return d;
}

TEST(DrawJAN, BlackBarsOnWhiteAndDigitsInTheFontColour) {
    TRecordingCanvas canvas;
    TFont font;
    font.SetColor(0x0000FF);
    DrawJAN(canvas, QStringLiteral("4901234567894"), kFrame, true, true, 0, font, false);
    const TDrawn d = Recorded(canvas);
    // Background plus 30 bars; bars are filled black and outlined with a zero-width pen, while the
    // framed background carries the 3-unit frame line.
    ASSERT_EQ(d.Polygons.size(), 31u);
    EXPECT_EQ(d.Polygons[0].Brush.Color, clWhite);
    EXPECT_EQ(d.Polygons[0].Pen.Color, clBlack);
    EXPECT_EQ(d.Polygons[0].Pen.Width, 3);
    for (size_t i = 1; i < d.Polygons.size(); ++i) {
        EXPECT_EQ(d.Polygons[i].Brush.Color, clBlack);
        EXPECT_TRUE(d.Polygons[i].Stroke);
        EXPECT_EQ(d.Polygons[i].Pen.Width, 0);
    }
    EXPECT_GE(d.GlyphFills, 1);
    // No frame: a white hairline around the white background.
    canvas.ClearLog();
    DrawJAN(canvas, QStringLiteral("49123456"), kFrame, false, false, 0, font, false);
    const TDrawn plain = Recorded(canvas);
    // Background plus the 22 EAN-8 bars, with no glyph fills.
    ASSERT_EQ(plain.Polygons.size(), 23u);
    EXPECT_EQ(plain.Polygons[0].Pen.Color, clWhite);
    EXPECT_EQ(plain.Polygons[0].Pen.Width, 0);
    EXPECT_EQ(plain.GlyphFills, 0);
    // Not a JAN code: not even the background.
    canvas.ClearLog();
    // A 12-digit code is rejected before anything is drawn.
    DrawJAN(canvas, QStringLiteral("490123456789"), kFrame, true, true, 0, font, false);
    EXPECT_TRUE(Recorded(canvas).Polygons.empty());
    EXPECT_EQ(Recorded(canvas).GlyphFills, 0);
}

// On a 600 dpi printer page every bar is a whole number of equal modules in device pixels.
TEST(DrawJAN, PrintedBarsLieOnWholeDevicePixels) {
    for (int angle : {0, 90}) {
        // Logical units of 254 per inch mapped onto 600 dpi pixels with an odd viewport origin, so
        // bar edges must be snapped after the mapping, not before.
        TRecordingCanvas printer({0, 0, 5000, 7000}, 600, true);
        printer.SetMapMode(TMapMode::mmAnisotropic);
        printer.SetWindowExt({254, 254});
        printer.SetViewportExt({600, 600});
        printer.SetViewportOrg({13, 17});
        DrawJAN(printer, QStringLiteral("4901234567894"), {1000, 1000, 1300, 1100}, false, true, angle,
                TFont(), true);
        const TDrawn d = Recorded(printer);
        ASSERT_EQ(d.Polygons.size(), 31u);
        std::set<int32_t> widths;
        for (size_t i = 1; i < d.Polygons.size(); ++i) {
            const TDevicePath& path = d.Polygons[i].Path;
            int32_t lo = INT32_MAX, hi = INT32_MIN;
            for (const TPoint& p : path.Points) {
                // Bar width is measured along X when upright and along Y when turned, the
                // direction across the bars.
                const int32_t across = angle == 0 ? p.X : p.Y;
                lo = std::min(lo, across);
                hi = std::max(hi, across);
            }
            widths.insert(hi - lo);
            // Whole-pixel bars are filled with no outline, which would widen them by a pixel.
            EXPECT_FALSE(d.Polygons[i].Stroke);
        }
        // One to three modules of six pixels.
        EXPECT_EQ(widths, (std::set<int32_t>{6, 12, 18})) << angle;
    }
}

class JANObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is cleared first so classes left by other tests cannot satisfy
        // `ReadComponent`; `TearDown` clears it again so this registration does not leak.
        ClearClassRegistry();
        RegisterClass(TLOJANCode::StaticClass());
    }
    void TearDown() override { ClearClassRegistry(); }
};

TEST_F(JANObjectTest, NewObjectDefaultsAndStreamOrder) {
    TLOJANCode j;
    EXPECT_EQ(j.FrameRect(), kFrame);
    EXPECT_EQ(j.Angle(), 0);
    EXPECT_TRUE(j.ShowNumber());
    EXPECT_FALSE(j.ShowFrame());
    EXPECT_TRUE(j.JANCode().isEmpty());
    // No code: nothing of it is written; the rest always is.
    QString dump = DumpComponentBytes(test::ComponentBytes(j));
    EXPECT_FALSE(dump.contains(QStringLiteral("JANCode ="))) << dump.toStdString();
    for (const char* item : {"Angle = 0", "ShowNumber = True", "ShowFrame = False", "Font.Size = 9"})
        EXPECT_TRUE(dump.contains(QLatin1String(item))) << item << "\n" << dump.toStdString();

    j.SetJANCode(QStringLiteral("4901234567894"));
    j.SetAngle(90);
    j.SetShowFrame(true);
    const QByteArray bytes = test::ComponentBytes(j);
    dump = DumpComponentBytes(bytes);
    qsizetype at = 0;
    for (const char* item :
         {"Angle = 90", "JANCode = '4901234567894'", "Font.", "ShowNumber = True", "ShowFrame = True"}) {
        // Each item must appear at or after the previous match, which checks the write order; a
        // miss gives -1 and fails the expectation without moving `at` back.
        const qsizetype next = dump.indexOf(QLatin1String(item), at);
        EXPECT_GE(next, at) << item << "\n" << dump.toStdString();
        at = std::max(at, next);
    }
    TMemoryStream in;
    in.WriteBuffer(bytes.constData(), bytes.size());
    in.SetPosition(0);
    std::unique_ptr<TComponent> back(ReadComponent(in));
    auto* read = dynamic_cast<TLOJANCode*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->JANCode(), QStringLiteral("4901234567894"));
    EXPECT_EQ(read->Angle(), 90);
    EXPECT_TRUE(read->ShowFrame());
    // Writing the read object again must reproduce the bytes exactly.
    EXPECT_EQ(test::ComponentBytes(*read), bytes);
}

TEST_F(JANObjectTest, ColourGoesToTheDigitsAndAssignCopiesEverything) {
    TLOJANCode j;
    TColorSpec red;
    red.SetColor(0x0000FF);
    ASSERT_NE(j.Capability<IDOColor>(), nullptr);
    // The colour capability sets the font colour, the one used for the digits.
    j.Capability<IDOColor>()->SetColor(red);
    EXPECT_EQ(j.Font().Color(), 0x0000FF);
    ASSERT_NE(j.Capability<IDOFont>(), nullptr);
    TPointBasedFont big;
    big.SetSize(14);
    j.Capability<IDOFont>()->SetFont(big);
    EXPECT_EQ(j.Font().Size(), 14);
    j.Capability<IDORotate>()->SetAngle(180);
    j.SetJANCode(QStringLiteral("49123456"));
    j.SetShowNumber(false);

    TLOJANCode copy;
    copy.Assign(&j);
    EXPECT_EQ(copy.Angle(), 180);
    EXPECT_EQ(copy.JANCode(), QStringLiteral("49123456"));
    EXPECT_EQ(copy.Font().Size(), 14);
    EXPECT_FALSE(copy.ShowNumber());
}

TEST_F(JANObjectTest, TurnedFrameGivesBoundsHitsAndResize) {
    TLOJANCode j;
    j.SetRect({100, 100, 400, 200});
    j.SetAngle(90);
    // The 300 x 100 frame turned about its centre (250, 150) occupies 100 x 300.
    EXPECT_EQ(j.GetBounds(), (TRect{200, 0, 300, 300}));
    EXPECT_TRUE(j.HitTest({250, 20}));
    // The point lies in the unturned frame but outside the turned one, so hit tests use the turned
    // shape.
    EXPECT_FALSE(j.HitTest({120, 150}));
    // Resized to its turned bounds it keeps its size; a new size scales the turned sides.
    j.Resize(100, 300);
    EXPECT_EQ(j.FrameRect(), (TRect{100, 100, 400, 200}));
    j.Resize(200, 600);
    EXPECT_EQ(j.Width(), 600);
    EXPECT_EQ(j.Height(), 200);
    EXPECT_EQ(j.GetBounds().Width(), 200);
    j.SetAngle(0);
    // At angle 0 a resize sets width and height directly, keeping the top-left corner.
    j.Resize(50, 40);
    EXPECT_EQ(j.FrameRect(), (TRect{100, 100, 150, 140}));
}

} // namespace
} // namespace vellum
