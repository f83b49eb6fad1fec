// Texts on a card of a label document with the real IPA faces: saved,
// loaded, saved again, drawn and compared with a kept picture.
#include "objects/LOTextMeishi.h"
#include "objects/ObjectClasses.h"

#include "../support/StoredStreams.h"

#include "base/ClassRegistry.h"
#include "base/StringList.h"
#include "core/DOList.h"
#include "core/ObjectHelpers.h"
#include "document/DocumentClasses.h"
#include "document/LabelData.h"
#include "paper/FaceInfo.h"
#include "paper/PaperClasses.h"
#include "platform/PainterCanvas.h"
#include "render/CardRenderer.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellum {
namespace {

constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Grey = 0x808080;

std::unique_ptr<TLOTextMeishiV3> MakeText(const TRect& frame, const QString& face, int size,
                                          const QStringList& lines) {
    auto t = std::make_unique<TLOTextMeishiV3>();
    t->SetRect(frame);
    t->Font().SetName(face);
    t->Font().SetCharset(128);
    t->Font().SetSize(size);
    TStringList l;
    l.SetItems(lines);
    t->SetText(l);
    return t;
}

// A gradient-filled outlined shadowed name, a vertical Mincho address and an arched title.
void AddTexts(TOwnedDOList& card) {
    auto name =
        MakeText({60, 200, 700, 320}, QStringLiteral("ＭＳ Ｐゴシック"), 28, {QStringLiteral("山田 太郎")});
    TColorSpec gradation;
    gradation.SetKind(TColorSpecKind::cskGradation);
    gradation.SetGradColNum(2);
    gradation.SetGradColor(0, Green);
    gradation.SetGradColor(1, Blue);
    gradation.SetGradDir(rgGradationDir::rgdLeftToRight);
    name->SetTextColor(gradation);
    name->SetOutline(true);
    name->SetOutLineWidth(4);
    TColorSpec red;
    red.SetColor(Red);
    name->SetOutlineColor(red);
    TColorSpec grey;
    grey.SetColor(Grey);
    name->SetShadowColor(grey);
    name->SetShadow(8);
    card.Give(std::move(name));

    auto address = MakeText({780, 40, 880, 520}, QStringLiteral("ＭＳ 明朝"), 12,
                            {QStringLiteral("東京都千代田区"), QStringLiteral("一丁目二番三号")});
    address->SetVertical(true);
    address->SetRect({780, 40, 880, 520});
    card.Give(std::move(address));

    auto title =
        MakeText({60, 30, 600, 170}, QStringLiteral("IPAPGothic"), 20, {QStringLiteral("VELLUM DESIGN")});
    // An arch within the frame: the ends of the top edge low, its middle at the top.
    TCoonsDistortion arch;
    for (const int edge : {ceTop, ceRight, ceBottom, ceLeft}) arch.SetEdgeCount(edge, edge == ceTop ? 3 : 2);
    const TCoonsPoint top[] = {{0, 0.4L}, {0.5L, 0}, {1, 0.4L}};
    for (int i = 0; i < 3; ++i) arch.SetEdgePoint(ceTop, i, top[i]);
    arch.SetEdgePoint(ceRight, 1, {1, 1});
    arch.SetEdgePoint(ceBottom, 0, {0, 1});
    title->SetCoonsDistortion(arch);
    card.Give(std::move(title));
}

QImage Drawn(const TDOList& objects) {
    QImage image(910, 550, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPainterCanvas canvas(image);
    canvas.SetResolution(254);
    TFaceInfo face;
    face.SetFromOuterRect({0, 0, 910, 550});
    // One pixel per logical unit.
    DrawCard(canvas, objects, face, TRenderContext::Bitmap({254, 100, 254}));
    return image;
}

// Compares a drawing with the picture kept in tests/objects/fixtures;
// VELLUM_WRITE_FIXTURES=1 writes it anew.
void ExpectKeptPicture(const QImage& drawn, const char* name) {
    const QString fixture = QDir(qEnvironmentVariable("VELLUM_SOURCE_DIR"))
                                .filePath(QStringLiteral("tests/objects/fixtures/") + QLatin1String(name));
    if (qEnvironmentVariable("VELLUM_WRITE_FIXTURES") == QStringLiteral("1")) drawn.save(fixture);
    const QImage kept = QImage(fixture).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(kept.isNull()) << fixture.toStdString();
    ASSERT_EQ(kept.size(), drawn.size());
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) differing += kept.pixel(x, y) != drawn.pixel(x, y);
    // Font versions may move a few edge pixels, no more.
    EXPECT_LT(differing, drawn.width() * drawn.height() / 200) << name;
}

class TextDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!FontEngine().IsInstalled(QStringLiteral("IPAPGothic")) ||
            !FontEngine().IsInstalled(QStringLiteral("@IPAMincho")))
            GTEST_SKIP() << "the IPA fonts are not installed (Debian package fonts-ipafont)";
        ClearClassRegistry();
        RegisterPaperClasses();
        RegisterDocumentClasses();
        RegisterObjectClasses();
    }
    void TearDown() override { ClearClassRegistry(); }
    QString PathOf(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir FDir;
};

TEST_F(TextDocumentTest, TextsSurviveSaveLoadSaveAndDrawAsKept) {
    TOwnedDOList original;
    AddTexts(original);
    const TOwnedDOList loaded = test::SaveLoadSave(original, FDir.path());
    ASSERT_EQ(loaded.Count(), 3);

    const QImage before = Drawn(original);
    const QImage after = Drawn(loaded);
    EXPECT_TRUE(after == before);

    // The picture was looked at and kept.
    ExpectKeptPicture(after, "texts.png");
}

// Texts bent on arcs of bulge 300 and -300: an arch of two lines across and a column bowing
// to the left, both inside the card.
void AddBentTexts(TOwnedDOList& card) {
    auto arch = MakeText({40, 300, 480, 360}, QStringLiteral("ＭＳ Ｐゴシック"), 20,
                         {QStringLiteral("アーチの上の名刺"), QStringLiteral("TWO LINES")});
    arch->SetAlign(taCentre);
    arch->SetBulge(300);
    card.Give(std::move(arch));
    auto column =
        MakeText({840, 60, 900, 500}, QStringLiteral("ＭＳ 明朝"), 16, {QStringLiteral("左へ曲がる縦書き")});
    column->SetVertical(true);
    column->SetRect({840, 60, 900, 500});
    column->SetAlign(taCentre);
    column->SetBulge(-300);
    TColorSpec blue;
    blue.SetColor(Blue);
    column->SetTextColor(blue);
    card.Give(std::move(column));
}

TEST_F(TextDocumentTest, BentTextsSurviveSaveLoadAndDrawAsKept) {
    TOwnedDOList original;
    AddBentTexts(original);
    TLabelData doc;
    test::SetCardPaper(doc);
    doc.SaveCard(0, original);
    doc.Save(PathOf("bent.xv4"));
    TLabelData reopened;
    reopened.Load(PathOf("bent.xv4"));
    TOwnedDOList loaded;
    reopened.LoadCard(0, loaded);
    ASSERT_EQ(loaded.Count(), 2);

    const QImage before = Drawn(original);
    const QImage after = Drawn(loaded);
    EXPECT_TRUE(after == before);
    // The picture was looked at and kept.
    ExpectKeptPicture(after, "bent.png");
}

} // namespace
} // namespace vellum
