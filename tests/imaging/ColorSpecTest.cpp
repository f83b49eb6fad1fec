/*
 * Tests colour specifications and the gradients they paint. A TGradFill builds a colour table and
 * an index map, and renders the two into a bitmap. TColorSpec paints solid colours, gradients and
 * tiled pictures, and reports each change through OnChange. Its properties stream through TWriter
 * and the component reader and writer. TColorSpecHistory keeps recent specs, each with a swatch,
 * in a storage file. The helpers at the top read channel bytes, serialise objects and build solid
 * pictures, so the tests can compare pixels and bytes directly.
 */
#include "imaging/ColorSpec.h"
#include "base/Exceptions.h"
#include "base/Filer.h"
#include "base/Stream.h"
#include "core/DocStorage.h"
#include "imaging/ColorSpecHistory.h"
#include "imaging/GradFill.h"
#include "imaging/PictureEx.h"
#include "imaging/SafetyBitmap.h"
#include "platform/PainterCanvas.h"
#include "platform/RecordingCanvas.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vellum;

namespace {

// Reads the first byte of pixel x in row y; the step between pixels is the bit count divided by 8,
// which is 3 bytes for a 24-bit bitmap.
int Blue(const TDIB& dib, int x, int y) { return dib.ScanLine(y)[x * (dib.BitCount() / 8)]; }

// The gradation's picture row 0, as light (true) or dark runs.
int Bands(const TDIB& dib) {
    // The first column always opens a run, and every switch between light and dark opens another,
    // so two bands mean a single light-to-dark change.
    int bands = 0;
    bool last = false;
    for (int x = 0; x < dib.Width(); ++x) {
        const bool light = Blue(dib, x, 0) >= 128;
        if (x == 0 || light != last) ++bands;
        last = light;
    }
    return bands;
}

// Writes only the object's properties, with no component header. An empty result means no property
// was written.
QByteArray Properties(const TPersistent& object) {
    TMemoryStream s;
    TWriter w(s);
    w.WriteProperties(object);
    return s.Data();
}

// The record of a binary property: name, vaBinary, int32 length, bytes.
QByteArray BinaryProp(const char* name, const QByteArray& data) {
    // The leading byte holds the name's length, so this helper only suits names shorter than 256
    // characters.
    QByteArray out(1, char(std::strlen(name)));
    out += name;
    out += char(0x0A);
    char len[4];
    PutLE32(len, uint32_t(data.size()));
    out += QByteArray(len, 4) + data;
    return out;
}

// Streams the whole wrapper component, so the round-trip test covers everything that ReadComponent
// reads back.
QByteArray Stream(const TColorSpecWrapper& wrapper) {
    TMemoryStream s;
    WriteComponent(s, wrapper);
    return s.Data();
}

void ReadInto(const QByteArray& bytes, TColorSpecWrapper& wrapper) {
    TMemoryStream s(bytes);
    ReadComponent(s, &wrapper);
}

// TColor keeps red in its low byte while the raw pixel keeps blue there, so red and blue swap:
// 0x0000FF becomes raw 0xFF0000.
TDIB Solid(int w, int h, TColor c) {
    TDIB dib(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dib.SetRawPixel(x, y, ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16));
    return dib;
}

// The picture goes into the spec's image data, which is what makes the bitmap kind take effect.
void SetPicture(TColorSpec& colorSpec, TDIB dib) {
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(std::move(dib));
    colorSpec.ImageData().Picture().SetGraphic(std::move(bitmap));
}

} // namespace

TEST(GradientTest, SimpleWhiteToBlackAt270RunsLeftToRight) {
    TGradFillAngled fill;
    const std::vector<TColor> colors{clWhite, clBlack};
    const TGradTable table = fill.Table(colors);
    EXPECT_EQ(table[0], clWhite);
    // The table has 1024 entries: the middle entry is halfway grey, and the last entry stops one
    // step short of black at 0x010101.
    EXPECT_EQ(table[512], 0x808080u);
    EXPECT_EQ(table[1023], 0x010101u);
    // At 270 the first column maps to index 0 and the last of the 128 columns maps to 1023, so
    // every row runs from white to the table's last entry.
    const TGradIndexMap map = fill.IndexMap(270);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[127], 1023);
    const TDIB picture = fill.Render(colors, 270);
    ASSERT_EQ(picture.Width(), 128);
    for (int y : {0, 64, 127}) {
        EXPECT_EQ(Blue(picture, 0, y), 255);
        EXPECT_EQ(Blue(picture, 127, y), 1);
    }
    // Angle 0 runs top to bottom instead.
    const TDIB down = fill.Render(colors, 0);
    EXPECT_EQ(Blue(down, 64, 0), 255);
    EXPECT_EQ(Blue(down, 64, 127), 1);
}

// A repeat count of 3 lists the white and black pair three times, which renders as six alternating
// runs.
TEST(GradientTest, RepeatCountRepeatsTheBands) {
    TGradationColors colors;
    colors.SetRepeatCount(3);
    EXPECT_EQ(colors.Expanded(), (std::vector<TColor>{clWhite, clBlack, clWhite, clBlack, clWhite, clBlack}));
    TGradFillAngled fill;
    EXPECT_EQ(Bands(fill.Render(colors.Expanded(), 270)), 6);
    colors.SetRepeatCount(1);
    EXPECT_EQ(Bands(fill.Render(colors.Expanded(), 270)), 2);
    // A stored count of 2^31 - 1 keeps its value but expands no further than the table.
    colors.SetColors({clWhite, clBlack, TColor(0x0000FF)});
    // The count is stored as given, but Expanded stops adding copies of the three colours once the
    // table would overflow.
    colors.SetRepeatCount(2147483647);
    EXPECT_EQ(colors.RepeatCount(), 2147483647);
    EXPECT_EQ(colors.Expanded().size(), size_t(3 * (kGradTableSize / 3)));
}

TEST(GradientTest, ShapesPutTheFirstColourWhereTheirNameSays) {
    const std::vector<TColor> colors{clWhite, clBlack};
    struct TCase {
        rgGradationKind Kind;
        int CentreAtLeast, CornerAtMost; // blue channel values
    };
    // The blue channel at the centre pixel (63,63) and at the corner (0,0) shows which end of the
    // table each place reached.
    const TCase whiteCentre[] = {{rgGradationKind::rgkCircleToCenter, 250, 5},
                                 {rgGradationKind::rgkBoxToCenter, 250, 5}};
    for (const TCase& c : whiteCentre) {
        const TDIB p = TGradFill::Create(c.Kind)->Render(colors, 0);
        EXPECT_GE(Blue(p, 63, 63), c.CentreAtLeast) << int(c.Kind);
        EXPECT_LE(Blue(p, 0, 0), c.CornerAtMost) << int(c.Kind);
    }
    for (rgGradationKind kind : {rgGradationKind::rgkCircleToRim, rgGradationKind::rgkBoxToRim}) {
        const TDIB p = TGradFill::Create(kind)->Render(colors, 0);
        EXPECT_LE(Blue(p, 63, 63), 5) << int(kind);
        EXPECT_GE(Blue(p, 0, 0), 250) << int(kind);
    }
    // The cone closes: both sides of its seam (straight down) have the first colour's neighbourhood.
    const TGradFillCone cone(rgGradationKind::rgkConeCounterClockwise);
    const TGradTable table = cone.Table(colors);
    EXPECT_EQ(table[0], clWhite);
    // The cone's last entry comes back to 254, next to white, so the two edges of the seam meet in
    // nearly the same colour.
    EXPECT_EQ(table[1023] & 0xFF, 254u);
    const TGradIndexMap map = cone.IndexMap(0);
    // The index map is stored row by row, 128 entries per row, so 127 * 128 + 64 is the bottom row
    // just right of the middle.
    EXPECT_GT(map[size_t(127 * 128 + 64)], 0);
    EXPECT_LT(map[size_t(127 * 128 + 63)], 1023);
    // The corners of a circle reach the rim index.
    const TGradIndexMap circle = TGradFillCircle(rgGradationKind::rgkCircleToCenter).IndexMap(0);
    EXPECT_EQ(circle[0], 1023);
    EXPECT_EQ(circle[size_t(63 * 128 + 63)], 8); // MulDiv(Round(4096 * 0.7071), 1024, 367831)
}

// An empty list leaves the white image untouched. A single colour fills the area solidly, even for
// a cone kind.
TEST(GradientTest, FewColoursPaintNothingOrSolid) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TPainterCanvas canvas(image);
        PaintGradation(canvas, {0, 0, 10, 10}, {}, 270, rgGradationKind::rgkSimple, false);
    }
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    {
        TPainterCanvas canvas(image);
        PaintGradation(canvas, {0, 0, 10, 10}, {0x0000FF}, 270, rgGradationKind::rgkConeClockwise, false);
    }
    // TColor 0x0000FF is red, hence qRgb(255, 0, 0) at both corners.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(9, 9), qRgb(255, 0, 0));
    TGradationColors colors;
    // A count of zero reads back as 1, and a negative count expands no further than the two
    // default colours.
    colors.SetRepeatCount(0);
    EXPECT_EQ(colors.RepeatCount(), 1);
    colors.SetRepeatCount(-4);
    EXPECT_EQ(colors.Expanded().size(), 2u);
}

// The default gradation runs from white, so the left edge inside the clip is near white. The right
// half, outside the clip, keeps its fill colour 1,2,3.
TEST(ColorSpecTest, PaintsOnlyInsideTheClip) {
    TColorSpec colorSpec;
    colorSpec.SetKind(TColorSpecKind::cskGradation);
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    {
        TPainterCanvas canvas(image);
        canvas.IntersectClipRect({0, 0, 10, 10});
        colorSpec.Paint(canvas, {0, 0, 20, 10});
        // Paint adds its own clipping, and this checks that the canvas still has a clip after
        // Paint returns.
        EXPECT_TRUE(canvas.HasClip()); // the caller's clip survives
    }
    EXPECT_GT(qRed(image.pixel(0, 5)), 240);
    EXPECT_EQ(image.pixel(15, 5), qRgb(1, 2, 3));

    colorSpec.SetKind(TColorSpecKind::cskSolid);
    colorSpec.SetColor(0x00FF00);
    {
        TPainterCanvas canvas(image);
        colorSpec.Paint(canvas, {10, 0, 20, 10});
    }
    EXPECT_EQ(image.pixel(15, 5), qRgb(0, 255, 0));
    // A solid brush style counts as a pure colour, while a hatch style such as bsCross does not.
    EXPECT_TRUE(colorSpec.IsPureColor(TRecordingCanvas()));
    colorSpec.SetStyle(TBrushStyle::bsCross);
    EXPECT_FALSE(colorSpec.IsPureColor(TRecordingCanvas()));
}

// The 4x3 tile fills an 8x6 area from (10,20). The first row needs tiles at x 10 and 14. The
// second row, at y 23, is shifted left by half a tile to x 8, so it needs three tiles, at 8, 12
// and 16, to reach x 18. Two rows cover the height of 6.
TEST(ColorSpecTest, TilesLayRowsFromTheTopLeftAndShiftEverySecondRow) {
    TColorSpec colorSpec;
    SetPicture(colorSpec, Solid(4, 3, 0x0000FF));
    colorSpec.SetKind(TColorSpecKind::cskBitmap);
    colorSpec.SetTile(true);
    colorSpec.SetTileShift(true);
    TRecordingCanvas canvas;
    colorSpec.Paint(canvas, {10, 20, 18, 26});
    QStringList dests;
    for (const TCanvasRecord& r : canvas.Records())
        if (r.Kind == TCanvasRecord::TKind::rkImage)
            dests << QStringLiteral("%1,%2").arg(r.Image.Dest.Left).arg(r.Image.Dest.Top);
    EXPECT_EQ(dests, (QStringList{"10,20", "14,20", "8,23", "12,23", "16,23"}));
}

// Asking for the bitmap kind without a picture reports solid, and it becomes bitmap only while a
// picture is present.
TEST(ColorSpecTest, ABitmapWithoutPictureIsSolid) {
    TColorSpec colorSpec;
    colorSpec.SetKind(TColorSpecKind::cskBitmap);
    EXPECT_EQ(colorSpec.Kind(), TColorSpecKind::cskSolid);
    // An empty result means Kind is not written, since the effective kind equals the default.
    EXPECT_EQ(Properties(colorSpec), QByteArray()); // Kind is written as the effective one: the default
    SetPicture(colorSpec, Solid(2, 2, clBlack));
    EXPECT_EQ(colorSpec.Kind(), TColorSpecKind::cskBitmap);
    colorSpec.ImageData().Clear();
    EXPECT_EQ(colorSpec.Kind(), TColorSpecKind::cskSolid);
}

TEST(ColorSpecTest, AnEmptyBitmapDoesNotReplaceAPicture) {
    TColorSpec colorSpec;
    TSafetyBitmap red;
    red.SetDIB(Solid(3, 2, 0x0000FF));
    colorSpec.SetBitmap(red);
    EXPECT_EQ(colorSpec.Bitmap().Width(), 3);
    // Setting an empty bitmap leaves the earlier 3x2 red picture in place.
    colorSpec.SetBitmap(TSafetyBitmap());
    EXPECT_EQ(colorSpec.Bitmap().DIB().Pixel(1, 1), 0x0000FFu);
}

TEST(ColorSpecTest, ChangesAreAnnouncedOnceAndOnlyWhenValuesDiffer) {
    TColorSpec colorSpec;
    int changes = 0;
    colorSpec.OnChange = [&] { ++changes; };
    // 270 is already the angle, so nothing is announced. Index 5 is out of range for two colours,
    // so nothing is announced either.
    colorSpec.SetGradAngle(270);
    colorSpec.SetGradColor(5, clBlack); // outside a two-colour list: ignored
    EXPECT_EQ(changes, 0);
    colorSpec.SetGradColor(1, 0x123456);
    EXPECT_EQ(changes, 1);
    // Setting a direction changes both the kind and the angle, yet the counter moves by one.
    colorSpec.SetGradDir(rgGradationDir::rgdCenterToRim);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(colorSpec.GradKind(), rgGradationKind::rgkBoxToRim);
    EXPECT_EQ(colorSpec.GradAngle(), 0);
    // Reading past the end throws EListError, whereas writing there was silently ignored.
    EXPECT_THROW(colorSpec.GradColor(2), EListError);
}

// Each direction set must come back unchanged from GradDir.
TEST(ColorSpecTest, DirectionsMapBothWays) {
    TColorSpec colorSpec;
    for (int d = 0; d <= int(rgGradationDir::rgdRimToCenter); ++d) {
        colorSpec.SetGradDir(rgGradationDir(d));
        EXPECT_EQ(int(colorSpec.GradDir()), d);
    }
    colorSpec.SetGradKind(rgGradationKind::rgkSimple);
    // With the simple kind, an angle of 30 still reads as left to right.
    colorSpec.SetGradAngle(30);
    EXPECT_EQ(colorSpec.GradDir(), rgGradationDir::rgdLeftToRight);
    colorSpec.SetGradKind(rgGradationKind::rgkBoxToCenter);
    EXPECT_EQ(colorSpec.GradDir(), rgGradationDir::rgdRimToCenter);
}

// The default white and black pair writes nothing. Other colours are written as one binary
// property.
TEST(ColorSpecPersistenceTest, ColorsAreWrittenOnlyWhenNotTheDefaultPair) {
    TColorSpec colorSpec;
    EXPECT_EQ(Properties(colorSpec.GradColors()), QByteArray());
    colorSpec.GradColors().SetColors({0x0000FF, 0xFF0000});
    EXPECT_EQ(Properties(colorSpec.GradColors()),
              BinaryProp("Colors", QByteArray::fromHex("02000000FF0000000000FF00")));
    // Nested under the colour property's name.
    EXPECT_TRUE(Properties(colorSpec).contains("GradColors.Colors"));
    // With the default pair restored, a repeat count of 3 is the only property written.
    colorSpec.GradColors().SetColors({clWhite, clBlack});
    colorSpec.GradColors().SetRepeatCount(3);
    EXPECT_EQ(Properties(colorSpec.GradColors()), QByteArray("\x0BRepeatCount\x02\x03", 14));
}

// Every property is set away from its default, read back into a fresh wrapper and written out
// again. The second stream must equal the first byte for byte.
TEST(ColorSpecPersistenceTest, ARoundTripKeepsEveryProperty) {
    TColorSpecWrapper wrapper;
    TColorSpec& colorSpec = wrapper.ColorSpec();
    colorSpec.SetKind(TColorSpecKind::cskGradation);
    colorSpec.SetColor(0x123456);
    colorSpec.SetStyle(TBrushStyle::bsFDiagonal);
    colorSpec.SetTile(true);
    colorSpec.SetTileShift(true);
    colorSpec.SetGradAngle(45);
    colorSpec.SetGradKind(rgGradationKind::rgkConeClockwise);
    colorSpec.GradColors().SetColors({1, 2, 3});
    colorSpec.GradColors().SetRepeatCount(2);
    colorSpec.ImageData().LightFilter().SetContrast(20);
    colorSpec.ImageData().BlurFilter().SetBlurCount(-3);
    colorSpec.ImageData().MonotoneFilter().SetRefColor(0x0000FF);
    colorSpec.ImageData().SetTransparentColor(clWhite);
    const QByteArray bytes = Stream(wrapper);

    TColorSpecWrapper back;
    ReadInto(bytes, back);
    const TColorSpec& r = back.ColorSpec();
    EXPECT_EQ(r.Kind(), TColorSpecKind::cskGradation);
    EXPECT_EQ(r.Color(), 0x123456u);
    EXPECT_EQ(r.Style(), TBrushStyle::bsFDiagonal);
    EXPECT_TRUE(r.Tile());
    EXPECT_TRUE(r.TileShift());
    EXPECT_EQ(r.GradAngle(), 45);
    EXPECT_EQ(r.GradKind(), rgGradationKind::rgkConeClockwise);
    EXPECT_EQ(r.GradColors().Colors(), (std::vector<TColor>{1, 2, 3}));
    EXPECT_EQ(r.GradColors().RepeatCount(), 2);
    EXPECT_EQ(r.ImageData().LightFilter().Contrast(), 20);
    EXPECT_EQ(r.ImageData().BlurFilter().BlurCount(), -3);
    EXPECT_EQ(r.ImageData().MonotoneFilter().RefColor(), 0x0000FFu);
    EXPECT_EQ(r.ImageData().TransparentColor(), clWhite);
    EXPECT_EQ(Stream(back), bytes);
}

// None of these inputs match their stated colour count. Each one is refused with EReadError, and
// the list keeps its two default colours.
TEST(ColorSpecPersistenceTest, AColourCountThatDisagreesWithTheDataIsRefused) {
    for (const char* hex : {"03000000FF0000000000FF00", "01000000FF0000000000FF00", "FFFFFFFF", "0200"}) {
        TGradationColors colors;
        TMemoryStream s(QByteArray::fromHex(hex));
        EXPECT_THROW(colors.ReadColors(s), EReadError) << hex;
        EXPECT_EQ(colors.Count(), 2);
    }
    TGradationColors colors;
    // A stream that agrees with its count is accepted; here it holds no colours, and the list ends
    // up empty.
    TMemoryStream none(QByteArray::fromHex("00000000"));
    colors.ReadColors(none);
    EXPECT_EQ(colors.Count(), 0);
}

class ColorSpecHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // The file lies in a subdirectory that does not exist yet, so the history starts with no
        // entries.
        History.SetFilename(Dir.filePath("sub/ColorSpec.hst"));
    }
    static std::unique_ptr<TColorSpec> SolidColorSpec(TColor c) {
        auto colorSpec = std::make_unique<TColorSpec>();
        colorSpec->SetColor(c);
        return colorSpec;
    }
    QTemporaryDir Dir;
    TColorSpecHistory History;
};

// Adding a spec that is already present moves it to the front rather than adding a second entry,
// so three adds leave two entries.
TEST_F(ColorSpecHistoryTest, AddingTheSameColorSpecTwiceKeepsOneEntryAtTheFront) {
    EXPECT_EQ(History.Count(), 0); // no file yet
    History.Add(*SolidColorSpec(0x0000FF));
    History.Add(*SolidColorSpec(0x00FF00));
    History.Add(*SolidColorSpec(0x0000FF));
    ASSERT_EQ(History.Count(), 2);
    TColorSpec first;
    ASSERT_TRUE(History.Read(0, first));
    EXPECT_EQ(first.Color(), 0x0000FFu);
    TPictureEx swatch;
    // The swatch is stored as a PNG 48 pixels wide and shows the spec's colour at (20,20).
    ASSERT_TRUE(History.ReadPreview(0, swatch));
    EXPECT_EQ(swatch.Graphic()->ClassName(), "TPNGImage");
    EXPECT_EQ(swatch.Width(), 48);
    EXPECT_EQ(swatch.Graphic()->Raster().Pixel(20, 20), 0x0000FFu);
    // Reading an index at or past Count fails instead of throwing.
    EXPECT_FALSE(History.Read(2, first));
}

// Only ten entries are kept: after colours 0x00 to 0xA0, the newest is 0xA0. Only colour 0 is
// dropped, and both its spec stream and its preview stream are removed.
TEST_F(ColorSpecHistoryTest, ElevenColorSpecsLeaveTenAndTheOldestStreamsGo) {
    for (int i = 0; i < 11; ++i) History.Add(*SolidColorSpec(TColor(i * 0x10)));
    EXPECT_EQ(History.Count(), 10);
    TColorSpec newest;
    ASSERT_TRUE(History.Read(0, newest));
    EXPECT_EQ(newest.Color(), 0xA0u);
    const QString oldest = TColorSpecHistory::EntryName(*SolidColorSpec(0));
    const QString second = TColorSpecHistory::EntryName(*SolidColorSpec(0x10));
    auto root = TFileStorage::OpenFile(History.Filename(), 0);
    EXPECT_FALSE(root->StreamExists("ColorSpec\\" + oldest));
    EXPECT_FALSE(root->StreamExists("Preview\\" + oldest));
    EXPECT_TRUE(root->StreamExists("ColorSpec\\" + second));
    EXPECT_TRUE(root->StreamExists("Preview\\" + second));
    // The storage handle is released before Clear, so the test holds nothing open on the file
    // while it is cleared.
    root.reset();
    History.Clear();
    EXPECT_EQ(History.Count(), 0);
}

// The entry name is derived from the spec's stream without its picture. A picture therefore leaves
// the name unchanged, while a colour one step away changes it.
TEST_F(ColorSpecHistoryTest, EntryNamesAreTheHashOfTheStreamWithoutThePicture) {
    auto a = SolidColorSpec(0x0000FF);
    auto b = SolidColorSpec(0x0000FF);
    SetPicture(*b, Solid(2, 2, clBlack)); // the bitmap kind is not set: the swatch stays the same
    EXPECT_EQ(TColorSpecHistory::EntryName(*a), TColorSpecHistory::EntryName(*b));
    EXPECT_NE(TColorSpecHistory::EntryName(*a), TColorSpecHistory::EntryName(*SolidColorSpec(0x0000FE)));
}

TEST(GradientTest, PrintersGetTheGradientResampledToTheAreaInLogicalUnits) {
    // A 2000x2000 printer canvas at 600 dots per inch, flagged as a printer.
    TRecordingCanvas printer({0, 0, 2000, 2000}, 600, true);
    PaintGradation(printer, {0, 0, 300, 200}, {clWhite, clBlack}, 270, rgGradationKind::rgkSimple, true);
    TRecordingCanvas screen;
    PaintGradation(screen, {0, 0, 300, 200}, {clWhite, clBlack}, 270, rgGradationKind::rgkSimple, false);
    const TCanvasRecord* printed = nullptr;
    for (const TCanvasRecord& r : printer.Records())
        if (r.Kind == TCanvasRecord::TKind::rkImage) printed = &r;
    ASSERT_TRUE(printed);
    // On the printer, the gradient image is 300x200, the area's size in logical units, and is
    // drawn with cmSrcInvert. On screen, every image uses cmSrcCopy.
    EXPECT_EQ(printed->ImageSize, QSize(300, 200));
    EXPECT_EQ(printed->CopyMode, TCopyMode::cmSrcInvert);
    for (const TCanvasRecord& r : screen.Records())
        if (r.Kind == TCanvasRecord::TKind::rkImage) {
            EXPECT_EQ(r.CopyMode, TCopyMode::cmSrcCopy);
        }
}

// From a solid source, Assign takes the colour and tile shift but leaves the gradation at its
// defaults: angle 270 and two colours.
TEST(ColorSpecTest, AssignCopiesTheGradationOnlyForGradations) {
    TColorSpec source;
    source.SetColor(0x0000FF);
    source.SetTileShift(true);
    source.SetGradAngle(90);
    source.GradColors().SetColors({1, 2, 3});
    TColorSpec solid;
    solid.Assign(&source);
    EXPECT_EQ(solid.Color(), 0x0000FFu);
    EXPECT_TRUE(solid.TileShift());
    EXPECT_EQ(solid.GradAngle(), 270);
    EXPECT_EQ(solid.GradColNum(), 2);

    source.SetKind(TColorSpecKind::cskGradation);
    TColorSpec gradation;
    int changes = 0;
    gradation.OnChange = [&] { ++changes; };
    // A gradation source copies the angle and colour list and announces them as a single change.
    gradation.Assign(&source);
    EXPECT_EQ(changes, 1); // one update
    EXPECT_EQ(gradation.GradAngle(), 90);
    EXPECT_EQ(gradation.GradColors().Colors(), (std::vector<TColor>{1, 2, 3}));
}

// With a clear brush style, the preview shows a board of 8-pixel squares starting grey at the top
// left, alternating with white in both directions.
TEST(ColorSpecTest, PreviewsLieOnACheckerboard) {
    TColorSpec colorSpec;
    colorSpec.SetStyle(TBrushStyle::bsClear);
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        TPainterCanvas canvas(image);
        colorSpec.PaintPreview(canvas, {0, 0, 24, 16});
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(8, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(16, 7), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(0, 8), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(8, 8), qRgb(128, 128, 128));
    colorSpec.SetStyle(TBrushStyle::bsSolid);
    {
        TPainterCanvas canvas(image);
        colorSpec.PaintPreview(canvas, {0, 0, 24, 16});
    }
    // A solid style paints its colour, black by default, over the whole board.
    EXPECT_EQ(image.pixel(8, 0), qRgb(0, 0, 0)); // a solid colour covers the board
}
