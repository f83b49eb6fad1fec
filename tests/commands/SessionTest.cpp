/*
 * Exercises the document session that stands between the user's commands and one label document.
 * It covers new documents built from the stored default paper, opening and saving with their
 * prompts and error messages, the open dialog's preview, and switching design mode and
 * orientation. It also covers choosing a front paper together with its back paper. Each test
 * drives the session through the scripted file dialogs and the message-box answers put in Answers.
 * It then checks the messages recorded in Shown, the cards of the document and the recent lists.
 * The catalogue is opened before the session is made and closed only after the session is gone.
 */
#include "commands/DocumentSession.h"

#include "../appframe/FrameFixture.h"
#include "../support/CardClasses.h"
#include "../support/DamagedCard.h"
#include "../support/ScriptedDialogs.h"
#include "../support/TestCatalogue.h"
#include "appframe/HistoryManager.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "commands/FileDialogs.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "objects/LORect.h"
#include "paper/ExMeishiInfo.h"
#include "paper/ExPaperInfo.h"
#include "paper/PapersV2.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>

namespace vellum::test {
namespace {

// Fixture holding one catalogue, scripted dialogs and a session that keeps pointers to both.
class SessionTest : public FrameTest {
protected:
    void SetUp() override {
        // Done once per process and before any session or document exists.
        RegisterCardClassesOnce();
        FrameTest::SetUp();
        // The session is built on this catalogue, so the catalogue has to be open first.
        OpenTestCatalogue(Catalogue, Path(QStringLiteral("papers.ppr")));
        Session = std::make_unique<TDocumentSession>(&Catalogue, &Dialogs);
    }
    void TearDown() override {
        // The session points at Catalogue and Dialogs, so it is destroyed before the catalogue is
        // closed.
        Session.reset();
        Catalogue.Close();
        FrameTest::TearDown();
    }

    // Loads the card's objects, appends one rectangle and saves the list back; the first test
    // relies on this leaving the document modified.
    void AddRect(int card, const TRect& r = {10, 10, 200, 100}) {
        TOwnedDOList objects;
        Session->Document().LoadCard(card, objects);
        objects.Give(std::make_unique<TLORect>()).SetRect(r);
        Session->Document().SaveCard(card, objects);
    }
    // Counts by loading the card, so a card whose stored bytes can't be read makes this throw
    // EReadError.
    int ObjectsOn(int card) {
        TOwnedDOList objects;
        Session->Document().LoadCard(card, objects);
        return objects.Count();
    }
    QString PaperName() { return Session->Document().Paper()->PaperName(); }
    const TMatrixPaperInfo& MatrixPaper() {
        // The reference dynamic_cast throws std::bad_cast if the current paper is not a matrix
        // paper.
        return dynamic_cast<const TMatrixPaperInfo&>(*Session->Document().Paper());
    }

    TPapersV2 Catalogue;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TDocumentSession> Session;
};

// Opening a file while the document is modified asks Yes/No/Cancel. Cancel leaves the name, the
// flag and the objects alone. Yes saves under the current name and then opens the other file,
// which goes to the front of the recent files with its folder at the front of the recent folders.
TEST_F(SessionTest, CancelKeepsTheModifiedDocumentAndYesSavesIt) {
    const QString a = Path(QStringLiteral("a.xv4"));
    const QString b = Path(QStringLiteral("b.xv4"));
    {
        // Made without dialogs, only to write an empty document b for the session to open later.
        TDocumentSession other(&Catalogue, nullptr);
        other.NewDocument();
        ASSERT_TRUE(other.SaveTo(b));
    }
    Session->NewDocument();
    EXPECT_EQ(Session->Title(), QStringLiteral("Vellum4 - 新規作成"));
    // The scripted save dialog returns file a.
    Dialogs.Answers = {{true, a, 1}};
    ASSERT_TRUE(Session->SaveAs());
    EXPECT_EQ(Session->Title(), QStringLiteral("Vellum4 - a.xv4"));
    EXPECT_EQ(Dialogs.Asked.back().DefaultExt, QStringLiteral("xv4"));
    EXPECT_EQ(Dialogs.Asked.back().Filter, QStringLiteral("Vellum4ﾃﾞｰﾀ(*.xv4)|*.xv4|すべてのﾌｧｲﾙ(*.*)|*.*"));
    AddRect(0);
    ASSERT_TRUE(Session->IsModified());

    Answers = {mrCancel};
    // Cancel makes Open fail after exactly one question.
    EXPECT_FALSE(Session->Open(b));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, QStringLiteral("データが修正されています\r\n保存しますか？"));
    EXPECT_EQ(Shown[0].Buttons, unsigned(mbYes | mbNo | mbCancel));
    EXPECT_TRUE(Session->IsModified());
    EXPECT_EQ(Session->FileName(), a);
    EXPECT_EQ(ObjectsOn(0), 1);

    Answers = {mrYes};
    EXPECT_TRUE(Session->Open(b));
    EXPECT_EQ(Session->FileName(), b);
    EXPECT_FALSE(Session->IsModified());
    EXPECT_EQ(ObjectsOn(0), 0);
    TLabelData saved;
    // Reading a back shows that Yes wrote the rectangle added before the open.
    saved.Load(a);
    TOwnedDOList objects;
    saved.LoadCard(0, objects);
    EXPECT_EQ(objects.Count(), 1);
    EXPECT_EQ(Session->RecentFiles().Items().front(), b);
    EXPECT_EQ(Session->RecentFolders().Items().front(), FHome.path());

    // A view with unsaved edits counts too; No goes on without saving.
    Session->OnViewModified = [] { return true; };
    Answers = {mrNo};
    // Shown reaches 3: Cancel and Yes each asked once, and this call asks again only because
    // OnViewModified reports unsaved view edits on a document that was just opened.
    EXPECT_TRUE(Session->New());
    EXPECT_EQ(Shown.size(), 3u);
}

// Each case writes the three default settings and checks both sheets of a fresh document. An empty
// or unknown paper name falls back to 名刺10面, the orientation follows the setting, and separate
// design follows it except on the free paper.
TEST_F(SessionTest, NewTakesTheDefaultPaperOrTheFirst) {
    struct {
        QString setting;
        bool landscape, design;
        QString paper;
        bool separately;
    } cases[] = {
        {QString(), false, false, QStringLiteral("名刺10面"), false},
        {QStringLiteral("ない用紙"), true, true, QStringLiteral("名刺10面"), true},
        {QStringLiteral("名刺1面"), false, true, QStringLiteral("名刺1面"), true},
        // A free paper is always designed card by card.
        {QStringLiteral("自由配置"), false, false, QStringLiteral("自由配置"), true},
    };
    for (const auto& c : cases) {
        FFrame->WriteString(QStringLiteral("DefaultPaperName"), c.setting);
        FFrame->WriteBool(QStringLiteral("DefaultLandScape"), c.landscape);
        FFrame->WriteBool(QStringLiteral("DefaultDesign"), c.design);
        Session->NewDocument();
        TLabelData& d = Session->Document();
        EXPECT_EQ(d.CurrentSheet(), 0);
        EXPECT_FALSE(d.Modified());
        EXPECT_TRUE(Session->FileName().isEmpty());
        EXPECT_EQ(PaperName(), c.paper) << c.setting.toStdString();
        EXPECT_EQ(d.Paper()->Landscape(), c.landscape) << c.setting.toStdString();
        EXPECT_EQ(d.SeparatelyDesign(), c.separately) << c.setting.toStdString();
        // Sheet 1 must carry the same paper, orientation and design mode as sheet 0.
        d.SwitchSheet(1);
        EXPECT_EQ(PaperName(), c.paper);
        EXPECT_EQ(d.Paper()->Landscape(), c.landscape);
        EXPECT_EQ(d.SeparatelyDesign(), c.separately);
        d.SwitchSheet(0);
    }
    // The back of the 2-column paper is mirrored: 2100 - (100 + 910 + 910).
    FFrame->WriteString(QStringLiteral("DefaultPaperName"), QString());
    FFrame->WriteBool(QStringLiteral("DefaultLandScape"), false);
    Session->NewDocument();
    Session->Document().SwitchSheet(1);
    // 2100 - 1920 = 180, where the front keeps a left offset of 100.
    EXPECT_EQ(MatrixPaper().LeftOffset, 180);
    // The stored ProfileDB value must equal the frame's expansion of the $(ProfileDB) macro.
    EXPECT_EQ(FFrame->ReadString(QStringLiteral("ProfileDB"), QString()),
              FFrame->Expand(QStringLiteral("$(ProfileDB)")));
}

// A file that is not a document, or that doesn't exist, is refused with a message and dropped from
// the recent files, and the open document stays as it was. A file with another extension opens
// without a name.
TEST_F(SessionTest, OpenRefusesForeignFilesAndUnnamesOtherFormats) {
    Session->NewDocument();
    AddRect(0);
    // Cleared so the open runs without the save prompt and Shown holds only the error message.
    Session->Document().SetModified(false);
    const QString junk = Path(QStringLiteral("junk.xv4"));
    WriteFile(junk, "not a document at all");
    // Added first so the failed open can be seen removing it.
    Session->RecentFiles().Add(junk);
    EXPECT_FALSE(Session->Open(junk));
    ASSERT_EQ(Shown.size(), 1u);
    // The program's words, then the file and the reader's reason.
    EXPECT_TRUE(
        Shown[0].Text.startsWith(QStringLiteral("指定されたファイルは「Vellum4」のデータではありません\r\n") +
                                 junk + QStringLiteral("\r\n(複合ファイルが壊れています")))
        << Shown[0].Text.toStdString();
    EXPECT_EQ(ObjectsOn(0), 1);
    EXPECT_FALSE(Session->RecentFiles().Items().contains(junk));
    const QString missing = Path(QStringLiteral("missing.xv4"));
    Session->RecentFiles().Add(missing);
    EXPECT_FALSE(Session->Open(missing));
    EXPECT_EQ(Shown.back().Text, QStringLiteral("ファイル ") + missing + QStringLiteral(" が見つかりません"));
    EXPECT_FALSE(Session->RecentFiles().Items().contains(missing));

    // An earlier version's file opens unnamed and modified; Save asks for a name.
    const QString old = Path(QStringLiteral("old.xv3"));
    ASSERT_TRUE(Session->SaveTo(Path(QStringLiteral("x.xv4"))));
    // Only the extension differs from x.xv4, so that alone decides that the file opens unnamed.
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("x.xv4")), old));
    ASSERT_TRUE(Session->Open(old));
    EXPECT_TRUE(Session->FileName().isEmpty());
    EXPECT_TRUE(Session->IsModified());
    EXPECT_EQ(ObjectsOn(0), 1);
    const size_t asked = Dialogs.Asked.size();
    EXPECT_FALSE(Session->Save()); // the dialog is cancelled
    // Exactly one save dialog, because the document has no name to save under.
    EXPECT_EQ(Dialogs.Asked.size(), asked + 1);
    EXPECT_TRUE(Session->IsModified());
}

// A card whose stored bytes are damaged: the rest opens, the user is told
// which card of which sheet, and a save keeps the damaged bytes as they were.
TEST_F(SessionTest, AnUnreadableCardIsNamedAndItsBytesSurviveASave) {
    // No paper name, portrait, separate design, so cards 0 to 2 each get their own rectangle of a
    // different width.
    Session->NewDocument({std::nullopt, false, true});
    for (int card = 0; card < 3; ++card) AddRect(card, {10, 10, 200 + 10 * card, 100});
    const QString good = Path(QStringLiteral("good.xv4"));
    ASSERT_TRUE(Session->SaveTo(good));
    const QString bad = Path(QStringLiteral("bad.xv4"));
    // Copies good to bad with card 1's stored bytes damaged and returns those damaged bytes, which
    // are compared after the save.
    const QByteArray damaged = WriteWithDamagedCard(good, bad, 1);
    ASSERT_FALSE(damaged.isEmpty());

    // Opened by a relative name: the recent list holds the absolute one.
    const QString cwd = QDir::currentPath();
    // Restores the working directory when the test leaves, even after a failed ASSERT returns
    // early.
    const auto back = qScopeGuard([&cwd] { QDir::setCurrent(cwd); });
    // Makes sub, so the relative path through it names a real folder.
    QDir().mkpath(Path(QStringLiteral("sub")));
    QDir::setCurrent(FHome.path());
    ASSERT_TRUE(Session->Open(QStringLiteral("./sub/../bad.xv4")));
    EXPECT_EQ(Session->RecentFiles().Items().front(), bad);
    ASSERT_EQ(Shown.size(), 1u);
    // The message quotes the name as it was given, while the recent list holds the absolute path.
    EXPECT_TRUE(
        Shown[0].Text.startsWith(QStringLiteral("ファイル ./sub/../bad.xv4 の次の部分を読み込めません")))
        << Shown[0].Text.toStdString();
    // Card index 1 is reported as card 2: the message counts from one.
    EXPECT_TRUE(Shown[0].Text.contains(
        QStringLiteral("シート「表面」のカード 2 を読み込めません (圧縮データが壊れています")))
        << Shown[0].Text.toStdString();
    EXPECT_EQ(ObjectsOn(0), 1);
    EXPECT_EQ(ObjectsOn(2), 1);
    // Only the damaged card fails to load, and it fails by throwing.
    EXPECT_THROW(ObjectsOn(1), EReadError);

    AddRect(0);
    ASSERT_TRUE(Session->Save());
    TLabelData saved;
    saved.Load(bad);
    // After the save, card 1's stored bytes come back byte for byte and the file still lists one
    // unreadable part, while card 0 shows the edit with two rectangles.
    EXPECT_EQ(saved.CardStream(1, false, false)->ReadAll(), damaged);
    EXPECT_EQ(saved.UnreadableParts().size(), 1);
    TOwnedDOList objects;
    saved.LoadCard(0, objects);
    EXPECT_EQ(objects.Count(), 2);
}

// The open dialog gets a preview callback that renders a saved document and returns a null image
// for a file that is not a document.
TEST_F(SessionTest, TheOpenDialogShowsTheSavedPreview) {
    Session->NewDocument();
    AddRect(0, {0, 0, 910, 550});
    const QString a = Path(QStringLiteral("a.xv4"));
    ASSERT_TRUE(Session->SaveTo(a));
    // Only the request recorded by the scripted dialog is inspected.
    Session->Open();
    ASSERT_FALSE(Dialogs.Asked.empty());
    ASSERT_TRUE(bool(Dialogs.Asked.back().Preview));
    const QImage preview = Dialogs.Asked.back().Preview(a);
    ASSERT_FALSE(preview.isNull());
    // The scale 200 / 910 gives a width of 200 and a height of 550 × 200 / 910 ≈ 120.9, so at most
    // 121.
    EXPECT_EQ(preview.width(), 200); // 910 x 550 fitted into 200 x 200
    EXPECT_LE(preview.height(), 121);
    // The rectangle covers the whole card, so its outline shows dark at the image's left edge.
    EXPECT_LT(qGray(preview.pixel(0, preview.height() / 2)), 100); // the frame at the left edge
    const QString junk = Path(QStringLiteral("junk.xv4"));
    WriteFile(junk, "not a document");
    EXPECT_TRUE(Dialogs.Asked.back().Preview(junk).isNull());
}

// A save into a folder that doesn't exist fails with a message. The earlier file, the file name,
// the modified flag and the objects all stay as they were.
TEST_F(SessionTest, AFailedSaveKeepsTheOldFileAndTheModifiedDocument) {
    Session->NewDocument();
    const QString a = Path(QStringLiteral("a.xv4"));
    ASSERT_TRUE(Session->SaveTo(a));
    // The bytes of a before the edit, kept to show that the failed save never touched them.
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    AddRect(0);
    const QString missing = Path(QStringLiteral("no/such/folder/b.xv4"));
    EXPECT_FALSE(Session->SaveTo(missing));
    ASSERT_EQ(Shown.size(), 1u);
    // The message, then the file and the reason.
    EXPECT_EQ(Shown[0].Text,
              QStringLiteral(
                  "データの保存に失敗しました\r\nファイル %1 を保存できません（フォルダーが見つかりません）")
                  .arg(missing));
    EXPECT_TRUE(Session->IsModified());
    EXPECT_EQ(Session->FileName(), a);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(ObjectsOn(0), 1);
}

// A compressed save asks for a name, compresses card 0 and reads back with its one object.
TEST_F(SessionTest, CompressedSaveLoadsBack) {
    Session->NewDocument();
    AddRect(0);
    const QString c = Path(QStringLiteral("c.xv4"));
    Dialogs.Answers = {{true, c, 1}};
    ASSERT_TRUE(Session->SaveCompressed());
    EXPECT_TRUE(Session->Document().IsCardCompressed(0));
    EXPECT_EQ(Session->FileName(), c);
    TLabelData again;
    again.Load(c);
    TOwnedDOList objects;
    again.LoadCard(0, objects);
    EXPECT_EQ(objects.Count(), 1);
    // Cancelling asks nothing more.
    EXPECT_FALSE(Session->SaveCompressed());
}

// Turning on separate design asks only when a card has objects, and then copies the single design
// to all ten cards. Going back to one design with the second argument set copies the current card
// to card 0 and makes card 0 current.
TEST_F(SessionTest, DesignModeCopiesOrMergesCards) {
    FFrame->WriteString(QStringLiteral("DefaultPaperName"), QStringLiteral("名刺1面"));
    Session->NewDocument();
    AddRect(0);
    // One card: never a question.
    EXPECT_TRUE(Session->SetSeparatelyDesign(true));
    EXPECT_TRUE(Session->SetSeparatelyDesign(false));
    EXPECT_TRUE(Shown.empty());

    FFrame->WriteString(QStringLiteral("DefaultPaperName"), QString());
    Session->NewDocument();
    // The single design is empty, so there is nothing to copy and nothing to ask.
    EXPECT_TRUE(Session->SetSeparatelyDesign(true)); // nothing to copy, no question
    EXPECT_TRUE(Shown.empty());
    EXPECT_TRUE(Session->SetSeparatelyDesign(false));
    AddRect(0);
    Answers = {mrNo};
    EXPECT_FALSE(Session->SetSeparatelyDesign(true));
    EXPECT_EQ(Shown.back().Text,
              QStringLiteral("現在表示中の用紙を個別デザイン可能にします\r\nよろしいですか？"));
    EXPECT_FALSE(Session->Document().SeparatelyDesign());
    Answers = {mrYes};
    EXPECT_TRUE(Session->SetSeparatelyDesign(true));
    // Yes copied card 0's rectangle onto each of the ten cards of 名刺10面.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ObjectsOn(i), 1) << i;

    // Back to one design: the current card's objects, card 0 current.
    AddRect(3);
    // Card 3 now holds two rectangles: the copy and the one just added.
    Session->Document().SetCurrentLabelNo(3);
    Answers = {mrYes};
    EXPECT_TRUE(Session->SetSeparatelyDesign(false, true));
    EXPECT_EQ(Shown.back().Text,
              QStringLiteral(
                  "現在選択中のラベルで用紙の全てのラベルを同一デザインにします\r\nよろしいですか？"));
    EXPECT_EQ(Session->Document().CurrentLabelNo(), 0);
    // Card 0 takes card 3's two rectangles in place of its own one.
    EXPECT_EQ(ObjectsOn(0), 2);
    // Set on the document directly, so nothing is copied and the emptied cards 1 to 9 can be
    // counted.
    Session->Document().SetSeparatelyDesign(true);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(ObjectsOn(i), 0) << i;
}

// Changing orientation asks only when a card holds objects and returns false when nothing changes.
// On the back sheet the same physical card stays current.
TEST_F(SessionTest, OrientationAsksWhenCardsHoldObjectsAndKeepsTheBackCard) {
    Session->NewDocument();
    EXPECT_TRUE(Session->SetLandscape(true)); // empty cards: no question
    EXPECT_TRUE(Shown.empty());
    // Already landscape, so nothing changes and the call returns false.
    EXPECT_FALSE(Session->SetLandscape(true));
    AddRect(0);
    Answers = {mrNo};
    EXPECT_FALSE(Session->SetLandscape(false));
    EXPECT_EQ(Shown.back().Text,
              QStringLiteral("用紙の方向を変更すると\r\nデータの位置関係が変わります\r\nよろしいですか？"));
    // No leaves the paper in landscape.
    EXPECT_TRUE(Session->Document().Paper()->Landscape());

    // The back sheet is un-mirrored, turned and mirrored again.
    TLabelData& d = Session->Document();
    ASSERT_TRUE(Session->SetLandscape(false));
    d.SwitchSheet(1);
    d.SetCurrentLabelNo(1); // front card 0 seen from behind
    ASSERT_TRUE(Session->SetLandscape(true));
    EXPECT_TRUE(d.Paper()->Landscape());
    // The left offset stays 100, and the top offset is mirrored to 2970 - 2850 = 120.
    EXPECT_EQ(MatrixPaper().LeftOffset, 100);
    EXPECT_EQ(MatrixPaper().TopOffset, 2970 - (100 + 4 * 550 + 550));
    // Back card 1 turns into card 8, which is still the physical front card 0.
    EXPECT_EQ(d.CurrentLabelNo(), 8);
}

TEST_F(SessionTest, APaperChangeGivesTheBackSheetItsPaperRecordsAndCard) {
    // "表" names its back paper "裏", whose faces sit elsewhere; "裏" has a maker.
    auto front = CardSheet(QStringLiteral("表"), 2, 5);
    Catalogue.Store(*front);
    auto back = CardSheet(QStringLiteral("裏"), 2, 5);
    back->LeftOffset = 150;
    back->TopOffset = 50;
    Catalogue.Store(*back);
    TExMeishiInfo card;
    card.SetPaperName(QStringLiteral("表"));
    card.SetBackPaper(QStringLiteral("裏"));
    Catalogue.StoreExtraInfo(TPapersV2::ExtraMeishiInfoName(), card);
    TExPaperInfo maker;
    maker.SetPaperName(QStringLiteral("裏"));
    maker.SetCompany(QStringLiteral("裏メーカー"));
    Catalogue.StoreExtraInfo(TPapersV2::ExtraInfosName(), maker);

    // Offset is checked on the mirrored axis: left in portrait, top in landscape. This gives 2100
    // - 1970 = 130, 2970 - 2800 = 170 and 2100 - 1920 = 180.
    const struct {
        const char* Front;
        bool Landscape;
        const char* Back;
        int32_t Offset; // the back's mirrored offset
        int32_t Card;   // the back's current card
    } cases[] = {
        {"表", false, "裏", 2100 - (150 + 910 + 910), 1},
        {"表", true, "裏", 2970 - (50 + 4 * 550 + 550), 8},
        // Without a record the back is the front's own paper.
        {"名刺10面", false, "名刺10面", 2100 - (100 + 910 + 910), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Front);
        Session->NewDocument();
        TLabelData& d = Session->Document();
        d.SwitchSheet(1);
        // Card 5 is made current first, so the expected card 1 or 8 can only come from the paper
        // change.
        d.SetCurrentLabelNo(5);
        std::unique_ptr<TPaperInfo> chosen =
            Catalogue.Papers(Catalogue.IndexOfName(QString::fromUtf8(c.Front)))->Clone();
        chosen->SetLandscape(c.Landscape);
        // Called while the back sheet is current, and the back sheet must stay current.
        Session->SetFrontAndBackPaper(*chosen, true);

        ASSERT_EQ(d.CurrentSheet(), 1);
        EXPECT_EQ(PaperName(), QString::fromUtf8(c.Back));
        EXPECT_EQ(d.Paper()->Landscape(), c.Landscape);
        EXPECT_EQ(c.Landscape ? MatrixPaper().TopOffset : MatrixPaper().LeftOffset, c.Offset);
        EXPECT_EQ(d.CurrentLabelNo(), c.Card);
        // Only the back paper 裏 has an extra info record, and that record names a maker.
        EXPECT_EQ(d.ExtraPaperInfo().Company(), QString::fromUtf8(c.Back) == QStringLiteral("裏")
                                                    ? QStringLiteral("裏メーカー")
                                                    : QString());
        EXPECT_TRUE(d.SeparatelyDesign());
        // The same physical card is current on the front.
        EXPECT_EQ(Session->MappedCardNo(d.CurrentLabelNo()), 0);
        d.SwitchSheet(0);
        EXPECT_EQ(d.CurrentLabelNo(), 0);
        // The front's card info names a back paper only for 表, the one paper with such a record.
        EXPECT_EQ(d.ExtraCardInfo().BackPaper(),
                  QString::fromUtf8(c.Front) == QStringLiteral("表") ? QStringLiteral("裏") : QString());
    }
}

} // namespace
} // namespace vellum::test
