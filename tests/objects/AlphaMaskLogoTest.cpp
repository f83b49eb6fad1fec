// Alpha masks show their colour only through their coverage, on bitmaps and
// on devices without bits alike; logos place their text and mark in
// thousandths of their frame and keep their children through a stream.
#include "objects/LOAlphaMask.h"
#include "objects/LOMeishiLogo.h"

#include "base/ClassRegistry.h"
#include "base/Filer.h"
#include "base/Stream.h"
#include "core/CoreClasses.h"
#include "imaging/ObjectBlend.h"
#include "imaging/SafetyBitmap.h"
#include "objects/LOTextMeishi.h"
#include "objects/ObjectClasses.h"
#include "objects/PlainDefaults.h"
#include "platform/PainterCanvas.h"
#include "platform/RecordingCanvas.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vellum {
namespace {

// A solid colour, for the statement that hands it on.
struct Solid : TColorSpec {
    explicit Solid(TColor colour) { SetColor(colour); }
};

// Coverage 255 on the left half, 0 on the right.
void HalfCovered(TLOAlphaMask& mask) {
    TDIB dib(8, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) dib.SetRawPixel(x, y, x < 4 ? 255 : 0);
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(std::move(dib));
    mask.Picture().SetGraphic(std::move(bitmap));
}

class AlphaMaskTest : public ::testing::Test {
protected:
    void SetUp() override { InstallObjectBlendPainter(); }
};

TEST_F(AlphaMaskTest, ColourShowsOnlyWhereTheCoverageIsAtItsRatio) {
    TLOAlphaMask mask;
    mask.SetRect({0, 0, 80, 40});
    mask.SetFillColor(Solid(0x0000FF));
    HalfCovered(mask);
    for (const auto& [ratio, red] : {std::pair{100, 255}, std::pair{50, 255}}) {
        mask.SetBlendRatio(ratio);
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        TPainterCanvas canvas(image);
        canvas.SetAntialias(false);
        mask.DrawTo(canvas, TRenderContext::Bitmap({254, 100}));
        EXPECT_EQ(qRed(image.pixel(10, 20)), red);
        EXPECT_EQ(qGreen(image.pixel(10, 20)), ratio == 100 ? 0 : 127);
        EXPECT_EQ(image.pixel(70, 20), qRgb(255, 255, 255));
    }
}

TEST_F(AlphaMaskTest, OnAPrinterItIsOnePictureNeverAFilledRectangle) {
    TLOAlphaMask mask;
    mask.SetRect({0, 0, 200, 100});
    mask.SetFillColor(Solid(0x0000FF));
    for (const bool empty : {true, false}) {
        if (!empty) HalfCovered(mask);
        TRecordingCanvas printer({0, 0, 2000, 2000}, 600, true);
        mask.DrawTo(printer, TRenderContext::Print(TRenderTarget::rtPrinter, {600, 100}));
        int images = 0, fills = 0;
        for (const TCanvasRecord& r : printer.Records()) {
            images += r.Kind == TCanvasRecord::TKind::rkImage;
            fills += r.Kind == TCanvasRecord::TKind::rkFigure && r.Fill;
        }
        EXPECT_EQ(fills, 0) << (empty ? "empty" : "covered");
        EXPECT_EQ(images, empty ? 0 : 1);
    }
}

TEST_F(AlphaMaskTest, AFlatTurnedMaskKeepsItsSizeWhenResized) {
    TLOAlphaMask mask;
    mask.SetRect({100, 100, 100, 300});
    // Turned upright the frame has no height left to scale by.
    mask.SetAngle(90);
    mask.Resize(200, 400);
    EXPECT_EQ(mask.Width(), 0);
    EXPECT_EQ(mask.Height(), 200);
}

TEST_F(AlphaMaskTest, ANegativeSoftEdgeIsSharp) {
    TLOAlphaMask mask;
    mask.SetShadeSize(-5);
    EXPECT_EQ(mask.ShadeSize(), 0);
    HalfCovered(mask);
    mask.SetShadeSize(3);
    // The margin makes room for the blurred edge.
    EXPECT_EQ(mask.Coverage().Width(), 14);
}

TEST(Logo, TextAndMarkArePlacedInThousandthsOfTheFrame) {
    TLOMeishiLogo logo;
    logo.Text().SetAutoSize(false);
    logo.Text().SetRect({0, 0, 200, 100});
    logo.SetRect({100, 200, 1100, 600});
    logo.SetTextHorzPos(-500);
    logo.SetTextVertPos(250);
    logo.SetShadeWidth(333);
    logo.SetShadeHeight(500);
    EXPECT_EQ(logo.Text().FrameRect(), (TRect{0, 450, 200, 550}));
    EXPECT_EQ(logo.Shade().FrameRect(), (TRect{434, 300, 767, 500}));
    // Turned, the children turn with it about their own centres.
    logo.SetAngle(30);
    EXPECT_EQ(logo.Text().Angle(), 30);
    EXPECT_EQ(logo.Shade().Angle(), 30);
    EXPECT_EQ(logo.Shade().FrameRect(), (TRect{434, 300, 767, 500}));
}

TEST(Logo, ReadsBackItsChildrenOnce) {
    ClearClassRegistry();
    RegisterObjectClasses();
    RegisterCoreClasses();
    TLOMeishiLogo logo;
    SetPlainDefaults(logo);
    logo.SetRect({0, 0, 500, 300});
    TMemoryStream first;
    WriteComponent(first, logo);
    first.SetPosition(0);
    std::unique_ptr<TComponent> back(ReadComponent(first));
    auto* read = dynamic_cast<TLOMeishiLogo*>(back.get());
    ASSERT_NE(read, nullptr);
    // The children read as components took the place of the constructor's.
    EXPECT_EQ(read->ComponentCount(), 2);
    EXPECT_EQ(dynamic_cast<TLOTextMeishiV3&>(read->Text()).BaseText(), QStringLiteral("ロゴ"));
    EXPECT_FALSE(read->Shade().Picture().Empty());
    EXPECT_EQ(read->Shade().ClassName(), QStringLiteral("TLOChildShade"));
    ClearClassRegistry();
}

} // namespace
} // namespace vellum
