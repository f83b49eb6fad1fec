// Backgrounds and the conversions as a card is read: the figure blends
// through its grey map at its strength, a stored figure and a one-colour
// library illustration become alpha masks, a blank background stores nothing.
#include "objects/LOBackImage.h"

#include "../support/CardClasses.h"
#include "../support/StoredStreams.h"
#include "base/Numerics.h"
#include "core/DOList.h"
#include "core/ObjectHelpers.h"
#include "document/CardObjectHooks.h"
#include "document/LabelData.h"
#include "imaging/ImageFilter.h"
#include "imaging/ObjectBlend.h"
#include "imaging/SafetyBitmap.h"
#include "objects/CardReadConversions.h"
#include "objects/LOAlphaMask.h"
#include "objects/LOImageV3.h"
#include "platform/PainterCanvas.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellum {
namespace {

// A solid colour, for the statement that hands it on.
struct Solid : TColorSpec {
    explicit Solid(TColor colour) { SetColor(colour); }
};

// Wraps the DIB in a TSafetyBitmap and hands it to the picture as its graphic through the
// unique_ptr.
void SetGraphic(TPictureEx& picture, TDIB dib) {
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(std::move(dib));
    picture.SetGraphic(std::move(bitmap));
}

// An 8-bit DIB with every pixel at level, used as a grey map or as coverage, where 255 is full and
// 0 is none.
TDIB Grey(int w, int h, uint8_t level) {
    TDIB dib(w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dib.SetRawPixel(x, y, level);
    return dib;
}

// The object drawn at one pixel per logical unit, aliased.
QImage Drawn(const TDrawObject& object, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPainterCanvas canvas(image);
    canvas.SetAntialias(false);
    object.DrawTo(canvas, TRenderContext::Bitmap({254, 100}));
    return image;
}

TEST(Background, FigureBlendsThroughItsGreyMapAtItsStrength) {
    struct TCase {
        TColor Fill, Figure;
        uint8_t Grey;
        int Ratio;
        int Red;
    } const cases[] = {
        {clBlack, clWhite, 255, 67, 171}, // a' = min(MulDiv(255, 67, 100), 255) = 171, not 170
        {clWhite, clBlack, 255, 67, 84},   {clBlack, clWhite, 255, 0, 0}, // strength 0: the fill alone
        {clBlack, clWhite, 255, 100, 255}, // full strength and coverage: the figure's colour
        {clBlack, clWhite, 0, 100, 0},     // no coverage
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.Ratio << ", grey " << int(c.Grey));
        TLOBackImageV3 background;
        background.SetRect({0, 0, 40, 30});
        background.SetFillColor(Solid(c.Fill));
        background.SetBlendColor(Solid(c.Figure));
        background.SetBlendRatio(c.Ratio);
        SetGraphic(background.BlendPicture(), Grey(4, 4, c.Grey));
        // With a white figure over black at 67 the red channel is 171; with black over white the
        // figure takes 171 of 255 away, leaving 84. The other cases sit at the ends, 0 or 255.
        EXPECT_EQ(qRed(Drawn(background, 40, 30).pixel(20, 15)), c.Red);
    }
}

TEST(Background, AFrameBandFollowsTheFaceAndTheHoleStaysWhite) {
    TLOBackImageV3 background;
    TFaceInfo face;
    face.FaceRect = {1000, 2000, 1200, 2200};
    face.Shape = TFaceShape::fsRectCD;
    face.CutWidth = face.CutHeight = 40;
    background.SetFaceInfo(face);
    background.SetRect({0, 0, 200, 200});
    background.SetFillColor(Solid(0x00FF00));
    background.SetFrameColor(Solid(0x0000FF));
    background.SetFrameWidth(20);
    const QImage image = Drawn(background, 200, 200);
    // TColor keeps red in its low byte, so the frame colour 0x0000FF reads back as qRgb(255, 0, 0)
    // and the fill 0x00FF00 as green. x 10 lies inside the 20-wide band, x 40 lies past it on the
    // fill, and the centre lies in the face's hole.
    EXPECT_EQ(image.pixel(10, 100), qRgb(255, 0, 0));      // the band
    EXPECT_EQ(image.pixel(40, 100), qRgb(0, 255, 0));      // the fill
    EXPECT_EQ(image.pixel(100, 100), qRgb(255, 255, 255)); // the hole
}

// Only a lone background in its reset state counts as empty: a fill colour, or a second object
// such as this mask, makes the card worth storing.
TEST(Background, ALoneBlankBackgroundIsStoredAsAnEmptyCard) {
    TOwnedDOList card;
    auto& background = card.Give(std::make_unique<TLOBackImageV3>());
    background.Reset();
    EXPECT_TRUE(StoresAsEmptyCard(card));
    background.FillColor().SetColor(0xE0E0E0);
    EXPECT_FALSE(StoresAsEmptyCard(card));
    background.Reset();
    card.Give(std::make_unique<TLOAlphaMask>());
    EXPECT_FALSE(StoresAsEmptyCard(card));
}

TEST(Background, AStoredFigureBecomesAMaskJustAboveTheBackground) {
    // The second filter rectangle has neither width nor height. For it no mask is made, yet the
    // figure is still cleared from the background.
    for (const TRect filter : {TRect{10, 20, 110, 70}, TRect{10, 20, 10, 20}}) {
        const bool flat = filter.Width() == 0;
        SCOPED_TRACE(flat ? "0 x 0" : "100 x 50");
        TOwnedDOList card;
        auto& background = card.Give(std::make_unique<TLOBackImageV3>());
        background.SetFigureColor(0x3060C0);
        background.SetFigureRatio(40);
        background.SetFilterRect(filter);
        SetGraphic(background.BlendPicture(), Grey(8, 8, 200));
        TDrawObject* object = &background;
        // ConvertReadObject takes the pointer by reference, so it can point it at a replacement
        // object.
        ConvertReadObject(card, object);
        EXPECT_FALSE(background.FigureSet());
        if (flat) {
            EXPECT_EQ(card.Count(), 1);
            continue;
        }
        // The mask goes right after the background, at index 1, and takes over the grey map. The
        // background's blend picture is left empty, while the mask gets the 8-pixel-wide picture,
        // the filter rectangle as its frame, and the figure's ratio and colour.
        ASSERT_EQ(card.Count(), 2);
        auto* mask = dynamic_cast<TLOAlphaMask*>(card.Items(1));
        ASSERT_NE(mask, nullptr);
        EXPECT_TRUE(background.BlendPicture().Empty());
        EXPECT_EQ(mask->FrameRect(), filter);
        EXPECT_EQ(mask->BlendRatio(), 40);
        EXPECT_EQ(mask->FillColor().Color(), TColor(0x3060C0));
        EXPECT_EQ(mask->Picture().Width(), 8);
    }
}

TEST(AlphaMaskConversion, OneColourLibraryIllustrationsLoadAsMasks) {
    // Only library numbers 4001 and 1 convert here; 1001 and 0 do not. A brightness change, or
    // having no transparent colour, also keeps the image as it is.
    constexpr TColor kKey = 0x2040E0, kClear = 0xF0F0F0, kOther = 0x123456;
    struct TCase {
        int SelectNo;
        int Brightness;
        TColor Transparent;
        bool Converts;
    } const cases[] = {
        {4001, 0, kClear, true},   {1, 0, kClear, true},     {1001, 0, kClear, false},
        {4001, 10, kClear, false}, {4001, 0, clNone, false}, {0, 0, kClear, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "SelectNo " << c.SelectNo << ", brightness " << c.Brightness);
        TOwnedDOList card;
        auto& image = card.Give(std::make_unique<TLOImageV3>());
        // Transparent first row, then the key colour with one stray pixel.
        TDIB dib(3, 2, 24);
        for (int x = 0; x < 3; ++x)
            dib.SetRawPixel(x, 0, ((kClear & 0xFF) << 16) | (kClear & 0xFF00) | (kClear >> 16));
        for (int x = 0; x < 3; ++x)
            dib.SetRawPixel(x, 1, ((kKey & 0xFF) << 16) | (kKey & 0xFF00) | (kKey >> 16));
        // The stray pixel overwrites the last key pixel, so row 1 reads key, key, other.
        dib.SetRawPixel(2, 1, ((kOther & 0xFF) << 16) | (kOther & 0xFF00) | (kOther >> 16));
        SetGraphic(image.ImageData().Picture(), std::move(dib));
        image.ImageData().SetTransparentColor(c.Transparent);
        image.ImageData().LightFilter().SetBrightness(c.Brightness);
        image.SetSelectNo(c.SelectNo);
        image.SetRect({100, 100, 400, 300});
        image.SetBlendRatio(60);
        TDrawObject* object = &image;
        ConvertReadObject(card, object);
        // Converted or not, the card still holds exactly one object, and the pointer passed in
        // names it.
        ASSERT_EQ(card.Count(), 1);
        auto* mask = dynamic_cast<TLOAlphaMask*>(card.Items(0));
        EXPECT_EQ(object, card.Items(0));
        if (!c.Converts) {
            EXPECT_EQ(mask, nullptr);
            continue;
        }
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->FrameRect(), (TRect{100, 100, 400, 300}));
        // The mask's ratio is 100 even though the image was set to 60.
        EXPECT_EQ(mask->BlendRatio(), 100);
        EXPECT_EQ(mask->FillColor().Kind(), TColorSpecKind::cskSolid);
        EXPECT_EQ(mask->FillColor().Color(), kKey);
        // Coverage comes from exact matches only: the transparent row is 0, key pixels are 255,
        // and the stray colour is 0.
        const TDIB coverage = mask->Picture().Graphic()->Raster();
        EXPECT_EQ(coverage.RawPixel(0, 0), 0u);
        EXPECT_EQ(coverage.RawPixel(0, 1), 255u);
        EXPECT_EQ(coverage.RawPixel(1, 1), 255u);
        EXPECT_EQ(coverage.RawPixel(2, 1), 0u); // not exactly the key
    }
}

// A figure set in this version stays on its background: only older documents name its colour.
TEST(CardRead, ALibraryIllustrationLoadsAsAMaskAndAFigureStaysOnItsBackground) {
    test::RegisterCardClassesOnce();
    TCardObjectHooks hooks;
    // The Loaded hook runs the same conversion on each object as the card is read; the returned id
    // removes the hook afterwards.
    hooks.Loaded = [](TLabelData&, int, TOwnedDOList& list, TDrawObject*& object) {
        ConvertReadObject(list, object);
    };
    const int installed = AddCardObjectHooks(std::move(hooks));
    TOwnedDOList card;
    auto& background = card.Give(std::make_unique<TLOBackImageV3>());
    background.SetBlendColor(Solid(0x3060C0));
    background.SetFilterRect({10, 20, 110, 70});
    SetGraphic(background.BlendPicture(), Grey(8, 8, 200));
    auto& art = card.Give(std::make_unique<TLOImageV3>());
    TDIB dib(2, 1, 24);
    dib.SetRawPixel(0, 0, 0xF0F0F0);
    dib.SetRawPixel(1, 0, 0xFF0000);
    SetGraphic(art.ImageData().Picture(), std::move(dib));
    art.ImageData().SetTransparentColor(0xF0F0F0);
    art.SetSelectNo(4002);
    art.SetRect({200, 100, 400, 200});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("masks.xv4"));
    {
        TLabelData doc;
        test::SetCardPaper(doc);
        TOwnedDOList saved;
        // Clones go to a separate list that is reversed before saving; on load the background
        // comes back first, at index 0.
        for (TDrawObject* object : card) saved.Give(CloneObject(*object));
        ReverseList(saved);
        doc.SaveCard(0, saved);
        doc.Save(file);
    }
    // VELLUM_KEEP_DOCUMENT=file keeps it, for the document fuzz corpus.
    if (const QString keep = qEnvironmentVariable("VELLUM_KEEP_DOCUMENT"); !keep.isEmpty()) {
        // QFile::copy does not overwrite an existing file, so any old copy is removed first.
        QFile::remove(keep);
        QFile::copy(file, keep);
    }
    TLabelData doc;
    doc.Load(file);
    TOwnedDOList loaded;
    doc.LoadCard(0, loaded);
    // The hook is removed before any ASSERT can end the test, so a failure does not leave it
    // installed for later tests.
    RemoveCardObjectHooks(installed);
    ASSERT_EQ(loaded.Count(), 2);
    auto* back = dynamic_cast<TLOBackImageV3*>(loaded.Items(0));
    ASSERT_NE(back, nullptr);
    // The figure was given through SetBlendColor, so it stays on the background and no extra mask
    // is made; that is why the count is 2.
    EXPECT_FALSE(back->BlendPicture().Empty());
    auto* illustration = dynamic_cast<TLOAlphaMask*>(loaded.Items(1));
    ASSERT_NE(illustration, nullptr);
    // The art's raw pixel 0xFF0000 is the TColor 0x0000FF after the byte swap, so the mask takes
    // the illustration's one colour.
    EXPECT_EQ(illustration->FillColor().Color(), TColor(0x0000FF));
}

} // namespace
} // namespace vellum
