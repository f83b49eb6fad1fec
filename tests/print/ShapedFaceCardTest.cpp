// A card with a background (fill, frame band and figure), a shade shape, a
// logo and a text, on a round-cornered and on a CD-shaped face: stored
// without loss, and printed to PDF as it is exported.
#include "print/PrintSite.h"

#include "../support/CardClasses.h"
#include "../support/ImageCompare.h"
#include "../support/StoredStreams.h"
#include "commands/CardImage.h"
#include "core/DOList.h"
#include "core/ObjectHelpers.h"
#include "document/CardObjectHooks.h"
#include "document/LabelData.h"
#include "imaging/ObjectBlend.h"
#include "imaging/SafetyBitmap.h"
#include "objects/CardReadConversions.h"
#include "objects/LOAlphaMask.h"
#include "objects/LOBackImage.h"
#include "objects/LOMeishiLogo.h"
#include "objects/LOTextMeishi.h"
#include "objects/PlainDefaults.h"
#include "paper/MatrixPaperInfo.h"
#include "platform/FontEngine.h"
#include "print/PrintTarget.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

// The first test skips unless this face is installed. Both the logo text and the card text use it,
// so print and export shape the same glyphs.
const QString kFace = QStringLiteral("IPAPGothic");
// TColor keeps red in its low byte. The band 0x804020 reads back from the export as red 0x20,
// green 0x40, blue 0x80.
constexpr TColor kFill = 0xB0E0F8, kBand = 0x804020, kFigure = 0x2020C0, kMark = 0x30A060;

// A solid colour, for the statement that hands it on.
struct Solid : TColorSpec {
    explicit Solid(TColor colour) { SetColor(colour); }
};

void UseFace(TLOText& text, int points) {
    text.Font().SetName(kFace);
    text.Font().SetCharset(128);
    text.Font().SetSize(points);
}

// Builds the card bottom first: background, shade, logo, text. The caller reverses the list before
// saving it.
TOwnedDOList Card() {
    TOwnedDOList card;
    auto& background = card.Give(std::make_unique<TLOBackImageV3>());
    background.SetRect({0, 0, 910, 550});
    background.SetFillColor(Solid(kFill));
    background.SetFrameColor(Solid(kBand));
    // The band is 30 wide along the edge, and the export is checked at x = 10, inside it.
    background.SetFrameWidth(30);
    background.SetBlendColor(Solid(kFigure));
    // Ratio 70 makes the background a blending object, which goes into the unbanded print as a
    // picture with alpha.
    background.SetBlendRatio(70);
    // The figure: a grey ramp from left to right.
    TDIB ramp(16, 4, 8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) ramp.SetRawPixel(x, y, uint32_t(x * 17));
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(std::move(ramp));
    background.BlendPicture().SetGraphic(std::move(bitmap));

    auto& shade = card.Give(std::make_unique<TLOAlphaMask>());
    MakeRoundCoverage(shade.Picture(), 64);
    shade.SetFillColor(Solid(kMark));
    shade.SetShadeSize(4);
    shade.SetRect({80, 80, 360, 300});

    auto& logo = card.Give(std::make_unique<TLOMeishiLogo>());
    // The logo gets its plain defaults first, then its inner text takes the test face at 14
    // points.
    SetPlainDefaults(logo);
    UseFace(logo.Text(), 14);
    logo.SetRect({520, 60, 820, 360});

    auto& text = card.Give(std::make_unique<TLOTextMeishiV3>());
    UseFace(text, 24);
    text.SetBaseText(QStringLiteral("名刺 山田"));
    text.SetRect({120, 380, 800, 480});
    return card;
}

class ShapedFaceCardTest : public ::testing::Test {
protected:
    // Each object read from a file goes through ConvertReadObject. A list counts as storing
    // nothing when StoresAsEmptyCard says so. The returned id is kept so TearDown removes these
    // hooks after each test.
    void SetUp() override {
        RegisterCardClassesOnce();
        InstallObjectBlendPainter();
        TCardObjectHooks hooks;
        hooks.Loaded = [](TLabelData&, int, TOwnedDOList& list, TDrawObject*& object) {
            ConvertReadObject(list, object);
        };
        hooks.StoresNothing = [](const TDOList& list) { return StoresAsEmptyCard(list); };
        Hooks = AddCardObjectHooks(std::move(hooks));
        ASSERT_TRUE(Dir.isValid());
    }
    void TearDown() override { RemoveCardObjectHooks(Hooks); }

    // Sets up a 2 x 2 sheet of 910 x 550 faces on a 2100 x 2970 portrait page, offset 100 from the
    // top left. Only the face shape changes between the rounds of the first test.
    void UsePaper(TFaceShape shape) {
        TMatrixPaperInfo paper;
        paper.SetPaperName(QStringLiteral("形のある面"));
        paper.SetPortraitSize(2100, 2970);
        paper.LeftOffset = 100;
        paper.TopOffset = 100;
        paper.FaceWidth = 910;
        paper.FaceHeight = 550;
        paper.RightMargin = 50;
        paper.BottomMargin = 50;
        paper.FaceCountX = 2;
        paper.FaceCountY = 2;
        paper.Face.Shape = shape;
        paper.Face.RoundSize = 120;
        paper.Face.CutWidth = paper.Face.CutHeight = 160;
        Doc.SetPaper(&paper);
        Doc.SetSeparatelyDesign(true);
    }

    QString PathOf(const QString& name) const { return Dir.filePath(name); }

    // Prints every face of one page into name.pdf, then rasterises it with pdftoppm at 254 dpi,
    // the export's resolution. -singlefile writes name.png with no page suffix. A run longer than
    // 60 s or a non-zero exit gives a null image, which the caller asserts against.
    QImage Printed(const QString& name) {
        TPrintSpec job;
        job.PageCount = 1;
        job.AllFaces = true;
        job.FixedProfile = true;
        TPrintSite site(Doc, nullptr, job);
        // Unbanded: the blending objects go into the page as pictures with alpha.
        site.SetBanding(0);
        TPdfPrintTarget pdf(PathOf(name + QStringLiteral(".pdf")));
        site.Execute(pdf);
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-singlefile"),
                 QStringLiteral("-png"), PathOf(name + QStringLiteral(".pdf")), PathOf(name)});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return QImage();
        return QImage(PathOf(name + QStringLiteral(".png"))).convertToFormat(QImage::Format_RGB32);
    }

    TLabelData Doc;
    QTemporaryDir Dir;
    int Hooks = 0;
};

TEST_F(ShapedFaceCardTest, StoresWithoutLossAndPrintsAsItExports) {
    if (!FontEngine().IsInstalled(kFace) ||
        QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "needs the IPA fonts and pdftoppm";
    // Both shapes use one fixture. UsePaper replaces the paper and card 0 is saved again each
    // round, so the file names carry the shape.
    for (const TFaceShape shape : {TFaceShape::fsRoundRect, TFaceShape::fsRectCD}) {
        const QString name =
            shape == TFaceShape::fsRoundRect ? QStringLiteral("round") : QStringLiteral("cd");
        SCOPED_TRACE(name.toStdString());
        UsePaper(shape);
        TOwnedDOList card = Card();
        // Card() lists objects bottom first, but a card is saved from a list topmost first.
        ReverseList(card);
        Doc.SaveCard(0, card);
        const QString first = PathOf(name + QStringLiteral("-first.xv4"));
        Doc.Save(first);
        // VELLUM_KEEP_DOCUMENT keeps a copy named after its value plus "-round" or "-cd". The old
        // copy is removed first because QFile::copy does not overwrite.
        if (const QString keep = qEnvironmentVariable("VELLUM_KEEP_DOCUMENT"); !keep.isEmpty()) {
            QFile::remove(keep + u'-' + name);
            QFile::copy(first, keep + u'-' + name);
        }

        // Round trip: reopen, load card 0 with its four objects, put it back in saving order and
        // save again. Equal streams in both files show nothing was lost.
        TLabelData reopened;
        reopened.Load(first);
        TOwnedDOList loaded;
        reopened.LoadCard(0, loaded);
        ASSERT_EQ(loaded.Count(), 4);
        ReverseList(loaded);
        reopened.SaveCard(0, loaded);
        reopened.Save(PathOf(name + QStringLiteral("-second.xv4")));
        ExpectSameStreams(first, PathOf(name + QStringLiteral("-second.xv4")));

        const QString png = PathOf(name + QStringLiteral("-card.png"));
        ExportCardImage(Doc, 0, png, TCardImageFormat::cfPng, 254);
        const QImage exported = QImage(png).convertToFormat(QImage::Format_RGB32);
        // The export must have exactly the face's placed size in pixels, so the same rectangle cut
        // from the sheet lines up with it. At most one pixel in 200 may differ, which is 2502 for
        // a 910 x 550 face.
        const TRect r = Doc.Paper()->FacePlacedRect(0);
        ASSERT_EQ(exported.size(), QSize(r.Width(), r.Height()));
        const QImage sheet = Printed(name);
        ASSERT_FALSE(sheet.isNull());
        const QImage printed = sheet.copy(r.Left, r.Top, r.Width(), r.Height());
        EXPECT_LE(Differing(printed, exported), r.Width() * r.Height() / 200);
        // The band along the edge, and on a CD face its hole stays white.
        EXPECT_EQ(exported.pixel(10, 275), QColor(0x20, 0x40, 0x80).rgb());
        if (shape == TFaceShape::fsRectCD) {
            // (455, 275) is the centre of a 910 x 550 face.
            EXPECT_EQ(exported.pixel(455, 275), qRgb(255, 255, 255));
        }
    }
}

// A background that was only reset counts as nothing to store, so card 1 stays absent. Once its
// frame width is 10 the card is stored.
TEST_F(ShapedFaceCardTest, ALoneBlankBackgroundStoresAnEmptyCard) {
    UsePaper(TFaceShape::fsRoundRect);
    TOwnedDOList card;
    card.Give(std::make_unique<TLOBackImageV3>()).Reset();
    Doc.SaveCard(1, card);
    EXPECT_FALSE(Doc.HasCard(1));
    static_cast<TLOBackImageV3*>(card.Items(0))->SetFrameWidth(10);
    Doc.SaveCard(1, card);
    EXPECT_TRUE(Doc.HasCard(1));
}

} // namespace
} // namespace vellum::test
