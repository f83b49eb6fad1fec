// The card editor in the main window: its commands, guides and grid,
// status bar, style bar, arrow keys and the alignment commands.

#include "ui/editor/LayoutForm.h"

#include "../support/MainWindowFixture.h"
#include "base/ClassRegistry.h"
#include "base/StringList.h"
#include "commands/DocumentSession.h"
#include "core/Capabilities.h"
#include "core/DODesigner.h"
#include "core/DOList.h"
#include "core/DrawObject.h"
#include "core/LOCreator.h"
#include "document/Grid.h"
#include "document/Guide.h"
#include "document/LabelData.h"
#include "editing/ActionList.h"
#include "editing/DrawSite.h"
#include "editing/LayoutMetrics.h"
#include "editing/Snap.h"
#include "imaging/ColorSpec.h"
#include "objects/LOAlphaMask.h"
#include "objects/LOBackImage.h"
#include "objects/LOMeishiLogo.h"
#include "objects/LORect.h"
#include "objects/LOText.h"
#include "objects/PlainDefaults.h"
#include "paper/ImagePaperInfo.h"
#include "ui/editor/CardView.h"
#include "ui/editor/GridForm.h"
#include "ui/editor/Ruler.h"
#include "ui/editor/StyleToolBar.h"
#include "ui/shell/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QRadioButton>
#include <QToolBar>

namespace vellum::test {
namespace {

// Fixture for the card editor tests: each test gets the main window already showing an open card,
// plus helpers that place rectangles and guides directly on the site without going through the
// mouse.
class LayoutFormTest : public MainWindowFixture {
protected:
    // Shows the window at a fixed size, then opens a start document with no file named, and lets
    // queued events run so views and commands settle. Clearing the action list last means every
    // undo count a test checks starts from zero, not from whatever start-up recorded.
    void SetUp() override {
        MainWindowFixture::SetUp();
        Window->resize(1000, 760);
        Window->show();
        Window->OpenOnStart({});
        QCoreApplication::processEvents();
        ActionList().Clear();
    }
    TfrmLayout& Layout() { return Window->Layout(); }
    // Dereferences without a check, so it is only usable while the card view has a site; SetUp's
    // OpenOnStart provides one.
    TDrawSite& Site() { return *Window->CardView().Site(); }
    // Frames are in logical units of 0.1 mm. Selection defaults to on, so status text and enabled
    // commands reflect the new object once the events pumped here have run.
    TLORect& AddRect(const TRect& r, bool select = true) {
        auto* rect = new TLORect(&Site());
        rect->SetRect(r);
        Site().PlaceObject(*rect);
        rect->SetSelected(select);
        QCoreApplication::processEvents();
        return *rect;
    }
    // Pulls a guide out of a ruler and drops it at logical v.
    bool DropGuide(bool horizontal, int32_t v) {
        // Returns false when the layout refuses a new guide, for example when ten already exist.
        // The move passes Shift as held so the guide keeps v exactly instead of being rounded to
        // whole millimetres. A horizontal guide is stored as {0, v} and a vertical one as {v, 0}.
        if (!Layout().BeginGuideDrag(horizontal)) return false;
        Layout().MoveGuideDrag(horizontal ? TPoint{0, v} : TPoint{v, 0}, true);
        Layout().EndGuideDrag(true);
        return true;
    }
    // A slot holding {0, 0} counts as empty: deleting a guide leaves that value in its slot rather
    // than shortening the list, so every slot is scanned.
    int GuideCount() {
        int n = 0;
        for (int i = 0; i < Document().Guide().Count(); ++i) n += Document().Guide().Get(i) != TPoint{0, 0};
        return n;
    }
};

TEST_F(LayoutFormTest, CommandsCarryTheirCaptionsAndToolsFollowTheRegisteredKinds) {
    const std::pair<const char*, const char*> captions[] = {
        {"actText", "文字(&T)..."},
        {"actDate", "日付・時間(&D)..."},
        {"actProduct", "プロダクト情報の編集(&P)..."},
        {"actLine", "直線(&L)"},
        {"actArc", "円弧(&A)"},
        {"actRect", "四角(&R)"},
        {"actCircle", "円(&E)"},
        {"actOnePoint", "ワンポイントイラスト(&O)..."},
        {"actImageFile", "イメージファイル(&F)..."},
        {"actTwain", "TWAIN取り込み(&T)..."},
        {"actJANCode", "JANコード(&J)..."},
        {"actQRCode", "QRコード(&Q)..."},
        {"actBackground", "背景柄(&B)..."},
        {"actDecoLine", "飾り罫線(&D)..."},
        {"actDecoString", "文字列の分割"},
        {"actProfileFace", "プロフィール写真(&P)..."},
        {"actProfileMark", "プロフィールマーク(&M)..."},
        {"actProfile", "プロフィール項目(&F)..."},
        {"actAlphaMask", "シェード図形(&A)"},
        {"actLogo", "ロゴの作成(&G)"},
        {"actAlign", "位置合わせ(&A)..."},
        {"actOrder", "位置揃え(&O)..."},
        {"actGrid", "グリッド設定(&G)..."},
        {"actSnapToGrid", "グリッドに吸着(&R)"},
        {"actGuideBar", "ガイドバーに吸着(&B)"},
        {"act25", "25%"},
        {"act400", "400%"},
        {"actAutoScale", "自動(&A)"},
        {"actSelectTool", "選択"},
        {"actFreeMove", "自由移動"},
        {"actCircumMove", "円周・直径上"},
        {"actParallelMove", "水平・垂直方向のみ"},
        {"actCircumRotate", "オブジェクトの回転もする"},
        {"actCircumPhased", "ステップ単位で移動"},
        {"act60Phase", "６０ステップ（６度）"},
        {"act12Phase", "１２ステップ（３０度）"},
        {"act8Phase", "８ステップ（４５度）"},
    };
    // Each command is looked up by object name; a missing one stops that iteration with its name
    // in the failure.
    for (const auto& [name, caption] : captions) {
        QAction* action = Layout().Action(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->text(), QString::fromUtf8(caption)) << name;
    }
    // Redo keeps Ctrl+Shift+Z; the move-mode toggle has none.
    EXPECT_TRUE(Layout().Action(QStringLiteral("actToggleMoveMode"))->shortcut().isEmpty());
    EXPECT_EQ(Window->CardView().EditAction(QStringLiteral("dsaRedo"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(Window->CardView().EditAction(QStringLiteral("dsaGroup"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_G));

    // Every tool is on the palette; a kind not registered is disabled there, not hidden.
    auto* palette = Layout().findChild<QToolBar*>(QStringLiteral("tbPalette"));
    ASSERT_NE(palette, nullptr);
    QStringList tools;
    for (QAction* a : palette->actions()) tools << a->text();
    EXPECT_EQ(tools, (QStringList{"選択", "文字", "イラスト", "直線", "円弧", "四角", "円", "背景柄", "写真",
                                  "ﾌﾟﾛﾌｨｰﾙ", "シェード", "ロゴ", "QR"}));
    // The expected enabled state is computed from the class registry at run time, so the check
    // holds whichever of these kinds the build registers, while visibility is required either way.
    for (const auto& [tool, kind] : {std::pair{"toolRect", "TLORect"}, std::pair{"toolLine", "TLOLine"},
                                     std::pair{"toolArc", "TLOCurve"}, std::pair{"toolText", "TLOText"}}) {
        QAction* a = Layout().findChild<QAction*>(QString::fromLatin1(tool));
        ASSERT_NE(a, nullptr) << tool;
        EXPECT_TRUE(a->isVisible());
        EXPECT_EQ(a->isEnabled(), GetClass(TLOCreator::ClassForKind(QString::fromLatin1(kind))) != nullptr)
            << tool;
    }
    EXPECT_TRUE(Layout().Action(QStringLiteral("actRect"))->isEnabled());
}

TEST_F(LayoutFormTest, GuidesComeFromTheRulersUpToTenAndGoWhenDroppedOffTheCard) {
    // Card size in logical units; the hint's right-hand distance is measured from it.
    const TPoint card{Site().LogWidth(), Site().LogHeight()};
    ASSERT_TRUE(Layout().BeginGuideDrag(false));
    // With Shift held the position is kept as given: 123 units reads as 12.3 mm from the left, and
    // the right distance is the card width minus 123, e.g. 910 − 123 = 787.
    Layout().MoveGuideDrag({123, 40}, true);
    EXPECT_EQ(Layout().GuideHintText(), GuideHint({123, 0}, card));
    EXPECT_EQ(Layout().GuideHintText(),
              QStringLiteral("左から12.3mm 右から%1").arg(FormatLength(card.X - 123)));
    // Without Shift the guide lands on whole millimetres.
    Layout().MoveGuideDrag({123, 40}, false);
    Layout().EndGuideDrag(true);
    // 123 rounds to 120, since one millimetre is 10 units. The first drop also switches guides on
    // and visible and marks the document changed.
    EXPECT_EQ(Document().Guide().Get(0), (TPoint{120, 0}));
    EXPECT_TRUE(Document().Guide().Enabled());
    EXPECT_TRUE(Document().Guide().Visible());
    EXPECT_TRUE(Document().Modified());

    // Drops guides 2 to 10, alternating direction, at 20, 40, … 180; with the first that makes
    // ten, so the next drag is refused with exactly one message.
    for (int i = 1; i < 10; ++i) ASSERT_TRUE(DropGuide(i % 2 == 0, 20 * i));
    EXPECT_EQ(GuideCount(), 10);
    Shown.clear();
    EXPECT_FALSE(Layout().BeginGuideDrag(true));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, QStringLiteral("ガイドは10本までです"));

    // Dragged off the card: the hint says so, and the drop deletes it.
    Layout().BeginGuideMove(0);
    Layout().MoveGuideDrag({-50, 10}, true);
    EXPECT_EQ(Layout().GuideHintText(), QStringLiteral("ｶﾞｲﾄﾞ削除"));
    Layout().EndGuideDrag(true);
    // The deleted guide's slot now reads {0, 0}, which GuideCount treats as empty.
    EXPECT_EQ(Document().Guide().Get(0), (TPoint{0, 0}));
    EXPECT_EQ(GuideCount(), 9);
    // A drag that is cancelled leaves the guide where it was.
    const TPoint kept = Document().Guide().Get(1);
    Layout().BeginGuideMove(1);
    Layout().MoveGuideDrag({300, 300}, true);
    Layout().EndGuideDrag(false);
    EXPECT_EQ(Document().Guide().Get(1), kept);
    // Deleting the last guide ends snapping to guides.
    for (int i = 1; i < 10; ++i) {
        // Each remaining guide is dropped below and right of the card's far corner, which is off
        // the card in both directions.
        Layout().BeginGuideMove(i);
        Layout().MoveGuideDrag({card.X + 100, card.Y + 100}, true);
        Layout().EndGuideDrag(true);
    }
    EXPECT_EQ(GuideCount(), 0);
    EXPECT_FALSE(Document().Guide().Enabled());
}

TEST_F(LayoutFormTest, SnappingTakesTheNearerOfGridAndGuidesUnlessAltIsHeld) {
    Document().Grid().SetSize(50);
    Document().Grid().SetEnabled(true);
    // With spacing 50 the crossings near 124 are 100 and 150: 124 − 100 = 24, so the offset is
    // −24. At 125 both are 25 away and the result is +25, so a tie goes to the higher crossing.
    TSnapOffset snap = Layout().SnapAt({124, 124}, false);
    EXPECT_EQ(snap.DX, -24);
    snap = Layout().SnapAt({125, 125}, false);
    EXPECT_EQ(snap.DX, 25);
    // Passing true (Alt held) turns snapping off entirely: both offsets are zero.
    snap = Layout().SnapAt({124, 124}, true);
    EXPECT_FALSE(snap.DX);
    EXPECT_FALSE(snap.DY);
    // A guide 3 units away is nearer than the grid crossing 24 away.
    ASSERT_TRUE(DropGuide(false, 127));
    snap = Layout().SnapAt({124, 124}, false);
    // The vertical guide at X 127 only affects DX; DY still comes from the grid, 24 down to 100.
    EXPECT_EQ(snap.DX, 3);
    EXPECT_EQ(snap.DY, -24);

    // Switching the guide bar on with no guides puts one through each middle.
    Layout().ToggleGuideBar(); // off
    // With the bar off, the only guide is dragged off the card so the guide list is truly empty
    // before the bar is switched on again.
    Layout().BeginGuideMove(0);
    Layout().MoveGuideDrag({-10, 0}, true);
    Layout().EndGuideDrag(true);
    ASSERT_TRUE(Document().Guide().IsEmpty());
    Layout().Action(QStringLiteral("actGuideBar"))->trigger();
    // The horizontal guide comes first, at half the card height, then the vertical one at half the
    // width.
    EXPECT_EQ(Document().Guide().Get(0), (TPoint{0, Site().LogHeight() / 2}));
    EXPECT_EQ(Document().Guide().Get(1), (TPoint{Site().LogWidth() / 2, 0}));
    EXPECT_TRUE(Layout().Action(QStringLiteral("actGuideBar"))->isChecked());
    // The grid was enabled at the start of this test, so triggering the command toggles it off.
    Layout().Action(QStringLiteral("actSnapToGrid"))->trigger();
    EXPECT_FALSE(Document().Grid().Enabled());
}

TEST_F(LayoutFormTest, AGridWithoutSpacingDrawsNothingAndAVisibleGridShows) {
    QWidget* view = Window->CardView().widget();
    ASSERT_NE(view, nullptr);
    // Counts pixels that are exactly pure blue in a grab of the card widget; the test takes that
    // colour as the grid's, so zero means no grid lines were drawn.
    const auto blue = [view] {
        const QImage image = view->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(0, 0, 255);
        return n;
    };
    Document().Grid().SetVisible(true);
    // Both a zero and a negative spacing must draw nothing even though the grid is visible.
    for (int size : {0, -50}) {
        Document().Grid().SetSize(size);
        EXPECT_EQ(blue(), 0) << size;
    }
    Document().Grid().SetSize(50);
    EXPECT_GT(blue(), 20);
}

TEST_F(LayoutFormTest, TheGridDialogKeepsItsRangesAndTheDrawingStyleFollowsVisibility) {
    TGrid grid;
    grid.SetVisible(false);
    grid.SetSize(5000);
    grid.SetLineShape(true);
    TfrmGrid form;
    form.LoadFrom(grid);
    // The shape group follows the visible box: disabled while the loaded grid is hidden, enabled
    // as soon as the box is checked.
    EXPECT_FALSE(form.findChild<QGroupBox*>(QStringLiteral("gbShape"))->isEnabled());
    form.findChild<QCheckBox*>(QStringLiteral("cbVisible"))->setChecked(true);
    EXPECT_TRUE(form.findChild<QGroupBox*>(QStringLiteral("gbShape"))->isEnabled());
    // A stored size of 5000 units shows as 100.0, so the box's upper limit of 100 mm caps the
    // loaded value.
    EXPECT_DOUBLE_EQ(form.findChild<QDoubleSpinBox*>(QStringLiteral("seSize"))->value(), 100.0);
    form.findChild<QDoubleSpinBox*>(QStringLiteral("seSize"))->setValue(2.5);
    form.findChild<QRadioButton*>(QStringLiteral("rbDots"))->setChecked(true);
    form.findChild<QCheckBox*>(QStringLiteral("cbEnabled"))->setChecked(true);
    // The box works in millimetres and the grid in 0.1 mm units: 2.5 is saved as 25. Choosing dots
    // saves LineShape as false.
    form.SaveTo(grid);
    EXPECT_TRUE(grid.Visible());
    EXPECT_TRUE(grid.Enabled());
    EXPECT_EQ(grid.Size(), 25);
    EXPECT_FALSE(grid.LineShape());
}

TEST_F(LayoutFormTest, StatusBarShowsPointerSelectionAndZoom) {
    // Slot 4 holds the zoom and slot 5 the sheet name; below, slot 0 shows the pointer, 1 the
    // position and size, 2 the fixed state and 3 the no-print state.
    EXPECT_EQ(Layout().StatusText(4), QStringLiteral("100%"));
    EXPECT_EQ(Layout().StatusText(5), Document().SheetName());
    TLORect& rect = AddRect({20, 30, 400, 300});
    // {20, 30, 400, 300} gives a position of 20 and 30 units, i.e. 2.0 and 3.0 mm, and a size of
    // 380 by 270 units, i.e. 38.0 by 27.0 mm.
    EXPECT_EQ(Layout().StatusText(1), QStringLiteral("位置(2.0mm,3.0mm),ｻｲｽﾞ(38.0mm,27.0mm)"));
    EXPECT_EQ(Layout().StatusText(2), QString());
    rect.SetMovable(false);
    rect.SetDontPrint(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(Layout().StatusText(2), QStringLiteral("固定"));
    EXPECT_EQ(Layout().StatusText(3), QStringLiteral("印刷しない"));
    // Moving the pointer also places a marker on the horizontal ruler.
    Site().MouseMove(0, Site().LogicalToDevice(TPoint{500, 250}));
    const QString mouse = Layout().StatusText(0);
    EXPECT_TRUE(mouse.startsWith(QStringLiteral("ﾏｳｽ("))) << mouse.toStdString();
    EXPECT_TRUE(Layout().Ruler(Qt::Horizontal).Marker().has_value());
    Layout().Action(QStringLiteral("act150"))->trigger();
    EXPECT_EQ(Layout().StatusText(4), QStringLiteral("150%"));
    // Magnify steps from 150% to the next level, 200; at 400% it stays at 400, the top of the
    // list.
    Layout().Action(QStringLiteral("actMagnify"))->trigger();
    EXPECT_EQ(Site().Scale(), 200);
    Layout().Action(QStringLiteral("act400"))->trigger();
    Layout().Action(QStringLiteral("actMagnify"))->trigger();
    EXPECT_EQ(Site().Scale(), 400);
}

TEST_F(LayoutFormTest, ArrowKeysMoveTheSelectionWithoutAnUndoStep) {
    TLORect& rect = AddRect({100, 100, 300, 200});
    QWidget* view = Window->CardView().widget();
    const auto press = [view](int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, m);
        QCoreApplication::sendEvent(view, &event);
    };
    // A plain arrow moves 10 units (1 mm), Shift+arrow 1 unit, so Right then Shift+Down turns
    // {100, 100, 300, 200} into {110, 101, 310, 201}.
    press(Qt::Key_Right);
    press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(rect.FrameRect(), (TRect{110, 101, 310, 201}));
    EXPECT_EQ(ActionList().Count(), 0);
    EXPECT_TRUE(Window->CardView().Modified());
    // A rectangle that may not move ignores the keys.
    rect.SetMovable(false);
    press(Qt::Key_Left);
    EXPECT_EQ(rect.FrameRect(), (TRect{110, 101, 310, 201}));
}

TEST_F(LayoutFormTest, BackgroundShadeAndLogoCommandsPlaceThemWithAPlainLook) {
    // The designers are registered only for the three commands and removed again right after, so
    // no other test runs with them in place.
    const auto creator = std::make_shared<TLOCreator>();
    const auto plain = std::make_shared<TPlainDefaultsDesigner>();
    DODesigners().Register(creator);
    DODesigners().Register(plain);
    for (const char* command : {"actBackground", "actAlphaMask", "actLogo"})
        Layout().Action(QString::fromLatin1(command))->trigger();
    DODesigners().Unregister(plain.get());
    DODesigners().Unregister(creator.get());
    TDOList all;
    Site().AllObjects(all);
    TLOBackImage* background = nullptr;
    TLOAlphaMask* shade = nullptr;
    TLOMeishiLogo* logo = nullptr;
    // Keeps the first object of each kind found; other objects on the card are ignored.
    for (TDrawObject* object : all) {
        if (!background) background = dynamic_cast<TLOBackImage*>(object);
        if (!shade) shade = dynamic_cast<TLOAlphaMask*>(object);
        if (!logo) logo = dynamic_cast<TLOMeishiLogo*>(object);
    }
    ASSERT_NE(background, nullptr);
    ASSERT_NE(shade, nullptr);
    ASSERT_NE(logo, nullptr);
    // The background fills the card in its face's shape and is never picked.
    EXPECT_EQ(background->FrameRect(), (TRect{0, 0, Site().LogWidth(), Site().LogHeight()}));
    EXPECT_FALSE(background->IsPlain());
    EXPECT_FALSE(NormalizeRect(background->GetFaceInfo()->FaceRect).IsEmpty());
    EXPECT_FALSE(shade->Picture().Empty());
    EXPECT_TRUE(shade->Selectable());
    EXPECT_FALSE(logo->Shade().Picture().Empty());
}

TEST_F(LayoutFormTest, AlignmentAndStyleAreSingleStepsThatUndo) {
    TLORect& a = AddRect({100, 100, 200, 150});
    TLORect& b = AddRect({300, 250, 350, 300});
    EXPECT_TRUE(Layout().Action(QStringLiteral("actOrder"))->isEnabled());
    // Both rectangles are still selected from AddRect; mode 0 moves b's left edge to a's, from 300
    // to 100, as one undo step.
    Layout().AlignSelection(0);
    EXPECT_EQ(b.FrameRect().Left, 100);
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("位置合わせ"));
    Window->CardView().EditAction(QStringLiteral("dsaUndo"))->trigger();
    EXPECT_EQ(b.FrameRect().Left, 300);
    a.SetSelected(true);
    b.SetSelected(true);
    // Each object is centred on its own, not the group: a is 100 wide, so on a 910-unit card its
    // left becomes (910 − 100) / 2 = 405.
    Layout().PlaceSelection(5);
    EXPECT_EQ(a.FrameRect().Left, (Site().LogWidth() - 100) / 2);

    // The colour from the style bar goes to every selected object.
    a.SetSelected(true);
    b.SetSelected(true);
    // Replaces the colour dialog: the callback sets pure blue and returns true as if the user
    // accepted it.
    Layout().StyleBar().AskColor = [](TColor& color, const QString&) {
        color = 0x0000FF;
        return true;
    };
    // Cleared so the count below measures only the colour change, which must be one step for both
    // objects.
    ActionList().Clear();
    Layout().StyleBar().Action(QStringLiteral("actPenColor"))->trigger();
    EXPECT_EQ(a.FrameColor().Color(), TColor(0x0000FF));
    EXPECT_EQ(b.FrameColor().Color(), TColor(0x0000FF));
    EXPECT_EQ(ActionList().Count(), 1);
}

TEST_F(LayoutFormTest, AnImageFileLandsCentredOnTheCardAsOneStep) {
    QImage picture(3000, 1000, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString file = Path(QStringLiteral("wide.png"));
    ASSERT_TRUE(picture.save(file));
    // Object count before the insert, so the check counts only the one new picture and the undo
    // can be compared against it.
    const int before = Site().ObjectCount();
    ASSERT_TRUE(Layout().InsertImageFile(file));
    EXPECT_EQ(Site().ObjectCount(), before + 1);
    TDOList selected;
    Site().SelectedObjects(selected);
    ASSERT_EQ(selected.Count(), 1);
    // Bounds come from the object's enclosing-bounds capability. A 3:1 picture wider than the card
    // is fitted to its full width and centred vertically to within one unit.
    const TRect r = selected.Items(0)->Capability<IDOEncloseBounds>()->GetBounds();
    EXPECT_GE(r.Left, 0);
    EXPECT_LE(r.Right, Site().LogWidth());
    EXPECT_EQ(r.Width(), Site().LogWidth());
    EXPECT_NEAR(r.Top + r.Height() / 2, Site().LogHeight() / 2, 1);
    EXPECT_EQ(ActionList().Count(), 1);
    ActionList().Undo();
    EXPECT_EQ(Site().ObjectCount(), before);

    Shown.clear();
    // A file that cannot be read yields false, one message naming the file, and no new object.
    EXPECT_FALSE(Layout().InsertImageFile(Path(QStringLiteral("missing.png"))));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(Shown[0].Text.contains(QStringLiteral("missing.png"))) << Shown[0].Text.toStdString();
    EXPECT_EQ(Site().ObjectCount(), before);
}

TEST_F(LayoutFormTest, SplittingATextGivesOneSelectedTextPerLineStackedInItsFrame) {
    // The text is made by the creator and then adopted by the site, which takes ownership of it.
    std::unique_ptr<TDrawObject> made = TLOCreator().NewObject(QStringLiteral("TLOText"));
    auto* text = dynamic_cast<TLOText*>(made.get());
    ASSERT_NE(text, nullptr);
    TStringList lines;
    lines.SetText(QStringLiteral("Yamada Taro\nSales\nTokyo"));
    text->SetText(lines);
    text->SetRect({100, 60, 500, 360});
    TDrawObject& source = Site().Adopt(std::move(made));
    Site().PlaceObject(source);
    source.SetSelected(true);
    const int before = Site().ObjectCount();
    // Refreshing the commands first enables the split command for the selected text before it is
    // triggered.
    Layout().UpdateCommands();
    Layout().Action(QStringLiteral("actDecoString"))->trigger();
    // Three lines become three new texts; each keeps the source frame's left edge and 400-unit
    // width.
    EXPECT_EQ(Site().ObjectCount(), before + 3);
    TDOList selected;
    Site().SelectedObjects(selected);
    ASSERT_EQ(selected.Count(), 3);
    QStringList texts;
    for (TDrawObject* o : selected) {
        auto* t = dynamic_cast<TLOText*>(o);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Text().Count(), 1);
        texts << t->Text().Strings(0);
        EXPECT_EQ(t->FrameRect().Left, 100);
        EXPECT_EQ(t->FrameRect().Width(), 400);
    }
    // Only the set of lines is checked, not their stacking order, so the list is sorted first.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"Sales", "Tokyo", "Yamada Taro"}));
    // The split is one undo step, and undoing it brings the object count back to where it was.
    EXPECT_EQ(ActionList().Count(), 1);
    ActionList().Undo();
    EXPECT_EQ(Site().ObjectCount(), before);
    // The move mode must still have both circumference and parallel movement off after the split
    // and undo.
    EXPECT_TRUE(MoveMode().CircumMove == false && MoveMode().ParallelMove == false);
}

TEST_F(LayoutFormTest, ThePapersPrintedDesignLiesBehindTheCardAndIsNeverSaved) {
    TOwnedDOList design;
    auto* printed = new TLORect;
    printed->SetRect({0, 0, 300, 100});
    design.Give(std::unique_ptr<TLORect>(printed));
    // The paper's printed design for index 0 is a single rectangle; showing the layout brings it
    // onto the card.
    Document().ImagePaperInfo().SetDesign(0, std::move(design));
    Window->ShowLayout();
    ASSERT_EQ(Site().ObjectCount(), 1);
    TDOList all;
    Site().AllObjects(all);
    TDrawObject* shown = all.Items(0);
    // It lies in layer group −50, disabled and not selectable, and adding it does not mark the
    // card view changed.
    EXPECT_EQ(shown->LayerGroup(), -50);
    EXPECT_FALSE(shown->Enabled());
    EXPECT_FALSE(shown->Selectable());
    EXPECT_FALSE(Window->CardView().Modified());

    TLORect& own = AddRect({400, 200, 600, 300}, false);
    // The hit test at the middle of the printed rectangle finds nothing, since that object can't
    // be picked.
    EXPECT_EQ(Site().ObjectAt({100, 50}), nullptr);
    // Showing the layout again writes the card back; the stored card holds only the user's own
    // rectangle.
    Window->ShowLayout();
    TOwnedDOList stored;
    Document().LoadCard(Document().CurrentLabelNo(), stored);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(dynamic_cast<TLORect*>(stored.Items(0))->FrameRect(), own.FrameRect());
}

} // namespace
} // namespace vellum::test
