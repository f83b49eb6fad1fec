// The batch field page: the layout file, creating the fields on a card in
// one undoable step, the dialog's remembered choices and the shipped
// layouts; the placeholder pictures of profile photos on screen.

#include "commands/FieldBatch.h"

#include "../appframe/FrameFixture.h"
#include "../support/CardClasses.h"
#include "base/Cp932.h"
#include "commands/FieldLayout.h"
#include "core/DODesigner.h"
#include "editing/ActionList.h"
#include "editing/DrawSite.h"
#include "imaging/DIB.h"
#include "imaging/PNGImage.h"
#include "imaging/PictureEx.h"
#include "objects/ApplyProfile.h"
#include "objects/LOProfilePhoto.h"
#include "objects/LOTextMeishi.h"
#include "profile/ProfileInfo2.h"
#include "ui/profile/ProfilePlaceholders.h"
#include "ui/profile/ProfileSelector.h"
#include "ui/properties/ProfileFieldForm.h"
#include "ui/properties/ProfilePhotoDesigner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

TEST(FieldLayout, ReadsFieldsSkippingIndexesOutsideTheTextFields) {
    TFieldLayout layout;
    // Section and key names match regardless of case. From "1, 2,x,0,55,56,-3,8" the entries x, 0,
    // 56 and -3 are dropped, leaving 1, 2, 55 and 8 in their given order. There is no
    // Company/English section.
    layout.Parse(QStringLiteral("[Private/Japanese]\r\nFields=1, 2,x,0,55,56,-3,8\r\n"
                                "[private/english]\r\nfields=3,14\r\n"
                                "[Company/Japanese]\r\nFields=23,1\r\n"
                                "[Layout]\r\nDir=..\\Layouts\r\n"),
                 QStringLiteral("/data/Template"));
    EXPECT_EQ(layout.Fields(0), (QList<int>{1, 2, 55, 8}));
    EXPECT_EQ(layout.Fields(1), (QList<int>{3, 14}));
    // Group 3 has no section and group 4 is past the four groups, so both give empty lists.
    EXPECT_TRUE(layout.Fields(3).isEmpty());
    EXPECT_TRUE(layout.Fields(4).isEmpty());
    // Dir is resolved against the template folder, with backslashes read as separators:
    // /data/Template plus ..\Layouts gives /data/Layouts.
    EXPECT_EQ(layout.Folder(), QStringLiteral("/data/Layouts"));
    // A group with fewer than two fields takes the batch mode away.
    EXPECT_FALSE(layout.Usable());
    layout.Parse(QStringLiteral("[Private/Japanese]\nFields=1,2\n[Private/English]\nFields=3,14\n"
                                "[Company/Japanese]\nFields=23,1\n[Company/English]\nFields=37,3\n"),
                 QString());
    EXPECT_TRUE(layout.Usable());
    // With no Layout section there are no documents.
    EXPECT_TRUE(layout.Documents().isEmpty());
    // A failed Load discards the earlier parse, so the layout is no longer usable.
    EXPECT_FALSE(layout.Load(QStringLiteral("/no/such/LAYOUT.DAT")));
    EXPECT_FALSE(layout.Usable());
}

TEST(FieldLayout, PicksTheDocumentByGroupDirectionAndCardShape) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("Layout/sub")));
    // Sixteen documents in a shuffled order, plus a hidden file and a folder.
    for (int i = 15; i >= 0; --i) {
        QFile f(dir.filePath(QStringLiteral("Layout/L%1.xvt").arg(i, 2, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The hidden file and the sub folder are not counted among the 16 documents.
    QFile hidden(dir.filePath(QStringLiteral("Layout/.A.xvt")));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    QFile file(dir.filePath(QStringLiteral("LAYOUT.DAT")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // LAYOUT.DAT is written in CP932.
    file.write(cp932::Encode(QStringLiteral("[Layout]\r\nDir=Layout\r\n")));
    file.close();
    TFieldLayout layout;
    ASSERT_TRUE(layout.Load(file.fileName()));
    ASSERT_EQ(layout.Documents().size(), 16);
    const struct {
        int Group;
        bool Vertical, Portrait;
        QString Name;
    } cases[] = {
        {0, false, false, QStringLiteral("L00.xvt")},
        {1, true, false, QStringLiteral("L05.xvt")},
        {2, false, true, QStringLiteral("L10.xvt")},
        // 会社/英語, vertical, on a portrait card: the last one.
        {3, true, true, QStringLiteral("L15.xvt")},
        {4, false, false, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo(layout.DocumentFor(c.Group, c.Vertical, c.Portrait)).fileName(), c.Name)
            << c.Group;
    // Once L15 is removed, DocumentFor returns an empty name rather than the path of the missing
    // file.
    QFile::remove(dir.filePath(QStringLiteral("Layout/L15.xvt")));
    EXPECT_TRUE(layout.DocumentFor(3, true, true).isEmpty());
}

// A layout card twice the face's size: 氏名 vertical at 16 points with the
// width conversions on, and TEL horizontal.
TFieldLayoutCard TwiceSizedLayout() {
    TFieldLayoutCard layout;
    // 1820 x 1100 is twice the 910 x 550 face.
    layout.Card = {0, 0, 1820, 1100};
    // Give hands ownership to the list and returns a reference to the object it now holds.
    auto& name = layout.Objects.Give(std::make_unique<TLOTextMeishiV3>());
    name.SetFieldNo(2);
    name.Font().SetSize(16);
    name.Font().SetName(QStringLiteral("No Such Face"));
    name.SetVertical(true);
    name.SetHanToZen(true);
    name.SetNumToKnj(true);
    name.SetRect({1400, 100, 1600, 900});
    auto& plain = layout.Objects.Give(std::make_unique<TLOTextMeishiV3>());
    plain.SetRect({0, 0, 100, 100}); // not bound: never a model
    auto& tel = layout.Objects.Give(std::make_unique<TLOTextMeishiV3>());
    tel.SetFieldNo(9);
    tel.Font().SetSize(12);
    tel.SetRect({200, 800, 1200, 880});
    return layout;
}

TEST(FieldBatch, CreatesEveryFieldInOneStepPlacedAsTheLayoutSays) {
    RegisterCardClassesOnce();
    TProfileInfo2 profile;
    profile.SetValue(1, QStringLiteral("山田 太郎"));
    profile.SetValue(8, QStringLiteral("03-1234-5678"));
    profile.SetValue(12, QStringLiteral("taro@example.jp"));
    TLOTextMeishiV3 settings;
    settings.Font().SetSize(10);
    settings.SetAddedText(QStringLiteral("TEL "));
    const struct {
        TFieldBatchOptions Options;
        bool Vertical;
        int32_t NameSize, TelSize;
        bool HanToZen;
    } cases[] = {
        // Sizes scaled once to the face (550 / 1100 by height, 910 / 1820 by width).
        {{true, true, true, true}, true, 8, 6, true},
        {{false, false, false, false}, false, 10, 10, false},
    };
    for (const auto& c : cases) {
        TDrawSite site;
        const int32_t margin = 10;
        // The site is the face plus a 10-unit margin on each side; the same margin is passed to
        // CreateBatchFields.
        site.SetLogWidth(910 + 2 * margin);
        site.SetLogHeight(550 + 2 * margin);
        TActionList history;
        TFieldLayoutCard layout = TwiceSizedLayout();
        // Profile indexes 1, 8 and 12 become FieldNo index + 1, that is 2, 9 and 13. Only 2 and 9
        // have a model in the layout.
        const auto made =
            CreateBatchFields(site, settings, &profile, {1, 8, 12}, c.Options, layout, margin, history);
        ASSERT_EQ(made.size(), 3u);
        EXPECT_EQ(site.ChildCount(), 3);
        const int32_t fieldNos[] = {2, 9, 13};
        const char* values[] = {"山田 太郎", "03-1234-5678", "taro@example.jp"};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(made[i]->FieldNo(), fieldNos[i]);
            // The prefix of the dialog's text is not taken over.
            EXPECT_EQ(made[i]->Text().Items(), QStringList{QString::fromUtf8(values[i])});
            EXPECT_TRUE(made[i]->Selected());
            EXPECT_TRUE(made[i]->AutoSize());
        }
        // With all options on, the new texts take the layout's direction and conversions, and the
        // layout sizes are halved (16 to 8, 12 to 6). With all off, they keep the dialog's size
        // 10, stay horizontal and get no conversions.
        EXPECT_EQ(made[0]->Vertical(), c.Vertical);
        EXPECT_EQ(made[0]->Font().Size(), c.NameSize);
        EXPECT_EQ(made[1]->Font().Size(), c.TelSize);
        EXPECT_EQ(made[0]->HanToZen(), c.HanToZen);
        EXPECT_EQ(made[0]->NumToKnj(), c.HanToZen);
        // A face that is not installed is not taken over.
        EXPECT_EQ(made[0]->Font().Name(), settings.Font().Name());
        // At the fitted layout text's top-left, inside the face margin.
        for (size_t i = 0; i < 2; ++i) {
            const auto* model = static_cast<const TLOTextMeishiV3*>(layout.Objects.Items(i == 0 ? 0 : 2));
            EXPECT_EQ(made[i]->FrameRect().Left, model->FrameRect().Left + margin) << i;
            EXPECT_EQ(made[i]->FrameRect().Top, model->FrameRect().Top + margin) << i;
        }
        // The layout's own name text has been fitted to the face, so its right edge now ends below
        // 910.
        EXPECT_LT(layout.Objects.Items(0)->Capability<IDOFrameRect>()->GetFrameRect().Right, 910);
        // One undo takes the whole batch away.
        EXPECT_EQ(history.UndoCaption(), QStringLiteral("一括追加"));
        // A single undo removes all three texts.
        history.Undo();
        EXPECT_EQ(site.ChildCount(), 0);
        EXPECT_FALSE(history.CanUndo());
    }
}

class FieldPageTest : public FrameTest {
protected:
    TFieldLayout Usable() {
        // The groups hold 3, 2, 3 and 2 fields, so each has at least two.
        TFieldLayout layout;
        layout.Parse(QStringLiteral("[Private/Japanese]\nFields=1,2,5\n[Private/English]\nFields=3,14\n"
                                    "[Company/Japanese]\nFields=23,26,1\n[Company/English]\nFields=37,3\n"),
                     QString());
        return layout;
    }
};

TEST_F(FieldPageTest, BatchModeOnlyForANewTextWithAUsableLayout) {
    TLOTextMeishiV3 text;
    text.SetFieldNo(2);
    const TFieldLayout usable = Usable();
    TFieldLayout unusable;
    TDrawSite site;
    // Adopt gives the site ownership and PlaceObject puts the text on the card; a placed text is
    // not a new one.
    TLOTextMeishiV3& placed = site.Adopt(std::make_unique<TLOTextMeishiV3>());
    placed.SetFieldNo(2);
    site.PlaceObject(placed);
    const struct {
        const TLOTextMeishiV3* Text;
        const TFieldLayout* Layout;
        bool Offered;
    } cases[] = {{&text, &usable, true},
                 {&text, &unusable, false},
                 {&text, nullptr, false},
                 {&placed, &usable, false}};
    for (const auto& c : cases) {
        TfrmProfileField dialog(*c.Text, nullptr, nullptr, c.Layout);
        EXPECT_EQ(dialog.BatchButton()->isEnabled(), c.Offered);
        // Checking the batch button from code still leaves BatchChosen false wherever the mode is
        // not offered.
        dialog.BatchButton()->setChecked(true);
        EXPECT_EQ(dialog.BatchChosen(), c.Offered);
    }
}

TEST_F(FieldPageTest, RemembersItsChoicesForTheNextOpening) {
    TLOTextMeishiV3 text;
    text.SetFieldNo(2);
    const TFieldLayout layout = Usable();
    {
        TfrmProfileField dialog(text, nullptr, nullptr, &layout);
        // All of a group's fields start checked, with their full names.
        dialog.BatchGroupBox()->setCurrentIndex(2);
        ASSERT_EQ(dialog.BatchFieldList()->count(), 3);
        EXPECT_EQ(dialog.BatchFieldList()->item(1)->text(), QStringLiteral("役職"));
        EXPECT_EQ(dialog.BatchFields(), (QList<int>{23, 26, 1}));
        dialog.BatchFieldList()->item(1)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(dialog.BatchFields(), (QList<int>{23, 1}));
        dialog.VerticalBox()->setChecked(true);
        dialog.AutoFontNameBox()->setChecked(false);
        dialog.BatchButton()->setChecked(true);
        // Remember stores the choices, and the next dialog reads them when it is built.
        dialog.Remember();
    }
    {
        TfrmProfileField dialog(text, nullptr, nullptr, &layout);
        EXPECT_TRUE(dialog.BatchChosen());
        EXPECT_EQ(dialog.BatchGroup(), 2);
        EXPECT_EQ(dialog.BatchFields(), (QList<int>{23, 1}));
        const TFieldBatchOptions o = dialog.BatchOptions();
        EXPECT_TRUE(o.Vertical);
        EXPECT_FALSE(o.AutoFontName);
        // AutoFontSize was never touched and comes back true.
        EXPECT_TRUE(o.AutoFontSize);
        // Single mode: the group and field chosen for a new text come back.
        dialog.SingleButton()->setChecked(true);
        dialog.GroupBox()->setCurrentIndex(3);
        dialog.FieldList()->setCurrentRow(7);
        dialog.Remember();
    }
    TfrmProfileField next(text, nullptr, nullptr, &layout);
    EXPECT_FALSE(next.BatchChosen());
    EXPECT_EQ(next.FieldIndexChosen(), 30);
    // A text already bound opens on its own field.
    TDrawSite site;
    TLOTextMeishiV3& placed = site.Adopt(std::make_unique<TLOTextMeishiV3>());
    placed.SetFieldNo(2);
    site.PlaceObject(placed);
    TfrmProfileField existing(placed, nullptr, nullptr, &layout);
    // A text bound to FieldNo 2 opens on field index 1.
    EXPECT_EQ(existing.FieldIndexChosen(), 1);
}

// The expert setting (stored as "Special") leaves the sample out.
TEST_F(FieldPageTest, TheExpertSettingHidesTheSample) {
    TProfileInfo2 profile;
    profile.SetValue(1, QStringLiteral("山田 太郎"));
    TLOTextMeishiV3 text;
    text.SetFieldNo(2);
    for (const bool expert : {false, true}) {
        // The setting is written before each dialog, since the dialog reads it when built. The
        // sample otherwise shows the profile value at index 1, for FieldNo 2.
        FFrame->WriteBool(QStringLiteral("Special"), expert);
        TfrmProfileField dialog(text, &profile);
        EXPECT_EQ(dialog.Sample()->text(), expert ? QString() : QStringLiteral("山田 太郎")) << expert;
    }
}

TEST_F(FieldPageTest, OkInBatchModeLeavesTheNewTextOutAndAddsTheBatch) {
#ifndef VELLUM_SHIPPED_TEMPLATES
    GTEST_SKIP() << "built without the shipped templates";
#else
    RegisterCardClassesOnce();
    const QString shipped =
        QFileInfo(QString::fromUtf8(VELLUM_SHIPPED_TEMPLATES)).dir().filePath(QStringLiteral("LAYOUT.DAT"));
    // A layout whose folder holds no documents.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    QFile bare(QDir(empty.path()).filePath(QStringLiteral("LAYOUT.DAT")));
    ASSERT_TRUE(bare.open(QIODevice::WriteOnly));
    QFile source(shipped);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // This copy of the shipped file points Dir at "Nothing", a folder that doesn't exist in the
    // temporary directory, so the layout has no documents.
    bare.write(source.readAll().replace("Dir=Layout", "Dir=Nothing"));
    bare.close();
    const struct {
        QString Layout;
        int Made;
        bool Told;
    } cases[] = {{shipped, 10, false}, {bare.fileName(), 0, true}};
    for (const auto& c : cases) {
        Shown.clear();
        TDrawSite site;
        site.SetLogWidth(910);
        site.SetLogHeight(550);
        // As the object factory hands it over: owned by the site, not on it yet.
        TLOTextMeishiV3& text = site.Adopt(std::make_unique<TLOTextMeishiV3>());
        text.SetFieldNo(2);
        TDOProfileFieldEditor editor;
        editor.SetLayoutFile(c.Layout);
        // The zero timer fires once EditObject's modal dialog runs its event loop; it finds the
        // visible dialog, chooses batch mode and accepts.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TfrmProfileField*>(w); d && d->isVisible()) {
                    d->BatchButton()->setChecked(true);
                    d->accept();
                }
        });
        bool cancelled = true;
        // EditObject succeeds while reporting cancelled: the new text never reaches the card (its
        // Parent stays null), and only the batch lands on the site.
        EXPECT_TRUE(editor.EditObject(&text, cancelled));
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(site.ChildCount(), c.Made);
        EXPECT_EQ(text.Parent(), nullptr);
        ASSERT_EQ(Shown.size(), c.Told ? 1u : 0u);
        if (c.Told) {
            // The message names the missing folder.
            EXPECT_TRUE(Shown[0].Text.contains(QStringLiteral("Nothing"))) << Shown[0].Text.toStdString();
        }
    }
#endif
}

TEST(ProfilePlaceholders, ShowOnScreenForAMissingPhotoOrMarkOnly) {
    RegisterCardClassesOnce();
    const TProfilePlaceholders& shown = ScreenProfilePlaceholders();
    ASSERT_TRUE(shown.Face && shown.Mark);
    ASSERT_FALSE(shown.Face->Empty());
    ASSERT_FALSE(shown.Mark->Empty());
    // Upright for a face, square for a mark.
    EXPECT_GT(shown.Face->Height(), shown.Face->Width());
    EXPECT_EQ(shown.Mark->Height(), shown.Mark->Width());
    TDrawSite site;
    site.SetLogWidth(910);
    site.SetLogHeight(550);
    TLOProfilePhoto& face = site.Adopt(std::make_unique<TLOProfilePhoto>());
    face.SetRect({50, 50, 250, 300});
    site.PlaceObject(face);
    TLOProfilePhoto& mark = site.Adopt(std::make_unique<TLOProfilePhoto>());
    mark.SetPhotoType(TProfilePhotoType::ptMark);
    mark.SetRect({600, 50, 800, 250});
    site.PlaceObject(mark);
    TProfileInfo2 profile;
    // With an empty profile, both photo objects show the screen placeholders.
    ApplyProfileToCard(site, profile);
    EXPECT_EQ(face.ImageData().Picture().Width(), shown.Face->Width());
    EXPECT_EQ(mark.ImageData().Picture().Height(), shown.Mark->Height());
    // The objects remember the profile that filled them.
    EXPECT_EQ(face.ProfileGuid(), profile.Guid());
    // The profile's own photo replaces the placeholder.
    auto png = std::make_unique<TPNGImage>();
    // A 30 x 20 picture, so the face's width becomes 30.
    png->SetBitmap(TDIB::FromImage(QImage(30, 20, QImage::Format_RGB32)));
    TPictureEx photo;
    photo.SetGraphic(std::move(png));
    profile.SetFace(photo);
    ApplyProfileToCard(site, profile);
    EXPECT_EQ(face.ImageData().Picture().Width(), 30);
    // Printing merges without placeholders: a missing mark shows nothing.
    TDOList objects;
    site.AllObjects(objects);
    // ApplyProfile on a plain object list merges without placeholders, so the mark with no photo
    // ends up empty.
    ApplyProfile(objects, profile);
    EXPECT_TRUE(mark.ImageData().Picture().Empty());
}

TEST(ProfilePlaceholders, ANewMarkShowsItsPlaceholderAtItsDefaultSize) {
    RegisterCardClassesOnce();
    TDOProfilePhotoDesigner designer;
    TLOProfilePhoto mark;
    mark.SetPhotoType(TProfilePhotoType::ptMark);
    bool cancelled = true;
    // A new, unplaced mark gets the mark placeholder and a 200 x 200 frame at the origin, and is
    // not reported as cancelled.
    ASSERT_TRUE(designer.EditObject(&mark, cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(mark.ImageData().Picture().Width(), ScreenProfilePlaceholders().Mark->Width());
    EXPECT_EQ(mark.FrameRect(), (TRect{0, 0, 200, 200}));
    // One already on a card is not this designer's.
    TDrawSite site;
    TLOProfilePhoto& placed = site.Adopt(std::make_unique<TLOProfilePhoto>());
    site.PlaceObject(placed);
    // For a mark already placed on a card, EditObject returns false.
    EXPECT_FALSE(designer.EditObject(&placed, cancelled));
}

TEST(FieldLayout, ShippedLayoutsPlaceEveryFieldOfTheirGroup) {
#ifndef VELLUM_SHIPPED_TEMPLATES
    GTEST_SKIP() << "built without the shipped templates";
#else
    RegisterCardClassesOnce();
    TFieldLayout layout;
    ASSERT_TRUE(layout.Load(
        QFileInfo(QString::fromUtf8(VELLUM_SHIPPED_TEMPLATES)).dir().filePath(QStringLiteral("LAYOUT.DAT"))));
    ASSERT_TRUE(layout.Usable());
    ASSERT_EQ(layout.Documents().size(), 16);
    // Every group, direction and card shape must name a document that loads.
    for (int group = 0; group < TFieldLayout::GroupCount; ++group)
        for (const bool vertical : {false, true})
            for (const bool portrait : {false, true}) {
                const QString file = layout.DocumentFor(group, vertical, portrait);
                TFieldLayoutCard card;
                ASSERT_TRUE(LoadFieldLayoutCard(file, card)) << file.toStdString();
                // A portrait card is narrower than it is tall.
                EXPECT_EQ(card.Card.Width() < card.Card.Height(), portrait) << file.toStdString();
                for (const int field : layout.Fields(group)) {
                    const TLOTextMeishiV3* found = nullptr;
                    // Field indexes map to FieldNo index + 1, and the last matching text is kept.
                    // It must have the right direction and a frame inside the card.
                    for (const TDrawObject* o : card.Objects)
                        if (const auto* t = dynamic_cast<const TLOTextMeishiV3*>(o);
                            t && t->FieldNo() == field + 1)
                            found = t;
                    ASSERT_TRUE(found) << file.toStdString() << " field " << field;
                    EXPECT_EQ(found->Vertical(), vertical) << file.toStdString();
                    const TRect r = found->FrameRect();
                    EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= card.Card.Right &&
                                r.Bottom <= card.Card.Bottom)
                        << file.toStdString() << " field " << field;
                }
            }
#endif
}

} // namespace
} // namespace vellum::test
