#include "commands/SheetCommands.h"

#include "../appframe/FrameFixture.h"
#include "../support/CardClasses.h"
#include "../support/TestCatalogue.h"
#include "commands/DocumentSession.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "editing/ActionList.h"
#include "objects/LORect.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vellum::test {
namespace {

const QString kAskReplace =
    QStringLiteral("複写先ﾗﾍﾞﾙのﾃﾞｰﾀを削除してから複写します。\r\n複写してもよろしいですか？");
const QString kAskSize =
    QStringLiteral("複写先のﾗﾍﾞﾙｻｲｽﾞが異なっています。\r\nﾃﾞｰﾀの位置関係が変わりますが複写しますか？");

class SheetCommandsTest : public FrameTest {
protected:
    void SetUp() override {
        RegisterCardClassesOnce();
        FrameTest::SetUp();
        OpenTestCatalogue(Catalogue, Path(QStringLiteral("papers.ppr")));
        Session = std::make_unique<TDocumentSession>(&Catalogue, nullptr);
        Session->NewDocument({QStringLiteral("名刺10面"), false, true});
        Commands = std::make_unique<TSheetCommands>(*Session);
        ActionList().Clear();
    }
    void TearDown() override {
        ActionList().Clear();
        Commands.reset();
        Session.reset();
        Catalogue.Close();
        FrameTest::TearDown();
    }
    TLabelData& Doc() { return Session->Document(); }
    // Rectangles whose left edges tell them apart, saved so they read back in this order.
    void Design(int card, std::initializer_list<int> lefts) {
        TOwnedDOList objects;
        for (int left : lefts) objects.Give(std::make_unique<TLORect>()).SetRect({left, 10, left + 100, 100});
        objects.Reverse();
        Doc().SaveCard(card, objects);
    }
    std::vector<int> Lefts(int card) {
        TOwnedDOList objects;
        Doc().LoadCard(card, objects);
        std::vector<int> lefts;
        for (TDrawObject* object : objects) lefts.push_back(dynamic_cast<TLORect&>(*object).FrameRect().Left);
        return lefts;
    }
    // A free paper whose cards are 910, 929 and 931 units wide.
    void UseWiderCards() {
        TFreePaperInfo paper;
        paper.SetPaperName(QStringLiteral("幅違い"));
        paper.SetPortraitSize(2100, 2970);
        paper.Faces().Add()->Rect = {100, 100, 1010, 650};
        paper.Faces().Add()->Rect = {100, 700, 1029, 1250};
        paper.Faces().Add()->Rect = {100, 1300, 1031, 1850};
        Doc().SetPaper(&paper);
        Doc().SetSeparatelyDesign(true);
    }

    TPapers Catalogue;
    std::unique_ptr<TDocumentSession> Session;
    std::unique_ptr<TSheetCommands> Commands;
};

TEST_F(SheetCommandsTest, SizeNamesCarryTheCardSizeInHexadecimal) {
    EXPECT_EQ(TSheetCommands::SizeName({910, 550}), QStringLiteral("Size0000038E00000226"));
    EXPECT_EQ(TSheetCommands::ClipboardFormat(), QStringLiteral("Vellum4.SheetLabel"));
    struct {
        const char* name;
        bool ok;
        TPoint size;
    } cases[] = {
        {"Size0000038E00000226", true, {910, 550}},
        {"Size0000038e00000226xyz", true, {910, 550}},
        {"Size0000038E0000022", false, {}},
        {"Sise0000038E00000226", false, {}},
        {"Size0000038G00000226", false, {}},
        {"SizeFFFFFFFF00000226", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        TPoint size{-7, -7};
        EXPECT_EQ(TSheetCommands::ReadSizeName(QString::fromLatin1(c.name), size), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(size.X, c.size.X) << c.name;
            EXPECT_EQ(size.Y, c.size.Y) << c.name;
        }
    }
}

TEST_F(SheetCommandsTest, PastingAsksBySizeAndByContent) {
    UseWiderCards();
    Design(0, {10, 20});
    TOwnedDOList copy;
    Commands->CopyDesign(copy);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Items(0)->Name(), QStringLiteral("Size0000038E00000226"));
    // 19 units wider: nothing asked on an empty card, the overwrite question on one with objects.
    struct {
        int card;
        bool hasObjects;
        QString question;
    } cases[] = {{1, false, QString()}, {1, true, kAskReplace}, {2, false, kAskSize}, {2, true, kAskSize}};
    for (const auto& c : cases) {
        Doc().ClearCard(c.card);
        if (c.hasObjects) Design(c.card, {500});
        Shown.clear();
        Answers = {mrNo};
        TOwnedDOList pasted;
        Doc().SetCurrentLabelNo(0);
        Commands->CopyDesign(pasted);
        Doc().SetCurrentLabelNo(c.card);
        const bool done = Commands->PasteDesign(std::move(pasted));
        ASSERT_EQ(Shown.size(), c.question.isEmpty() ? 0u : 1u) << c.card;
        if (!c.question.isEmpty()) {
            EXPECT_EQ(Shown[0].Text, c.question) << c.card;
            // No keeps the card as it was.
            EXPECT_FALSE(done);
            EXPECT_EQ(Lefts(c.card), c.hasObjects ? std::vector<int>{500} : std::vector<int>{});
        } else {
            EXPECT_TRUE(done);
            EXPECT_EQ(Lefts(c.card), (std::vector<int>{10, 20}));
        }
    }
    // Yes replaces the card's design, and one undo brings it back.
    Answers = {mrYes};
    Doc().SetCurrentLabelNo(0);
    Commands->CopyDesign(copy);
    Doc().SetCurrentLabelNo(2);
    ASSERT_TRUE(Commands->PasteDesign(std::move(copy)));
    EXPECT_EQ(Lefts(2), (std::vector<int>{10, 20}));
    ASSERT_TRUE(ActionList().CanUndo());
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("貼り付け"));
    ActionList().Undo();
    EXPECT_EQ(Lefts(2), std::vector<int>{500});
}

TEST_F(SheetCommandsTest, TheClipboardCarriesTheDesignUnderItsOwnFormat) {
    Design(3, {30, 40});
    Doc().SetCurrentLabelNo(3);
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(Commands->CanPaste());
    ASSERT_TRUE(Commands->Copy());
    ASSERT_TRUE(Commands->CanPaste());
    Doc().SetCurrentLabelNo(5);
    ASSERT_TRUE(Commands->Paste());
    EXPECT_EQ(Lefts(5), (std::vector<int>{30, 40}));
    // Cut asks, copies and clears; the card keeps no size name.
    Answers = {mrYes};
    ASSERT_TRUE(Commands->Cut());
    EXPECT_EQ(Shown.back().Text, QStringLiteral("指定されたラベルデータを削除します。よろしいですか？"));
    EXPECT_FALSE(Doc().HasCard(5));
    Doc().SetCurrentLabelNo(6);
    ASSERT_TRUE(Commands->Paste());
    TOwnedDOList objects;
    Doc().LoadCard(6, objects);
    ASSERT_EQ(objects.Count(), 2);
    EXPECT_TRUE(objects.Items(0)->Name().isEmpty());
}

TEST_F(SheetCommandsTest, DraggingCopiesOrMovesBetweenSeparateCardsOnly) {
    Design(0, {10, 20});
    Design(1, {500});
    // Onto itself, from an empty card: nothing.
    EXPECT_FALSE(Commands->DropCard(0, 0, false));
    EXPECT_FALSE(Commands->DropCard(4, 2, false));
    EXPECT_TRUE(Shown.empty());
    ASSERT_TRUE(Commands->DropCard(0, 2, false));
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(Lefts(0), (std::vector<int>{10, 20}));
    EXPECT_EQ(Lefts(2), (std::vector<int>{10, 20}));
    // A move onto a card with objects asks, then clears the source.
    Answers = {mrYes};
    ASSERT_TRUE(Commands->DropCard(0, 1, true));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, kAskReplace);
    EXPECT_FALSE(Doc().HasCard(0));
    EXPECT_EQ(Lefts(1), (std::vector<int>{10, 20}));
    // One undo brings both cards back, redo moves again.
    EXPECT_EQ(ActionList().UndoCaption(), QStringLiteral("ラベルの移動"));
    ActionList().Undo();
    EXPECT_EQ(Lefts(0), (std::vector<int>{10, 20}));
    EXPECT_EQ(Lefts(1), std::vector<int>{500});
    ActionList().Redo();
    EXPECT_FALSE(Doc().HasCard(0));
    EXPECT_EQ(Lefts(1), (std::vector<int>{10, 20}));

    // All cards alike share one design: a move would copy it onto itself and then clear it.
    Doc().SetCurrentLabelNo(1);
    ASSERT_TRUE(Session->SetSeparatelyDesign(false));
    ASSERT_EQ(Lefts(0), (std::vector<int>{10, 20}));
    EXPECT_FALSE(Commands->CanDragCards());
    EXPECT_FALSE(Commands->DropCard(0, 3, true));
    EXPECT_EQ(Lefts(3), (std::vector<int>{10, 20}));
    // Clearing asks about every card.
    Answers = {mrNo};
    EXPECT_FALSE(Commands->Clear());
    EXPECT_EQ(Shown.back().Text, QStringLiteral("全てのラベルデータを削除します。よろしいですか？"));
}

TEST_F(SheetCommandsTest, SheetCommandsNameMoveAndRefuse) {
    Commands->AddSheet();
    Commands->AddSheet();
    EXPECT_EQ(Commands->SheetNames(),
              (QStringList{QStringLiteral("表面"), QStringLiteral("裏面"), QStringLiteral("新規シート1"),
                           QStringLiteral("新規シート2")}));
    EXPECT_EQ(Doc().CurrentSheet(), 3);
    // The copy of 表面 goes where the user put it and is current.
    Doc().SwitchSheet(0);
    Design(0, {10});
    Commands->CopySheet(1);
    EXPECT_EQ(Doc().CurrentSheet(), 1);
    EXPECT_EQ(Commands->SheetNames().mid(0, 3),
              (QStringList{QStringLiteral("表面"), QStringLiteral("表面のコピー1"), QStringLiteral("裏面")}));
    EXPECT_EQ(Lefts(0), std::vector<int>{10});
    // A name another sheet has is refused; its own name and a free one are not.
    EXPECT_FALSE(Commands->RenameSheet(QStringLiteral("裏面")));
    EXPECT_EQ(Shown.back().Text, QStringLiteral("指定されたシート名はすでに存在します"));
    EXPECT_TRUE(Commands->CheckSheetName(QStringLiteral("表面のコピー1")).isEmpty());
    EXPECT_EQ(Commands->CheckSheetName(QStringLiteral("控え😀")),
              QStringLiteral("シート名「控え😀」の3文字目「😀」は保存できない文字です"));
    EXPECT_TRUE(Commands->RenameSheet(QStringLiteral("控え")));
    Commands->MoveSheet(4);
    EXPECT_EQ(Commands->SheetNames().back(), QStringLiteral("控え"));
    EXPECT_EQ(Doc().SheetName(), QStringLiteral("控え"));

    // Deleting asks with the sheet's name; Cancel keeps it.
    Answers = {mrCancel};
    EXPECT_FALSE(Commands->DeleteSheet());
    EXPECT_EQ(Shown.back().Text, QStringLiteral("「控え」を削除しますか？"));
    while (Commands->CanDeleteSheet()) {
        Answers = {mrOk};
        ASSERT_TRUE(Commands->DeleteSheet());
    }
    EXPECT_EQ(Doc().SheetCount(), 1);
    // The last sheet stays; there is no back to switch to.
    EXPECT_FALSE(Commands->DeleteSheet());
    EXPECT_FALSE(Commands->CanMoveSheet());
    EXPECT_FALSE(Commands->CanSwitchTo(1));
    Commands->SwitchSide(1);
    EXPECT_EQ(Doc().CurrentSheet(), 0);
}

TEST_F(SheetCommandsTest, FrontAndBackKeepThePhysicalCard) {
    Doc().SetCurrentLabelNo(0);
    Doc().SetModified(false);
    Commands->SwitchSide(1);
    EXPECT_EQ(Doc().CurrentSheet(), 1);
    // Card 1 of the top row of two is card 2 on the back, seen mirrored.
    EXPECT_EQ(Doc().CurrentLabelNo(), 1);
    EXPECT_FALSE(Doc().Modified());
    Commands->SwitchSide(0);
    EXPECT_EQ(Doc().CurrentLabelNo(), 0);
}

} // namespace
} // namespace vellum::test
