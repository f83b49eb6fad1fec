// Every output stacks a card's objects as the card editor does: for each
// registered kind of card object, a filled rectangle under an object of that
// kind under a text, printed to PDF (vectors, and bands for a card that
// blends), exported as an image and drawn by the editor's own site, all at
// 254 dpi, agree but for anti-aliasing. A kind registered later is covered
// by registering it.
#include "print/PrintSite.h"

#include "../support/CardClasses.h"
#include "../support/ImageCompare.h"
#include "base/ClassRegistry.h"
#include "base/StringList.h"
#include "commands/CardImage.h"
#include "core/Capabilities.h"
#include "core/DOGroup.h"
#include "core/DOList.h"
#include "core/ObjectHelpers.h"
#include "document/LabelData.h"
#include "editing/DrawSite.h"
#include "imaging/ColorSpec.h"
#include "imaging/DIB.h"
#include "imaging/ObjectBlend.h"
#include "imaging/PictureEx.h"
#include "imaging/SafetyBitmap.h"
#include "objects/LOAlphaMask.h"
#include "objects/LOCircle.h"
#include "objects/LODecoLine.h"
#include "objects/LOImage.h"
#include "objects/LOJANCode.h"
#include "objects/LOLine.h"
#include "objects/LOMeishiLogo.h"
#include "objects/LOPhoto.h"
#include "objects/LOQRCode.h"
#include "objects/LORect.h"
#include "objects/LOText.h"
#include "objects/LOTextMeishi.h"
#include "objects/PlainDefaults.h"
#include "paper/MatrixPaperInfo.h"
#include "platform/FontEngine.h"
#include "platform/PainterCanvas.h"
#include "print/PrintTarget.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vellum::test {
namespace {

constexpr TColor kYellow = 0x00FFFF, kBlue = 0xB04010, kGreen = 0x30A030, kMagenta = 0xC020C0;
const QString kFace = QStringLiteral("IPAPGothic");
// Cards of 38 x 26 mm, five by eight on an A4 sheet, apart from each other.
constexpr int kColumns = 5, kRows = 8;
const TRect kUnder{15, 15, 365, 245};
const TRect kMiddle{50, 40, 330, 220};
const TRect kOver{25, 80, 355, 180};
// The older photos are read only to be converted: they draw nothing. A
// background lies below every object, so the box hides it.
const QStringList kSilentKinds{QStringLiteral("TLOPhoto"), QStringLiteral("TLOFacePhoto"),
                               QStringLiteral("TLOLogoPhoto"), QStringLiteral("TLOBackImageV3")};

// A solid colour, for the statement that hands it on.
struct Solid : TColorSpec {
    explicit Solid(TColor colour) { SetColor(colour); }
};

void SetFont(TLOText& text, int points) {
    text.Font().SetName(kFace);
    text.Font().SetCharset(128);
    text.Font().SetSize(points);
}

void SetLines(TLOText& text, const QString& line) {
    if (auto* meishi = dynamic_cast<TLOTextMeishiV3*>(&text)) {
        meishi->SetBaseText(line);
        return;
    }
    TStringList lines;
    lines.SetItems({line});
    text.SetText(lines);
}

void SetPicture(TPictureEx& picture) {
    // One colour: a printer's and a bitmap's resampling agree on it.
    TDIB dib(8, 6, 24);
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            uint8_t* p = dib.ScanLine(y) + 3 * x;
            p[0] = uint8_t(kMagenta >> 16);
            p[1] = uint8_t(kMagenta >> 8);
            p[2] = uint8_t(kMagenta);
        }
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(std::move(dib));
    picture.SetGraphic(std::move(bitmap));
}

// What a kind needs to show something, then its place in the middle of the
// card and its colours through the capabilities every kind may offer.
void FillIn(TDrawObject& object) {
    if (auto* text = dynamic_cast<TLOText*>(&object)) {
        SetFont(*text, 14);
        SetLines(*text, QStringLiteral("AB12"));
    }
    if (auto* jan = dynamic_cast<TLOJANCode*>(&object)) jan->SetJANCode(QStringLiteral("4901234567894"));
    if (auto* qr = dynamic_cast<TLOQRCode*>(&object)) qr->SetText(QStringLiteral("https://example.jp/"));
    if (auto* image = dynamic_cast<TLOImage*>(&object)) {
        TPictureEx picture;
        SetPicture(picture);
        image->SetPicture(picture);
    }
    if (auto* photo = dynamic_cast<TLOPhoto*>(&object)) SetPicture(photo->Picture());
    if (auto* mask = dynamic_cast<TLOAlphaMask*>(&object)) MakeRoundCoverage(mask->Picture(), 32);
    if (auto* logo = dynamic_cast<TLOMeishiLogo*>(&object)) {
        SetPlainDefaults(*logo);
        SetFont(logo->Text(), 14);
    }
    if (auto* deco = dynamic_cast<TLODecoLine*>(&object)) {
        TPictureEx pattern;
        SetPicture(pattern);
        deco->SetPattern(pattern, false);
    }
    if (auto* line = dynamic_cast<TLOLine*>(&object)) line->SetLineWidth(25);
    if (auto* group = dynamic_cast<TDOGroup*>(&object)) {
        auto circle = std::make_unique<TLOCircle>();
        circle->SetRect(kMiddle);
        circle->SetFillInside(true);
        circle->SetFillColor(Solid(kGreen));
        group->Adopt(std::move(circle));
    }
    if (auto* line = object.Capability<IDOLine>()) {
        line->SetStartPoint({kMiddle.Left, kMiddle.Top});
        line->SetEndPoint({kMiddle.Right, kMiddle.Bottom});
        if (auto* curve = object.Capability<IDOCurve>())
            curve->SetThroughPoint({kMiddle.Left + 40, kMiddle.Bottom - 30});
    } else if (auto* place = object.Capability<IDOPlacement>()) {
        place->SetLeft(kMiddle.Left);
        place->SetTop(kMiddle.Top);
        place->SetWidth(kMiddle.Width());
        place->SetHeight(kMiddle.Height());
    } else if (auto* bounds = object.Capability<IDOEncloseBounds>()) {
        bounds->SetSize(kMiddle.Width(), kMiddle.Height());
        const TRect b = bounds->GetBounds();
        bounds->Offset(kMiddle.Left - b.Left, kMiddle.Top - b.Top);
    }
    if (auto* colour = object.Capability<IDOColor>()) colour->SetColor(Solid(kBlue));
    if (auto* sub = object.Capability<IDOSubColor>()) {
        sub->SetSubColor(Solid(kGreen));
        sub->SetTransparent(false);
    }
}

// The card of one kind, bottom first: the yellow box, the kind, the words.
// Without a kind, the box and the words only.
TOwnedDOList StackedCard(const TClassInfo* kind, bool blend) {
    TOwnedDOList card;
    auto& under = card.Give(std::make_unique<TLORect>());
    under.SetRect(kUnder);
    under.SetFillInside(true);
    under.SetFillColor(Solid(kYellow));
    under.SetFrameColor(Solid(kYellow));
    // A card that blends goes through band bitmaps even into a PDF.
    if (blend) under.SetBlendRatio(60);
    if (kind) {
        std::unique_ptr<TPersistent> made(kind->Create(nullptr));
        std::unique_ptr<TDrawObject> object = TakeAs<TDrawObject>(made);
        FillIn(*object);
        card.Give(std::move(object));
    }
    auto& over = card.Give(std::make_unique<TLOTextMeishiV3>());
    SetFont(over, 28);
    over.SetBaseText(QStringLiteral("名刺"));
    over.SetRect(kOver);
    return card;
}

// A PDF file standing in for a printer: the print site bands every card for it, as for a
// printer, where a PDF itself keeps its vectors.
class TPrinterLikePdf : public TPdfPrintTarget {
public:
    using TPdfPrintTarget::TPdfPrintTarget;
    TRenderTarget Kind() const override { return TRenderTarget::rtPrinter; }
};

class StackingOrderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterCardClassesOnce();
        // As both programs blend.
        InstallObjectBlendPainter();
        // Exactly the kinds the program registers, not what another test added.
        ClearClassRegistry();
        RegisterPaperClasses();
        RegisterDocumentClasses();
        RegisterObjectClasses();
        RegisterCoreClasses();
    }

    void SetUp() override {
        if (!FontEngine().IsInstalled(kFace) ||
            QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            GTEST_SKIP() << "needs the IPA fonts and pdftoppm";
        ASSERT_TRUE(Dir.isValid());
        for (const TClassInfo* c : RegisteredClasses())
            if (!c->IsAbstract() && c->InheritsFrom(TDrawObject::StaticClass())) Kinds.push_back(c);
        ASSERT_FALSE(Kinds.empty());
        TMatrixPaperInfo paper;
        paper.SetPaperName(QStringLiteral("重ね順"));
        paper.SetPortraitSize(2100, 2970);
        paper.LeftOffset = 50;
        paper.TopOffset = 50;
        paper.FaceWidth = 380;
        paper.FaceHeight = 260;
        paper.RightMargin = 20;
        paper.BottomMargin = 20;
        paper.FaceCountX = kColumns;
        paper.FaceCountY = kRows;
        // Card 0 holds no kind; a sheet of cards more than there are kinds.
        ASSERT_LT(int(Kinds.size()), paper.FaceCount()) << "the sheet needs more cards";
        Doc.SetPaper(&paper);
        Doc.SetSeparatelyDesign(true);
    }

    void SaveCards(bool blend) {
        for (int card = 0; card <= int(Kinds.size()); ++card) {
            TOwnedDOList objects = StackedCard(card == 0 ? nullptr : Kinds[size_t(card - 1)], blend);
            // A card is saved from a list topmost first.
            ReverseList(objects);
            Doc.SaveCard(card, objects);
        }
    }

    QString PathOf(const QString& name) const { return Dir.filePath(name); }

    // The printed sheet at 254 dpi: one pixel per 0.1 mm.
    QImage PrintedSheet(const QString& name, int banding = 1, bool asPrinter = false) {
        TPrintSpec job;
        job.PageCount = 1;
        job.AllFaces = true;
        job.FixedProfile = true;
        TPrintSite site(Doc, nullptr, job);
        site.SetBanding(banding);
        if (asPrinter) {
            TPrinterLikePdf printer(PathOf(name + QStringLiteral(".pdf")));
            site.Execute(printer);
        } else {
            TPdfPrintTarget pdf(PathOf(name + QStringLiteral(".pdf")));
            site.Execute(pdf);
        }
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-singlefile"),
                 QStringLiteral("-png"), PathOf(name + QStringLiteral(".pdf")), PathOf(name)});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return QImage();
        return QImage(PathOf(name + QStringLiteral(".png"))).convertToFormat(QImage::Format_RGB32);
    }

    QImage Exported(int card) {
        const QString file = PathOf(QStringLiteral("card%1.png").arg(card));
        ExportCardImage(Doc, card, file, TCardImageFormat::cfPng, 254);
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    // The card as the editor's site draws it, at 254 dpi.
    QImage Edited(int card) {
        TDrawSite site;
        site.SetBorder(false);
        LoadCardOnSite(Doc, card, site);
        QImage image(site.LogWidth(), site.LogHeight(), QImage::Format_RGB32);
        image.fill(Qt::white);
        TPainterCanvas canvas(image);
        canvas.SetResolution(254);
        canvas.SetAntialias(true);
        site.DrawTo(canvas, {0, 0}, 100);
        return image;
    }

    // Every card of the printed sheet against its exported image and the
    // editor's drawing.
    void ExpectSameStacking(const QImage& sheet, const char* path) {
        ASSERT_FALSE(sheet.isNull()) << path;
        const QImage bare = Exported(0);
        for (int card = 0; card <= int(Kinds.size()); ++card) {
            const QString kind = card == 0 ? QStringLiteral("(none)") : Kinds[size_t(card - 1)]->Name();
            SCOPED_TRACE(testing::Message() << path << ", card " << card << ": " << kind.toStdString());
            const QImage exported = Exported(card);
            const TRect r = Doc.Paper()->FacePlacedRect(card);
            ASSERT_EQ(exported.size(), QSize(r.Width(), r.Height()));
            const QImage printed = sheet.copy(r.Left, r.Top, r.Width(), r.Height());
            // Half a percent: stray edge pixels (a bar code's modules snap to
            // the printer's pixels), never a hidden object.
            const int allowed = r.Width() * r.Height() / 200;
            EXPECT_LE(Differing(printed, exported), allowed);
            EXPECT_LE(Differing(Edited(card), exported), allowed);
            // The kind itself shows between the box and the words.
            if (card > 0 && !kSilentKinds.contains(kind)) {
                EXPECT_GT(Differing(exported, bare), allowed) << "the kind draws nothing";
            }
        }
    }

    TLabelData Doc;
    QTemporaryDir Dir;
    std::vector<const TClassInfo*> Kinds;
};

TEST_F(StackingOrderTest, PrintedVectorsStackEveryKindAsTheEditorAndTheExportDo) {
    SaveCards(false);
    ExpectSameStacking(PrintedSheet(QStringLiteral("vector")), "vector");
}

TEST_F(StackingOrderTest, PrintedBandsStackEveryKindAsTheEditorAndTheExportDo) {
    SaveCards(true);
    // Bands at the device's resolution: on 254 dpi bands a bar code takes
    // whole band pixels for its modules and comes out narrower.
    const QImage sheet = PrintedSheet(QStringLiteral("band"), 2, true);
    // Each card went into the file as band pictures.
    QFile pdf(PathOf(QStringLiteral("band.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_GE(pdf.readAll().count("/Subtype /Image"), int(Kinds.size()));
    ExpectSameStacking(sheet, "band");
}

} // namespace
} // namespace vellum::test
