/*
 * Prints documents end to end through TPrintSite::Execute into a TPdfPrintTarget. The results are
 * checked through the PDF's bytes, its text read back by pdftotext, or its first page rasterised
 * by pdftoppm at 254 dpi, where one pixel is 0.1 mm, so paper rectangles compare directly with
 * pixels. The fixture registers the object kinds once per suite, and each fixture test calls
 * SetPaper first; it sets the paper, the sheet and card 0's mark on the shared document. Some
 * tests drive TPrintSite piece by piece, calling LoadFace before AllObjects to see what one face
 * would print. Others hook OnProfile, AdjustDeviceCaps or a progress object to inject failures,
 * offsets and aborts.
 */
#include "print/PrintSite.h"

#include "../core/CoreTestKinds.h"
#include "../support/DamagedCard.h"
#include "../support/TestCatalogue.h"
#include "base/ClassRegistry.h"
#include "base/Exceptions.h"
#include "base/StringList.h"
#include "core/DOList.h"
#include "document/DocumentClasses.h"
#include "document/LabelData.h"
#include "imaging/ObjectBlend.h"
#include "objects/LORect.h"
#include "objects/LOTextMeishi.h"
#include "objects/ObjectClasses.h"
#include "paper/ImagePaperInfo.h"
#include "paper/PaperClasses.h"
#include "platform/FontEngine.h"
#include "print/DatabaseProfiles.h"
#include "print/PhasedProgress.h"
#include "print/PrintTarget.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileInfo2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

// A black box on the card, in card coordinates.
const TRect kMark{100, 100, 300, 200};

class PrintSiteTest : public ::testing::Test {
protected:
    // Runs once for the suite, so the paper, document and object kinds and TTestShape are
    // registered before any test builds or loads a card.
    static void SetUpTestSuite() {
        RegisterPaperClasses();
        RegisterDocumentClasses();
        RegisterObjectClasses();
        RegisterClass(TTestShape::StaticClass());
    }

    // The A4 sheet of ten 91 x 55 cards; card 0 of the current sheet holds the mark.
    void SetPaper(bool landscape, int sheet) {
        // 2 columns by 5 rows. The offsets put the block 14.0 mm in and 11.0 mm down, in the same
        // 0.1 mm units the raster checks use.
        auto paper = CardSheet(QStringLiteral("A4 10面"), 2, 5);
        paper->LeftOffset = 140;
        paper->TopOffset = 110;
        paper->SetLandscape(landscape);
        // The sheet is switched before the paper and card are set, so the mark is saved on card 0
        // of that sheet.
        Doc.SwitchSheet(sheet);
        Doc.SetPaper(paper.get());
        // With separate designs only card 0 holds the mark, which is why the frame test finds it
        // at a single position.
        Doc.SetSeparatelyDesign(true);
        TOwnedDOList card;
        card.Give(std::make_unique<TTestShape>()).SetRect(kMark);
        Doc.SaveCard(0, card);
    }

    QString PathOf(const QString& name) const { return Dir.filePath(name); }

    QByteArray Read(const QString& name) const {
        QFile file(PathOf(name));
        // A file that cannot be opened reads as empty, so byte comparisons fail instead of
        // throwing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The first page at 254 dpi: one pixel per 0.1 mm.
    QImage Rasterise(const QString& pdf) const {
        QProcess p;
        // Antialiasing is off for text and vectors, so a thin line lands on whole dark pixels.
        // -singlefile writes page.png with no page number in its name.
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-aa"), QStringLiteral("no"),
                 QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-singlefile"),
                 QStringLiteral("-png"), PathOf(pdf), PathOf(QStringLiteral("page"))});
        // A timeout after 60 s or a failing exit code gives a null image, which every caller
        // asserts against.
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return QImage();
        return QImage(PathOf(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
    }

    TLabelData Doc;
    QTemporaryDir Dir;
};

bool Dark(const QImage& image, int x, int y) {
    // Probes past the image's edge count as light, so checks just outside a face or above the
    // block need no range tests of their own.
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
}

// A line on the pixel boundary x (a whole 0.1 mm) lies on the pixel before
// it or after it: within 0.1 mm of its place along all of it.
bool VerticalLineNear(const QImage& image, int x, int top, int bottom) {
    int hits = 0, samples = 0;
    // The 30 pixels (3.0 mm) at each end are skipped, so only the middle of the edge is tested. A
    // 550-pixel card edge gives 70 samples, while a span of 60 or less gives none and fails.
    for (int y = top + 30; y < bottom - 30; y += 7, ++samples)
        hits += Dark(image, x - 1, y) || Dark(image, x, y);
    return samples > 0 && hits == samples;
}

bool HorizontalLineNear(const QImage& image, int y, int left, int right) {
    int hits = 0, samples = 0;
    for (int x = left + 30; x < right - 30; x += 7, ++samples)
        hits += Dark(image, x, y - 1) || Dark(image, x, y);
    return samples > 0 && hits == samples;
}

TEST_F(PrintSiteTest, FramesAndMarksLieOnThePaperDefinitionInEveryOrientationAndSide) {
    struct TCase {
        bool Landscape;
        int Sheet;
        int MarkedPosition; // where card 0's design is printed
    };
    // On sheet 1, card 0's design prints at position 1 upright and at position 8 in landscape, the
    // same positions BackSideCard gives in the plan tests.
    for (const TCase c : {TCase{false, 0, 0}, TCase{true, 0, 0}, TCase{false, 1, 1}, TCase{true, 1, 8}}) {
        SCOPED_TRACE(testing::Message() << "landscape " << c.Landscape << " sheet " << c.Sheet);
        SetPaper(c.Landscape, c.Sheet);
        TPrintSpec job;
        job.PageCount = 1;
        job.AllFaces = true;
        job.FixedProfile = true;
        job.PrintFrame = true;
        job.CutLineKind = TCutLineKind::clkCropMarks;
        TPrintSite site(Doc, nullptr, job);
        TPdfPrintTarget pdf(PathOf(QStringLiteral("sheet.pdf")));
        site.Execute(pdf);
        const QImage page = Rasterise(QStringLiteral("sheet.pdf"));
        ASSERT_FALSE(page.isNull());
        const TPaperInfo& paper = *Doc.Paper();
        // At 254 dpi the page's pixel size equals the paper's size in 0.1 mm, give or take one
        // pixel.
        EXPECT_NEAR(page.width(), paper.Width(), 1);
        EXPECT_NEAR(page.height(), paper.Height(), 1);
        for (int j = 0; j < paper.FaceCount(); ++j) {
            const TRect r = paper.FacePlacedRect(j);
            EXPECT_TRUE(VerticalLineNear(page, r.Left, r.Top, r.Bottom)) << "left edge of card " << j;
            EXPECT_TRUE(VerticalLineNear(page, r.Right, r.Top, r.Bottom)) << "right edge of card " << j;
            EXPECT_TRUE(HorizontalLineNear(page, r.Top, r.Left, r.Right)) << "top edge of card " << j;
            EXPECT_TRUE(HorizontalLineNear(page, r.Bottom, r.Left, r.Right)) << "bottom edge of card " << j;
            // Nothing else near the edges: the frame is one thin line.
            EXPECT_FALSE(Dark(page, r.Left + 3, (r.Top + r.Bottom) / 2)) << j;
            EXPECT_FALSE(Dark(page, r.Right - 3, (r.Top + r.Bottom) / 2)) << j;
            // The mark's centre, (200, 150) inside the face, must be dark only at the position
            // card 0 prints to.
            const int x = r.Left + (kMark.Left + kMark.Right) / 2, y = r.Top + (kMark.Top + kMark.Bottom) / 2;
            EXPECT_EQ(Dark(page, x, y), j == c.MarkedPosition) << "mark on card " << j;
            if (j == c.MarkedPosition) {
                // One pixel inside the mark's corners is dark and two pixels outside are light, so
                // the box sits within 0.2 mm of its place.
                EXPECT_TRUE(Dark(page, r.Left + kMark.Left + 1, r.Top + kMark.Top + 1));
                EXPECT_FALSE(Dark(page, r.Left + kMark.Left - 2, r.Top + kMark.Top - 2));
                EXPECT_TRUE(Dark(page, r.Left + kMark.Right - 2, r.Top + kMark.Bottom - 2));
                EXPECT_FALSE(Dark(page, r.Left + kMark.Right + 1, r.Top + kMark.Bottom + 1));
            }
        }
        // The top-left crop mark stands above the block.
        const TRect first = paper.FacePlacedRect(c.Landscape ? 8 : 0);
        // 12 pixels is 1.2 mm above the block, and either column beside the boundary may hold the
        // mark. In landscape the top-left face is position 8.
        EXPECT_TRUE(Dark(page, first.Left, first.Top - 12) || Dark(page, first.Left - 1, first.Top - 12));
    }
}

TEST_F(PrintSiteTest, ShapesStayVectorsAndOnlyABlendingObjectBecomesAPicture) {
    InstallObjectBlendPainter();
    SetPaper(false, 0);
    TPrintSpec job;
    job.PageCount = 2;
    job.AllFaces = true;
    job.FixedProfile = true;
    {
        TPrintSite site(Doc, nullptr, job);
        TPdfPrintTarget pdf(PathOf(QStringLiteral("vector.pdf")));
        site.Execute(pdf);
    }
    const QByteArray vector = Read(QStringLiteral("vector.pdf"));
    ASSERT_TRUE(vector.startsWith("%PDF"));
    // Each page object is followed by a newline, a return or a space; matching those three keeps
    // "/Type /Pages" out of the count.
    EXPECT_EQ(vector.count("/Type /Page\n") + vector.count("/Type /Page\r") + vector.count("/Type /Page "),
              2);
    EXPECT_EQ(vector.count("/Subtype /Image"), 0);

    TOwnedDOList card;
    card.Give(std::make_unique<TTestShape>()).SetRect(kMark);
    card.Give(std::make_unique<TTestShape>()).SetRect(kMark);
    // Only the second of the two identical shapes blends, at ratio 50, so the first stays a plain
    // shape.
    static_cast<TTestShape*>(card.Items(1))->SetBlendRatio(50);
    // With separate designs only card 3 gets the pair, on each of the two sheets.
    Doc.SaveCard(3, card);
    {
        TPrintSite site(Doc, nullptr, job);
        TPdfPrintTarget pdf(PathOf(QStringLiteral("blend.pdf")));
        site.Execute(pdf);
    }
    // The blending shape alone is a picture and its alpha channel, the same on both sheets and
    // so kept once; its neighbour stays a vector.
    const QByteArray blend = Read(QStringLiteral("blend.pdf"));
    EXPECT_EQ(blend.count("/Subtype /Image"), 2);
    EXPECT_TRUE(blend.contains("/SMask"));
}

TEST_F(PrintSiteTest, PrintedTextsAreSelectableWordsOnEverySheet) {
    // The test is skipped rather than failed where the font or the extractor is not installed.
    if (!FontEngine().IsInstalled(QStringLiteral("IPAPGothic")) ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "needs the IPA fonts and pdftotext";
    SetPaper(false, 0);
    TOwnedDOList card;
    const struct {
        TRect Frame;
        QString Line;
        bool Vertical;
    } texts[] = {{{60, 200, 700, 320}, QStringLiteral("山田 太郎"), false},
                 {{60, 360, 700, 440}, QStringLiteral("Vellum Design Office"), false},
                 {{780, 40, 880, 520}, QStringLiteral("東京都千代田区"), true}};
    for (const auto& t : texts) {
        auto& text = card.Give(std::make_unique<TLOTextMeishiV3>());
        text.Font().SetName(QStringLiteral("IPAPGothic"));
        text.Font().SetCharset(128);
        text.Font().SetSize(14);
        TStringList lines;
        lines.SetItems({t.Line});
        text.SetText(lines);
        text.SetVertical(t.Vertical);
        text.SetRect(t.Frame);
    }
    // With a shared design, card 0's three texts print on all ten faces.
    Doc.SetSeparatelyDesign(false);
    Doc.SaveCard(0, card);
    TPrintSpec job;
    job.PageCount = 2;
    job.AllFaces = true;
    job.FixedProfile = true;
    {
        TPrintSite site(Doc, nullptr, job);
        TPdfPrintTarget pdf(PathOf(QStringLiteral("texts.pdf")));
        site.Execute(pdf);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-raw"), PathOf(QStringLiteral("texts.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString words = QString::fromUtf8(p.readAllStandardOutput());
    // Ten cards on each of two sheets.
    EXPECT_EQ(words.count(QStringLiteral("山田")), 20) << words.toStdString();
    EXPECT_EQ(words.count(QStringLiteral("Vellum Design Office")), 20);
    // A vertical column comes out a character per line.
    QString joined = words;
    // Whitespace is stripped so the column's one-character lines join back into the whole phrase.
    joined.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_EQ(joined.count(QStringLiteral("東京都千代田区")), 20) << words.toStdString();
    // Embedded subsets, not a whole Japanese face per page.
    EXPECT_LT(QFileInfo(PathOf(QStringLiteral("texts.pdf"))).size(), 200 * 1024);
}

// Aborts the job once it has gone this far.
TEST_F(PrintSiteTest, AdjustedPhysicalOffsetsMoveTheWholeSheet) {
    SetPaper(false, 0);
    TPrintSpec job;
    job.PageCount = 1;
    job.AllFaces = true;
    job.FixedProfile = true;
    job.PrintFrame = true;
    TPrintSite site(Doc, nullptr, job);
    // A borderless page that starts 5.0 mm left of and 2.0 mm above the paper.
    site.AdjustDeviceCaps = [](const TDeviceCaps& device) {
        TDeviceCaps caps = device;
        // MulDiv scales 50 and 20 tenths of a millimetre to device pixels, 5.0 mm and 2.0 mm at
        // the device's resolution. Negative offsets put the page origin left of and above the
        // paper.
        caps.PhysicalOffsetX = -MulDiv(50, device.LogPixelsY, 254);
        caps.PhysicalOffsetY = -MulDiv(20, device.LogPixelsY, 254);
        return caps;
    };
    TPdfPrintTarget pdf(PathOf(QStringLiteral("moved.pdf")));
    site.Execute(pdf);
    const QImage page = Rasterise(QStringLiteral("moved.pdf"));
    ASSERT_FALSE(page.isNull());
    const TRect r = Doc.Paper()->FacePlacedRect(0);
    // The frame must appear 50 pixels right and 20 pixels down on the page (5.0 mm and 2.0 mm),
    // and its unmoved left edge must stay blank.
    EXPECT_TRUE(VerticalLineNear(page, r.Left + 50, r.Top + 20, r.Bottom + 20));
    EXPECT_TRUE(HorizontalLineNear(page, r.Top + 20, r.Left + 50, r.Right + 50));
    EXPECT_FALSE(Dark(page, r.Left, (r.Top + r.Bottom) / 2));
}

// Progress that sets the watched site to aborted as soon as a reported position reaches AbortAt.
// With no Site set, it only reports.
class TAbortingProgress : public TPhasedProgressBase {
public:
    TPrintSite* Site = nullptr;
    // 5000 is half of the 10000 a finished progress reaches, so the abort lands during the 3-sheet
    // job.
    int32_t AbortAt = 5000;

protected:
    void Report(int32_t position) override {
        if (Site && position >= AbortAt) Site->SetAborted(true);
    }
};

TEST_F(PrintSiteTest, AnAbortedOrFailedJobLeavesNoPartialFileAndTheOldOneAsItWas) {
    SetPaper(false, 0);
    const QString out = PathOf(QStringLiteral("out.pdf"));
    {
        // A placeholder file that the aborted and failing jobs must leave byte for byte as it is.
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    TPrintSpec job;
    job.PageCount = 3;
    job.AllFaces = true;
    job.FixedProfile = true;

    TAbortingProgress progress;
    TPrintSite aborted(Doc, &progress, job);
    // The site is attached after construction, because the site itself takes the progress pointer
    // when it is built.
    progress.Site = &aborted;
    TPdfPrintTarget first(out);
    aborted.Execute(first);
    EXPECT_TRUE(aborted.Aborted());
    EXPECT_EQ(Read(QStringLiteral("out.pdf")), QByteArray("old"));

    // A failure on the second sheet.
    job.FixedProfile = false;
    // With one sheet per profile and profiles 1 to 3, OnProfile sees 0, 1 and 2, so throwing at 1
    // fails the second sheet.
    job.ProfilePerSheet = true;
    job.SheetsPerProfile = 1;
    job.FirstProfile = 1;
    job.LastProfile = 3;
    TPrintSite failing(Doc, nullptr, job);
    failing.OnProfile = [](const TDOList&, int profile) {
        if (profile == 1) throw std::runtime_error("profile unreadable");
    };
    TPdfPrintTarget second(out);
    EXPECT_THROW(failing.Execute(second), std::runtime_error);
    EXPECT_EQ(Read(QStringLiteral("out.pdf")), QByteArray("old"));
    // Hidden files are listed too, so a leftover temporary file from either job cannot go unseen.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});

    // A complete job replaces it.
    TPrintSite complete(Doc, nullptr, job);
    int merged = 0;
    complete.OnProfile = [&](const TDOList& objects, int profile) {
        // Each merged card holds just the mark, and profiles arrive in order 0, 1, 2, once per
        // sheet.
        EXPECT_EQ(objects.Count(), 1);
        EXPECT_EQ(profile, merged);
        ++merged;
    };
    TPdfPrintTarget third(out);
    complete.Execute(third);
    EXPECT_EQ(merged, 3);
    EXPECT_TRUE(Read(QStringLiteral("out.pdf")).startsWith("%PDF"));
}

// Every printed card is read before the job begins: a card that cannot be
// read stops it with one error naming the document, the card and the reason,
// and nothing is written; a job without that card prints.
TEST_F(PrintSiteTest, ADamagedCardFailsTheJobBeforeAnythingIsWritten) {
    SetPaper(false, 0);
    TOwnedDOList second;
    second.Give(std::make_unique<TTestShape>()).SetRect(kMark);
    Doc.SaveCard(1, second);
    const QString good = PathOf(QStringLiteral("good.xv4")), bad = PathOf(QStringLiteral("bad.xv4"));
    Doc.Save(good);
    // The copy at bad.xv4 has a damaged card; the ASSERT stops the test if no result comes back.
    ASSERT_FALSE(WriteWithDamagedCard(good, bad, 0).isEmpty());
    TLabelData damaged;
    damaged.Load(bad);
    const QString out = PathOf(QStringLiteral("out.pdf"));
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    TPrintSpec job;
    job.PageCount = 2;
    job.AllFaces = true;
    job.FixedProfile = true;
    TPrintSite site(damaged, nullptr, job);
    // The error message must begin with the name set here.
    site.SetDocumentName(QStringLiteral("bad.xv4"));
    TPdfPrintTarget pdf(out);
    // Execute must throw EReadError; reaching ADD_FAILURE means the damaged document printed.
    try {
        site.Execute(pdf);
        ADD_FAILURE() << "printed";
    } catch (const EReadError& error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("bad.xv4 を印刷できません: シート「")))
            << error.what();
        EXPECT_TRUE(error.Message().contains(QStringLiteral("のカード 1 を読み込めません (")))
            << error.what();
        // The message names the sheet and card 1 and must fit on one line.
        EXPECT_FALSE(error.Message().contains(u'\n')) << error.what();
    }
    EXPECT_EQ(Read(QStringLiteral("out.pdf")), QByteArray("old"));
    // Only the two documents and the untouched out.pdf remain, so nothing partial was written.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("bad.xv4"), QStringLiteral("good.xv4"),
                           QStringLiteral("out.pdf")}));

    // With AllFaces off, only faces in FaceSelection print. This selection leaves the damaged card
    // out, so the same document now prints.
    job.AllFaces = false;
    job.FaceSelection = {0, 1};
    TPrintSite without(damaged, nullptr, job);
    TPdfPrintTarget again(out);
    without.Execute(again);
    EXPECT_TRUE(Read(QStringLiteral("out.pdf")).startsWith("%PDF"));
}

TEST_F(PrintSiteTest, ThePaperDesignPrintsUnderTheCardAndTurnsWithALandscapeSheet) {
    SetPaper(true, 0);
    TImagePaperInfo design;
    design.SetSeparatelyDesign(false);
    TOwnedDOList objects;
    auto& rect = objects.Give(std::make_unique<TLORect>());
    rect.SetRect({100, 100, 300, 200}); // centred at (200, 150) on the upright face
    design.SetDesign(0, std::move(objects));
    Doc.SetImagePaperInfo(&design);
    TPrintSpec job;
    job.PageCount = 1;
    job.AllFaces = true;
    job.FixedProfile = true;
    job.PrintPaperImage = true;
    TPrintSite site(Doc, nullptr, job);
    // Every card prints: the design counts as content.
    for (const TPrintCell& cell : site.Plan()[0]) EXPECT_TRUE(cell.Print);
    // Loading face 0 of sheet 0 and then reading AllObjects must give exactly two objects: the
    // card's mark and the design's rectangle.
    site.LoadFace(0, 0);
    TDOList loaded;
    site.AllObjects(loaded);
    ASSERT_EQ(loaded.Count(), 2);
    const TRect placed = Doc.Paper()->FacePlacedRect(0);
    const TLORect* turned = nullptr;
    for (TDrawObject* object : loaded)
        if (object->LayerGroup() == -50) turned = dynamic_cast<const TLORect*>(object);
    ASSERT_NE(turned, nullptr);
    // The design turns a quarter turn with the landscape sheet. The upright centre (200, 150)
    // lands at x 150 and y 910 - 200 = 710 inside the placed face, 910 being the card's 91 mm
    // width.
    EXPECT_EQ(turned->GetAngle(), -90);
    const TRect b = turned->GetBounds();
    EXPECT_NEAR((b.Left + b.Right) / 2.0 - placed.Left, 150, 1);
    EXPECT_NEAR((b.Top + b.Bottom) / 2.0 - placed.Top, 910 - 200, 1);
}

TEST_F(PrintSiteTest, EachPlannedCardShowsItsProfileFromTheDatabase) {
    SetPaper(false, 0);
    Doc.SetSeparatelyDesign(false);
    TOwnedDOList card;
    auto& name = card.Give(std::make_unique<TLOTextMeishiV3>());
    // Field 2 of the text shows value 1 of each profile, as the expected names bear out.
    name.SetFieldNo(2);
    name.SetBaseText(QStringLiteral("見本"));
    Doc.SaveCard(0, card);
    TProfileDB2 db;
    db.SetFileName(PathOf(QStringLiteral("people.mdp")));
    db.Open();
    for (const char* person : {"一郎", "二郎", "三郎"}) {
        TProfileInfo2 p;
        p.Clear();
        p.SetValue(1, QString::fromUtf8(person));
        // Value 0 is set for the first and third people only; the second person is the one the
        // marked job skips.
        if (qstrcmp(person, "二郎") != 0) p.SetValue(0, QStringLiteral("○"));
        db.Add(p);
    }
    const auto shown = [](TPrintSite& site, int sheet, int position) {
        site.LoadFace(sheet, position);
        TDOList objects;
        site.AllObjects(objects);
        for (TDrawObject* object : objects)
            if (auto* text = dynamic_cast<TLOTextMeishiV3*>(object)) return text->BaseText();
        // A face with no text object, such as one left unprinted, reports (none).
        return QStringLiteral("(none)");
    };
    // Per card, 4 cards each, profiles 1..3: the last sheet's cards past the third profile stay empty.
    TPrintSpec job;
    job.AllFaces = true;
    job.LabelsPerProfile = 4;
    job.SheetsPerProfile = 1;
    job.FirstProfile = 1;
    job.LastProfile = 3;
    // 3 profiles x 4 labels make 12 faces, so 2 sheets of 10. Positions 0-3 show the first person
    // and 4-7 the second; 8-9 and sheet 1's positions 0-1 show the third.
    job.PageCount = RequiredSheets(job, 10, 0);
    ASSERT_EQ(job.PageCount, 2);
    TPrintSite site(Doc, nullptr, job, DatabaseProfiles(db, job));
    EXPECT_EQ(shown(site, 0, 0), QStringLiteral("一郎"));
    EXPECT_EQ(shown(site, 0, 4), QStringLiteral("二郎"));
    EXPECT_EQ(shown(site, 0, 9), QStringLiteral("三郎"));
    EXPECT_EQ(shown(site, 1, 1), QStringLiteral("三郎"));
    EXPECT_EQ(shown(site, 1, 2), QStringLiteral("(none)"));

    // Only the marked profiles, one sheet each: the second sheet is the third person.
    TPrintSpec marked = job;
    marked.SelectedProfilesOnly = true;
    marked.ProfilePerSheet = true;
    // 2 marked profiles at one sheet each give 2 sheets, and every position on a sheet shows that
    // sheet's person.
    marked.PageCount = RequiredSheets(marked, 10, 2);
    ASSERT_EQ(marked.PageCount, 2);
    TPrintSite bySheet(Doc, nullptr, marked, DatabaseProfiles(db, marked));
    EXPECT_EQ(shown(bySheet, 0, 7), QStringLiteral("一郎"));
    EXPECT_EQ(shown(bySheet, 1, 0), QStringLiteral("三郎"));
}

// The card is read once per job and copied for every face: nothing one
// profile leaves behind (a text, a frame grown to a long name) reaches the
// next card, whatever order the faces are loaded in.
TEST_F(PrintSiteTest, EveryMergedCardStartsFromTheCardAsDesigned) {
    SetPaper(false, 0);
    Doc.SetSeparatelyDesign(false);
    TOwnedDOList card;
    auto& name = card.Give(std::make_unique<TLOTextMeishiV3>());
    name.SetRect({60, 200, 300, 320});
    // Auto-size lets the name's frame grow with a long name, which the final width comparison
    // depends on.
    name.SetAutoSize(true);
    name.SetFieldNo(2);
    name.SetBaseText(QStringLiteral("見本"));
    auto& phone = card.Give(std::make_unique<TLOTextMeishiV3>());
    phone.SetRect({60, 400, 700, 460});
    // Field 31 reads value 30, the phone. Its added text "TEL " stays on its own when the value is
    // empty.
    phone.SetFieldNo(31);
    phone.SetAddedText(QStringLiteral("TEL "));
    Doc.SaveCard(0, card);
    const struct {
        const char* Name;
        const char* Phone;
        QStringList Lines; // of the phone text
    } people[] = {{"一郎左衛門之助", "", {QStringLiteral("TEL ")}},
                  {"", "03-1111", {QStringLiteral("TEL 03-1111")}},
                  {"三郎", "", {QStringLiteral("TEL ")}}};
    TProfileDB2 db;
    db.SetFileName(PathOf(QStringLiteral("people.mdp")));
    db.Open();
    for (const auto& person : people) {
        TProfileInfo2 p;
        p.Clear();
        p.SetValue(1, QString::fromUtf8(person.Name));
        p.SetValue(30, QString::fromUtf8(person.Phone));
        db.Add(p);
    }
    TPrintSpec job;
    job.AllFaces = true;
    job.FirstProfile = 1;
    job.LastProfile = 3;
    // LabelsPerProfile is left at its default, and the expectations put person k at position k.
    job.PageCount = RequiredSheets(job, 10, 0);
    TPrintSite site(Doc, nullptr, job, DatabaseProfiles(db, job));
    const auto texts = [&site](int position) {
        site.LoadFace(0, position);
        TDOList objects;
        site.AllObjects(objects);
        std::vector<TLOTextMeishiV3*> found;
        for (TDrawObject* object : objects)
            if (auto* text = dynamic_cast<TLOTextMeishiV3*>(object)) found.push_back(text);
        return found;
    };
    std::vector<TRect> frames(3);
    // Position 2 is loaded first and again last, after a longer and a shorter name, and must come
    // out the same both times.
    for (const int k : {2, 0, 1, 2}) {
        SCOPED_TRACE(k);
        const std::vector<TLOTextMeishiV3*> shown = texts(k);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0]->BaseText(), QString::fromUtf8(people[k].Name));
        EXPECT_EQ(shown[1]->Text().Items(), people[k].Lines);
        const TRect placed = Doc.Paper()->FacePlacedRect(k);
        // Frames are moved into card coordinates so that frames from different positions compare
        // with each other.
        const TRect frame = OffsetRect(shown[0]->FrameRect(), -placed.Left, -placed.Top);
        if (!frames[size_t(k)].IsEmpty()) {
            EXPECT_EQ(frame, frames[size_t(k)]);
        }
        frames[size_t(k)] = frame;
    }
    // The long name grew its frame; the short one after it did not keep that size.
    EXPECT_GT(frames[0].Width(), frames[2].Width());
}

TEST(PhasedProgress, InnerPhasesDivideTheStepOfThePhaseAroundThem) {
    // The outer phase splits 10000 into four steps of 2500. The inner phase, opened after the
    // first step, splits the next 2500 into two steps of 1250, so one inner step reads 3750.
    TPhasedProgressBase progress;
    progress.BeginPhase(1, 4);
    progress.Step();
    progress.BeginPhase(1, 2);
    progress.Step();
    EXPECT_EQ(progress.Position(), 2500 + 1250);
    progress.EndPhase();
    progress.Step();
    progress.Step();
    progress.Step();
    EXPECT_EQ(progress.Position(), 10000);
    progress.EndPhase();
    EXPECT_EQ(progress.Depth(), 1);
}

} // namespace
} // namespace vellum::test
