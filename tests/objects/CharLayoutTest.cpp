/*
 * Checks how measured characters are placed along a line for each alignment, how wide a tab
 * becomes under a font engine swapped in for the test, and how a rectangle slides inside a QRegion
 * until it rests against an edge. PlaceChars and PlaceCells return origins and ink bounds, and
 * MeasureLine fills a TCharLayout from whatever font engine is current.
 */
#include "objects/CharLayout.h"
#include "objects/RegionFit.h"
#include "platform/FakeFontEngine.h"

#include <gtest/gtest.h>

namespace vellum {
namespace {

// An ABC adds up to its advance here (13, 14, 13), and 3 is the gap between characters. At start
// the first origin is -A = -2 so ink begins at 0, then -2+13+3 = 14 and 14+14+3 = 31, and ink ends
// at 31+2+10 = 43. End shifts everything by 60-43 = 17, centre by 8 (half of 17, rounded down),
// and justify spreads the 17 over two gaps, moving the middle character by 8.
TEST(CharLayoutTest, PlaceCharsByAlignment) {
    const TABCArray abcs{{2, 10, 1}, {-1, 12, 3}, {2, 10, 1}};
    struct TCase {
        int32_t Align;
        TCellArray Positions;
        int32_t InkLeft, InkRight;
    };
    const TCase cases[] = {
        {taStart, {-2, 14, 31}, 0, 43},
        {taEnd, {15, 31, 48}, 17, 60},
        {taCentre, {6, 22, 39}, 8, 51},
        {taJustify, {-2, 22, 48}, 0, 60},
    };
    for (const TCase& c : cases) {
        const TPlacement p = PlaceChars(abcs, 60, 3, c.Align);
        EXPECT_EQ(p.Positions, c.Positions) << c.Align;
        EXPECT_EQ(p.InkLeft, c.InkLeft) << c.Align;
        EXPECT_EQ(p.InkRight, c.InkRight) << c.Align;
    }
    // One justified character has no gap to spread: it starts the line.
    EXPECT_EQ(PlaceChars({{2, 10, 1}}, 60, 3, taJustify).Positions, TCellArray{-2});
    const TPlacement none = PlaceChars({}, 60, 3, taEnd);
    EXPECT_TRUE(none.Positions.empty());
    EXPECT_EQ(none.InkLeft, 60);
    // Cells are plain widths: origins 0 and 10+5, with ink ending at 15+20 = 35.
    const TPlacement cells = PlaceCells({10, 20}, 0, 5, taStart);
    EXPECT_EQ(cells.Positions, (TCellArray{0, 15}));
    EXPECT_EQ(cells.InkRight, 35);
}

TEST(CharLayoutTest, TabsStopEveryEightZeroWidthsCountedInCharacters) {
    auto previous = SetFontEngine(std::make_unique<TFakeFontEngine>());
    const TFontRequest font{QStringLiteral("Fake"), 100};
    const int32_t zero = FontEngine().CharABC(font, U'0').Advance();
    TCharLayout layout;
    // A tab after three characters runs to the stop at eight, which is five zero widths; after two
    // ideographs it runs six, so the stop counts characters, not their widths.
    MeasureLine(font, layout, QStringLiteral("abc\t"), 0, taStart, 0);
    EXPECT_EQ(layout.ABCs[3], (TABC{0, 5 * zero, 0}));
    MeasureLine(font, layout, QStringLiteral("日本\t"), 0, taStart, 0);
    EXPECT_EQ(layout.ABCs[2], (TABC{0, 6 * zero, 0}));
    EXPECT_EQ(layout.Height, 100);
    EXPECT_EQ(layout.Text, QStringLiteral("日本\t"));
    SetFontEngine(std::move(previous));
}

// The region spans x 10..90 over rows 0..50 and x 0..100 over rows 50..100; a rectangle spanning
// both strips stops at the narrower edge, 10 on the left and 90 on the right.
TEST(RegionFitTest, RestsAgainstTheInnerEdgeOfTheStripsItSpans) {
    // A region wider at the bottom: the rectangle's rows decide.
    QRegion region(QRect(10, 0, 80, 50));
    region += QRect(0, 50, 100, 50);
    const TRect top{40, 10, 60, 30}, bottom{40, 60, 60, 80}, both{40, 40, 60, 60};
    EXPECT_EQ(FitLeft(region, top), (TRect{10, 10, 30, 30}));
    EXPECT_EQ(FitLeft(region, bottom), (TRect{0, 60, 20, 80}));
    EXPECT_EQ(FitLeft(region, both), (TRect{10, 40, 30, 60}));
    EXPECT_EQ(FitRight(region, both), (TRect{70, 40, 90, 60}));
    EXPECT_EQ(FitTop(region, TRect{95, 70, 99, 80}), (TRect{95, 50, 99, 60}));
    EXPECT_EQ(FitBottom(region, top), (TRect{40, 80, 60, 100}));
    // Nothing to rest against: unchanged.
    EXPECT_EQ(FitLeft(QRegion(), top), top);
    EXPECT_EQ(FitLeft(region, TRect{0, 200, 10, 210}), (TRect{0, 200, 10, 210}));
}

} // namespace
} // namespace vellum
