/*
 * Checks three things about fitting templates onto cards. Objects move and scale between two
 * card-local rectangles, and texts keep their proportions. A template keeps its sample texts until
 * a profile holds values. When the build defines the shipped template folder, each listed starter
 * design for the Meishi purpose, in both orientations, has a preview and a name field and shows
 * the profile's name after loading.
 */
#include "commands/TemplateFit.h"

#include "../support/CardClasses.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "document/TemplateList.h"
#include "imaging/PictureEx.h"
#include "objects/ApplyProfile.h"
#include "objects/LORect.h"
#include "objects/LOTextMeishi.h"
#include "profile/ProfileInfo2.h"

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

// Used only on objects that provide IDOPlacement, since the capability pointer is used directly.
TRect BoundsOf(const TDrawObject& object) {
    const auto* p = object.Capability<IDOPlacement>();
    return Bounds(p->GetLeft(), p->GetTop(), p->GetWidth(), p->GetHeight());
}

TEST(TemplateFitTest, ObjectsMoveAndScaleBetweenCardLocalRectangles) {
    TOwnedDOList objects;
    auto& rect = objects.Give(std::make_unique<TLORect>());
    rect.SetRect({100, 100, 300, 200});
    auto& text = objects.Give(std::make_unique<TLOTextMeishiV3>());
    text.Font().SetName(QStringLiteral("ＭＳ 明朝"));
    text.Font().SetSize(10);
    text.SetAlign(0);
    text.SetBaseText(QStringLiteral("山田 太郎"));
    text.SetRect({100, 300, 500, 400});
    const TRect textBefore = BoundsOf(text);

    // The same size: nothing moves.
    FitObjects(objects, {0, 0, 1000, 500}, {0, 0, 1000, 500});
    EXPECT_EQ(BoundsOf(rect), (TRect{100, 100, 300, 200}));

    // The ratios are 2 across and 3 down, and the rectangle scales on each axis about its scaled
    // centre.
    FitObjects(objects, {0, 0, 1000, 500}, {0, 0, 2000, 1500});
    // Centre (200, 150) to (400, 450), size 200 x 100 to 400 x 300.
    EXPECT_EQ(BoundsOf(rect), (TRect{200, 300, 600, 600}));
    // The text keeps its proportions and its start edge, with the font scaled by the smaller ratio.
    EXPECT_EQ(text.Font().Size(), 20);
    const TRect after = BoundsOf(text);
    EXPECT_NEAR(double(after.Width()) / after.Height(), double(textBefore.Width()) / textBefore.Height(),
                0.05);
    // The expected box is the old width doubled and centred on the old centre's x doubled, within
    // 2 units.
    const double boxWidth = textBefore.Width() * 2.0;
    const double boxLeft = (textBefore.Left + textBefore.Width() / 2.0) * 2 - boxWidth / 2;
    EXPECT_NEAR(after.Left, boxLeft, 2);
}

TEST(TemplateFitTest, ATemplateKeepsItsSampleTextsUntilTheProfileHasValues) {
    TOwnedDOList objects;
    auto& text = objects.Give(std::make_unique<TLOTextMeishiV3>());
    // Field number 2 ties the text to profile field 1.
    text.SetFieldNo(2);
    text.SetBaseText(QStringLiteral("山田 太郎"));
    TProfileInfo2 profile;
    // A profile whose only value is a mark at field 0 leaves the sample text in place.
    profile.SetValue(0, QStringLiteral("○"));
    ApplyProfileToTemplate(objects, profile, nullptr);
    EXPECT_EQ(text.BaseText(), QStringLiteral("山田 太郎")) << "a merge mark is no one's data";
    // A real value, even in another field, makes the template show the profile, which is empty at
    // field 1.
    profile.SetValue(30, QStringLiteral("03-1111"));
    ApplyProfileToTemplate(objects, profile, nullptr);
    EXPECT_EQ(text.BaseText(), QString()) << "a profile of the user's own shows what it holds";
}

TEST(TemplateFitTest, ShippedStarterLibraryOffersBoundDesignsInBothOrientations) {
#ifndef VELLUM_SHIPPED_TEMPLATES
    GTEST_SKIP() << "built without the shipped templates";
#else
    RegisterCardClassesOnce();
    TTemplateIndex index;
    // VELLUM_SHIPPED_TEMPLATES is a path fixed at build time.
    ASSERT_TRUE(index.Load(QString::fromUtf8(VELLUM_SHIPPED_TEMPLATES)));
    ASSERT_TRUE(index.SelectPurpose(QStringLiteral("Meishi")));
    TProfileInfo2 profile;
    profile.SetValue(1, QStringLiteral("佐藤 花子"));
    profile.SetValue(3, QStringLiteral("Hanako Sato"));
    int designs = 0;
    for (const bool landscape : {true, false}) {
        // Card-local faces of 910 x 550, or 550 x 910 when turned.
        const TRect face = landscape ? TRect{0, 0, 910, 550} : TRect{0, 0, 550, 910};
        EXPECT_GE(index.Genres(landscape).size(), 2) << landscape;
        for (const TTemplateIndex::TEntry& e : index.Entries()) {
            // Only entries marked for the orientation under test.
            if (e.Marker != TTemplateIndex::Marker(landscape)) continue;
            TTemplateList list;
            list.Fill(index.Folder(e.Genre, e.SubGenre, landscape), QStringLiteral("Meishi"), face);
            ASSERT_GT(list.Count(), 0) << e.Dir.toStdString();
            for (const TTemplateInfo& t : list.Items()) {
                ++designs;
                TPictureEx preview;
                EXPECT_TRUE(TLabelData::ReadPreviewFromFile(t.FileName, t.Sheet, t.Card, preview))
                    << t.FileName.toStdString();
                TOwnedDOList objects;
                TRect card;
                // Fills objects and card with the template's design and its card rectangle.
                LoadTemplate(t, objects, card);
                // Field number n shows profile field n - 1: 氏名 (1) or, on English cards, ローマ字 (3).
                bool name = false;
                for (TDrawObject* o : objects.View())
                    if (const auto* text = dynamic_cast<const TLOText*>(o))
                        name = name || text->FieldNo() == 2 || text->FieldNo() == 4;
                EXPECT_TRUE(name) << t.FileName.toStdString();
                // Loaded onto a card, the design shows the document's profile, not its sample.
                ApplyProfile(objects, profile);
                bool shown = false;
                for (TDrawObject* o : objects.View())
                    if (const auto* text = dynamic_cast<const TLOText*>(o))
                        for (const QString& line : text->Text().Items())
                            shown = shown || line.contains(QStringLiteral("佐藤 花子")) ||
                                    line.contains(QStringLiteral("Hanako Sato"));
                EXPECT_TRUE(shown) << t.FileName.toStdString();
            }
        }
    }
    // At least 40 designs counted over both orientations together.
    EXPECT_GE(designs, 40);
#endif
}

} // namespace
} // namespace vellum::test
