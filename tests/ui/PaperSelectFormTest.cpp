/*
 * Drives the paper selection dialog against a catalogue of three read-only papers, each in group
 * 名刺 and each with a different maker stored as extra info. Tests reach the dialog through its
 * named children, such as the cbGenre, cbGroup and cbMaker combos, the btn buttons and the act
 * actions. Message boxes are answered from the fixture's Answers, and what they show is read back
 * from Shown. Modal editors are driven from a zero-delay timer that fires inside their event loop.
 * Persistent effects are checked by reading the catalogue, the history stores behind
 * THistoryManager, or a written file.
 */
#include "ui/paper/PaperSelectForm.h"

#include "../appframe/FrameFixture.h"
#include "../support/CardClasses.h"
#include "../support/ScriptedDialogs.h"
#include "../support/TestCatalogue.h"
#include "appframe/HistoryManager.h"
#include "base/Cp932.h"
#include "core/DOList.h"
#include "imaging/ColorSpec.h"
#include "objects/LORect.h"
#include "paper/ExPaperInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/PapersV2.h"
#include "paper/PurposeList.h"
#include "ui/paper/EditPurposeForm.h"
#include "ui/paper/NameListEditForm.h"
#include "ui/paper/PaperPicker.h"
#include "ui/paper/StringsEditorForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace vellum::test {
namespace {

class PaperSelectFormTest : public FrameTest {
protected:
    // The papers are stored in the order 51002, MT-1, BX-8, and the tests expect the list rows and
    // the paper-order editor in this same order.
    void SetUp() override {
        RegisterCardClassesOnce();
        FrameTest::SetUp();
        Catalogue.Open(Path(QStringLiteral("papers.ppr")), false);
        Add(*CardSheet(QStringLiteral("51002"), 2, 5), QStringLiteral("エーワン"));
        Add(*CardSheet(QStringLiteral("MT-1"), 1, 1), QStringLiteral("サンワ"));
        Add(*CardSheet(QStringLiteral("BX-8"), 2, 4), QStringLiteral("ヒサゴ"));
    }
    void TearDown() override {
        Catalogue.Close();
        FrameTest::TearDown();
    }
    // Stores the paper first and then its extra info under the paper's name with the given maker.
    // The defaults make a read-only paper in group 名刺, which the tests treat as a system paper.
    // Passing false for readOnly makes a user paper instead.
    void Add(TPaperInfo& paper, const QString& maker, const QString& group = QStringLiteral("名刺"),
             bool readOnly = true) {
        paper.SetGroupName(group);
        paper.SetReadOnly(readOnly);
        Catalogue.Store(paper);
        TExPaperInfo extra;
        extra.SetPaperName(paper.PaperName());
        extra.SetCompany(maker);
        Catalogue.StoreExtraInfo(TPapersV2::ExtraInfosName(), extra);
    }
    // Selects the top-level row whose first column equals the name; if none matches, the selection
    // is left as it was.
    static void Choose(TfrmPaperSelect& dialog, const QString& name) {
        QTreeWidget& list = dialog.List();
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (list.topLevelItem(i)->text(0) == name) list.setCurrentItem(list.topLevelItem(i));
    }
    // Each row becomes "name maker", taken from columns 0 and 3, so a list can be compared as one
    // QStringList in display order.
    static QStringList Rows(TfrmPaperSelect& dialog) {
        QStringList rows;
        for (int i = 0; i < dialog.List().topLevelItemCount(); ++i)
            rows << dialog.List().topLevelItem(i)->text(0) + u' ' + dialog.List().topLevelItem(i)->text(3);
        return rows;
    }
    // Three user papers: two in the group "カード", one in "ハガキ".
    void AddUserPapers() {
        // Adding these makes six papers in all: the three system papers and U-1, U-2 and U-3, each
        // stored with its own group.
        Add(*CardSheet(QStringLiteral("U-1"), 2, 5), QStringLiteral("自作"), QStringLiteral("カード"), false);
        Add(*CardSheet(QStringLiteral("U-2"), 2, 5), QStringLiteral("自作"), QStringLiteral("カード"), false);
        Add(*CardSheet(QStringLiteral("U-3"), 2, 5), QStringLiteral("自作"), QStringLiteral("ハガキ"), false);
    }
    // setCurrentIndex does not emit activated, so the signal is raised by hand to run the dialog's
    // refresh. Index 1 shows the system papers and index 2 the user papers.
    static void ShowGenre(TfrmPaperSelect& dialog, int genre) {
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("cbGenre"));
        box->setCurrentIndex(genre);
        Q_EMIT box->activated(genre);
    }
    // setCurrentText picks the matching item and activated is raised with its index; with no match
    // the index stays where it was.
    static void ShowGroup(TfrmPaperSelect& dialog, const QString& group) {
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("cbGroup"));
        box->setCurrentText(group);
        Q_EMIT box->activated(box->currentIndex());
    }
    static QPushButton* Button(TfrmPaperSelect& dialog, const char* name) {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // A failed ASSERT_NE here returns only from this helper, so the test goes on after recording
    // the failure.
    static void Trigger(TfrmPaperSelect& dialog, const char* name) {
        auto* action = dialog.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // Reads back the history the dialog writes when a paper is accepted; it stays empty after a
    // rejected dialog.
    QStringList UsedPapers() {
        THistoryManager used;
        used.SetRegistryKey(QStringLiteral("$(UsedPaperHistory)"));
        return used.Load();
    }

    TPapersV2 Catalogue;
};

// The document's paper name carries the maker in front of "51002". Preselect still finds the
// stored paper, with the maker filter left on all makers and the landscape flag taken from the
// document. Accepting records only "51002" in the used-paper history and adds nothing to the
// catalogue.
TEST_F(PaperSelectFormTest, TheDocumentPaperIsFoundWithoutItsMakerPrefix) {
    auto document = CardSheet(QStringLiteral("エーワン51002"), 2, 5);
    document->SetReadOnly(true);
    document->SetLandscape(true);
    TfrmPaperSelect dialog(Catalogue, false);
    dialog.Preselect(*document, true);
    EXPECT_EQ(dialog.SelectedName(), QStringLiteral("51002"));
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("cbGenre"))->currentText(),
              QStringLiteral("名刺用紙"));
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("cbMaker"))->currentText(),
              QStringLiteral("すべてのメーカー"));
    EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("rbLandscape"))->isChecked());
    EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("rbSeparate"))->isChecked());
    // In catalogue order.
    EXPECT_EQ(Rows(dialog), (QStringList{QStringLiteral("51002 エーワン"), QStringLiteral("MT-1 サンワ"),
                                         QStringLiteral("BX-8 ヒサゴ")}));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::unique_ptr<TPaperInfo> chosen = dialog.Paper();
    EXPECT_EQ(chosen->PaperName(), QStringLiteral("51002"));
    EXPECT_TRUE(chosen->Landscape());
    EXPECT_EQ(dialog.ExtraInfo()->Company(), QStringLiteral("エーワン"));
    EXPECT_TRUE(dialog.SeparatelyDesign());
    EXPECT_EQ(UsedPapers(), QStringList{QStringLiteral("51002")});
    EXPECT_EQ(Catalogue.Count(), 3);
}

// An unknown paper is offered as a user paper under its name without the maker, with genre index
// 2. Rejecting leaves the catalogue and the history untouched. Accepting stores it as writable in
// group 名刺, with the stripped prefix as its company.
TEST_F(PaperSelectFormTest, AnUnknownPaperJoinsTheCatalogueOnlyWhenChosen) {
    auto document = CardSheet(QStringLiteral("コクヨ KJ-1"), 2, 3);
    document->SetReadOnly(true);
    {
        TfrmPaperSelect dialog(Catalogue, false);
        dialog.Preselect(*document, false);
        // Offered as a user paper under the name without the maker.
        EXPECT_EQ(dialog.SelectedName(), QStringLiteral("KJ-1"));
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("cbGenre"))->currentIndex(), 2);
        dialog.reject();
    }
    EXPECT_EQ(Catalogue.IndexOfName(QStringLiteral("KJ-1")), -1);
    EXPECT_EQ(Catalogue.Count(), 3);
    EXPECT_TRUE(UsedPapers().isEmpty());

    TfrmPaperSelect dialog(Catalogue, false);
    dialog.Preselect(*document, false);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const int index = Catalogue.IndexOfName(QStringLiteral("KJ-1"));
    ASSERT_GE(index, 0);
    EXPECT_FALSE(Catalogue.Papers(index)->ReadOnly());
    EXPECT_EQ(Catalogue.Papers(index)->GroupName(), QStringLiteral("名刺"));
    EXPECT_EQ(Catalogue.FindExPaperInfo(QStringLiteral("KJ-1"))->Company(), QStringLiteral("コクヨ"));
}

TEST_F(PaperSelectFormTest, MakerChoiceAndSearchNarrowTheList) {
    TfrmPaperSelect dialog(Catalogue, false);
    auto* maker = dialog.findChild<QComboBox*>(QStringLiteral("cbMaker"));
    // The four entries are the all-makers entry plus one entry for each of the three makers.
    EXPECT_EQ(maker->count(), 4);
    maker->setCurrentText(QStringLiteral("ヒサゴ"));
    Q_EMIT maker->activated(maker->currentIndex());
    EXPECT_EQ(Rows(dialog), QStringList{QStringLiteral("BX-8 ヒサゴ")});
    EXPECT_EQ(dialog.SelectedName(), QStringLiteral("BX-8"));
    // Find with the full-width lower-case "ｍｔ" still matches MT-1, although the maker filter is
    // set to another maker. So the search ignores width, letter case and the maker filter, and the
    // term is stored in the search history.
    dialog.Find(QStringLiteral("ｍｔ"));
    EXPECT_EQ(Rows(dialog), QStringList{QStringLiteral("MT-1 サンワ")});
    THistoryManager searched;
    searched.SetRegistryKey(QStringLiteral("$(FindPaperHistory)"));
    EXPECT_EQ(searched.Load(), QStringList{QStringLiteral("ｍｔ")});
}

// The document has 10 cards, and the predicate tells which cards hold objects. MT-1 has a single
// card, so card 7 would not fit, which triggers the deletion question, and answering No keeps the
// dialog open. BX-8 has 8 cards, so cards 0 and 1 fit, but the 2x5 layout turns into 2x4, which
// only triggers the position question. With no filled cards nothing is asked.
TEST_F(PaperSelectFormTest, OkAsksBeforeCardsLoseObjectsOrPlaces) {
    const struct {
        const char* Chosen;
        std::vector<int> Filled;
        int Answer;
        const char* Asked;
        bool Accepted;
    } cases[] = {
        {"MT-1",
         {0, 7},
         mrNo,
         "選択された用紙に入りきらないラベルデータは削除されます\r\nよろしいですか？",
         false},
        {"MT-1",
         {0, 7},
         mrYes,
         "選択された用紙に入りきらないラベルデータは削除されます\r\nよろしいですか？",
         true},
        // Only the first cards hold objects: the position question.
        {"BX-8",
         {0, 1},
         mrYes,
         "選択されたラベルに入りきらないデータは位置関係が変わります\r\nよろしいですか？",
         true},
        {"BX-8", {}, mrYes, "", true},
    };
    for (const auto& c : cases) {
        Shown.clear();
        // Each case supplies the single answer its one question consumes.
        Answers = {c.Answer};
        TfrmPaperSelect dialog(Catalogue, false);
        const std::vector<int> filled = c.Filled;
        // The lambda copies the vector, so the predicate holds its own data for as long as the
        // dialog keeps it.
        dialog.SetDocument(10,
                           [filled](int card) { return std::count(filled.begin(), filled.end(), card) > 0; });
        Choose(dialog, QString::fromUtf8(c.Chosen));
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.Accepted) << c.Chosen;
        if (*c.Asked) {
            ASSERT_EQ(Shown.size(), 1u) << c.Chosen;
            EXPECT_EQ(Shown[0].Text, QString::fromUtf8(c.Asked));
        } else {
            EXPECT_TRUE(Shown.empty());
        }
    }
}

TEST_F(PaperSelectFormTest, ButtonsFollowTheSelectedRowAndTheMode) {
    AddUserPapers();
    // The editor's return value is never looked at here; only whether an editor is set changes the
    // buttons.
    const auto editor = [](TPapersV2&, const TPaperInfo&, bool) { return QString(); };
    // Add needs a paper editor. Edit needs an editor and, outside advanced mode, a user paper.
    // Delete needs only a user paper outside advanced mode. btnExtended exists only in advanced
    // mode.
    const struct {
        bool Advanced;
        int Genre; // the first row is selected
        bool Editor;
        bool Add, Edit, Delete;
    } cases[] = {
        {false, 1, false, false, false, false}, // a system paper, no paper editor yet
        {false, 1, true, true, false, false},   {false, 2, true, true, true, true}, // a user paper
        {false, 2, false, false, false, true},  {true, 1, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Advanced << c.Genre << c.Editor);
        TfrmPaperSelect dialog(Catalogue, c.Advanced);
        if (c.Editor) dialog.SetPaperEditor(editor);
        ShowGenre(dialog, c.Genre);
        ASSERT_FALSE(dialog.SelectedName().isEmpty());
        EXPECT_EQ(Button(dialog, "btnAdd")->isEnabled(), c.Add);
        EXPECT_EQ(Button(dialog, "btnEdit")->isEnabled(), c.Edit);
        EXPECT_EQ(Button(dialog, "btnDelete")->isEnabled(), c.Delete);
        EXPECT_EQ(Button(dialog, "btnExtended") != nullptr, c.Advanced);
        // With no row selected, Delete and Add turn off in every mode.
        dialog.List().clearSelection();
        EXPECT_FALSE(Button(dialog, "btnDelete")->isEnabled());
        EXPECT_FALSE(Button(dialog, "btnAdd")->isEnabled());
    }
}

// With the user papers there are 6 papers. Answering No to the question leaves all six. Answering
// Yes removes U-1 and its extra info, keeps the group filter, and reloads the list with the next
// paper, U-2, selected.
TEST_F(PaperSelectFormTest, DeleteAsksAndShowsTheGroupAgain) {
    AddUserPapers();
    TfrmPaperSelect dialog(Catalogue, false);
    ShowGenre(dialog, 2);
    ShowGroup(dialog, QStringLiteral("カード"));
    Choose(dialog, QStringLiteral("U-1"));
    Answers = {mrNo};
    Button(dialog, "btnDelete")->click();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, QStringLiteral("「U-1」を削除します。よろしいですか？"));
    EXPECT_EQ(Catalogue.Count(), 6);

    Answers = {mrYes};
    Button(dialog, "btnDelete")->click();
    EXPECT_EQ(Catalogue.IndexOfName(QStringLiteral("U-1")), -1);
    EXPECT_FALSE(Catalogue.FindExPaperInfo(QStringLiteral("U-1")));
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("cbGroup"))->currentText(),
              QStringLiteral("カード"));
    EXPECT_EQ(Rows(dialog), QStringList{QStringLiteral("U-2 自作")});
    EXPECT_EQ(dialog.SelectedName(), QStringLiteral("U-2"));
}

TEST_F(PaperSelectFormTest, MaintenanceQuestionsStopOnNoAndRefreshTheList) {
    AddUserPapers();
    const struct {
        const char* Action;
        const char* Asked;
        std::function<bool(TPapersV2&)> Done;
    } cases[] = {
        {"actAllSystemPapers", "すべての用紙をシステム用紙にします",
         [](TPapersV2& c) { return c.Papers(c.IndexOfName(QStringLiteral("U-3")))->ReadOnly(); }},
        {"actClearPurposes", "すべての用紙用途を削除します",
         [](TPapersV2& c) { return c.FindExPaperInfo(QStringLiteral("U-3"))->Purpose().isEmpty(); }},
        {"actOptimisePurposes", "用途を最適化します",
         [](TPapersV2& c) { return c.Papers(0)->PurposeList().Count() == c.PurposeList().Count(); }},
    };
    // U-3 is given a purpose, so clearing purposes has a visible effect on it.
    TExPaperInfo labelled;
    labelled.SetPaperName(QStringLiteral("U-3"));
    labelled.SetCompany(QStringLiteral("自作"));
    labelled.SetPurpose(QStringLiteral("カード"));
    Catalogue.StoreExtraInfo(TPapersV2::ExtraInfosName(), labelled);
    TfrmPaperSelect dialog(Catalogue, true);
    ShowGenre(dialog, 2);
    // One dialog serves all three actions, so their effects add up. Each action asks once: No must
    // leave its check false, and Yes must make it true.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Action);
        Shown.clear();
        Answers = {mrNo};
        Trigger(dialog, c.Action);
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0].Text, QString::fromUtf8(c.Asked));
        EXPECT_FALSE(c.Done(Catalogue));
        Answers = {mrYes};
        Trigger(dialog, c.Action);
        EXPECT_TRUE(c.Done(Catalogue));
    }
    // The user papers became system papers: the user genre shows none now.
    EXPECT_TRUE(Rows(dialog).isEmpty());
}

// The group list holds only ハガキ. The group editor shows it followed by groups used by papers but
// missing from it, in catalogue order: 名刺 from the system papers, then カード. Removing item 1 drops
// 名刺 from the stored list.
TEST_F(PaperSelectFormTest, EditorsChangeGroupOrderAndPaperOrder) {
    AddUserPapers();
    Catalogue.SetGroupList({QStringLiteral("ハガキ")});
    TfrmPaperSelect dialog(Catalogue, true);
    // The group editor offers the list with the papers' groups appended.
    QTimer::singleShot(0, [] {
        auto* form = dynamic_cast<TfrmNameListEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Names(),
                  (QStringList{QStringLiteral("ハガキ"), QStringLiteral("名刺"), QStringLiteral("カード")}));
        delete form->List().item(1);
        form->accept();
    });
    Trigger(dialog, "actEditGroups");
    EXPECT_EQ(Catalogue.GroupList(), (QStringList{QStringLiteral("ハガキ"), QStringLiteral("カード")}));
    ShowGenre(dialog, 2);
    // After the edit, ハガキ keeps first place among the group entries in the group combo.
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("cbGroup"))->itemText(1), QStringLiteral("ハガキ"));

    QTimer::singleShot(0, [] {
        auto* form = dynamic_cast<TfrmStringsEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // The paper-order editor lists every paper name, one per line, in catalogue order.
        EXPECT_EQ(form->Text(), QStringLiteral("51002\nMT-1\nBX-8\nU-1\nU-2\nU-3"));
        // Only U-3 and U-2 are named, and they move to the front in that order; U-1, which is not
        // listed, follows them.
        form->Editor().setPlainText(QStringLiteral("U-3\nU-2\n"));
        form->accept();
    });
    Trigger(dialog, "actPaperOrder");
    EXPECT_EQ(Rows(dialog), (QStringList{QStringLiteral("U-3 自作"), QStringLiteral("U-2 自作"),
                                         QStringLiteral("U-1 自作")}));
}

TEST_F(PaperSelectFormTest, GroupNamesAreWrittenWhereTheUserSays) {
    TScriptedDialogs files;
    const QString target = Path(QStringLiteral("groups.txt"));
    // The scripted answer accepts the save dialog with this target path.
    files.Answers.push_back({true, target, 1, 0});
    TfrmPaperSelect dialog(Catalogue, true);
    dialog.SetFileDialogs(&files);
    Trigger(dialog, "actExportGroups");
    ASSERT_EQ(files.Asked.size(), 1u);
    EXPECT_EQ(files.Asked[0].Filter, QStringLiteral("テキスト(*.txt)|*.txt|All Files|*.*"));
    EXPECT_EQ(files.Asked[0].DefaultExt, QStringLiteral("txt"));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Only group 名刺 exists among the three papers, and it is written in CP932 with a CRLF line
    // end.
    EXPECT_EQ(written.readAll(), cp932::Encode(QStringLiteral("名刺\r\n")));
}

TEST_F(PaperSelectFormTest, ThePreviewShowsThePrePrintedDesign) {
    TfrmPaperSelect dialog(Catalogue, false);
    // Only 51002 gets a design. It has one design at index 0, marked as not separate, with a
    // rectangle filled in 0x0000FF; the test expects that colour to come out as Qt::red.
    dialog.SetDesignSource([](const QString& name) -> std::unique_ptr<TImagePaperInfo> {
        if (name != QStringLiteral("51002")) return nullptr;
        auto info = std::make_unique<TImagePaperInfo>();
        info->SetSeparatelyDesign(false);
        TOwnedDOList design;
        auto& rect = design.Give(std::make_unique<TLORect>());
        rect.SetRect({0, 0, 910, 550});
        TColorSpec red;
        red.SetColor(0x0000FF);
        rect.SetFillColor(red);
        rect.SetFillInside(true);
        info->SetDesign(0, std::move(design));
        return info;
    });
    Choose(dialog, QStringLiteral("51002"));
    ASSERT_NE(dialog.Preview(), nullptr);
    const std::vector<QImage>& pictures = dialog.Preview()->FacePictures();
    // 51002 is laid out 2x5, so the preview has ten face pictures.
    ASSERT_EQ(pictures.size(), 10u);
    // Every card shows design 0: the design is shared.
    const QImage& last = pictures.back();
    ASSERT_FALSE(last.isNull());
    // The rectangle covers the face, so the centre pixel of the last card is red, which shows that
    // design 0 is used for every card.
    EXPECT_EQ(last.pixelColor(last.width() / 2, last.height() / 2), QColor(Qt::red));
    Choose(dialog, QStringLiteral("MT-1"));
    // A paper without a design clears the pictures.
    EXPECT_TRUE(dialog.Preview()->FacePictures().empty());
}

// The table holds one row per existing purpose. A new row gets the ID "cd", a display name, and
// only the first shape column checked. The first accept is refused because "cd" clashes with an
// existing ID when case is ignored, and the message names it in upper case. Renamed to "Sticker",
// the row is accepted and written to the file.
TEST_F(PaperSelectFormTest, ThePurposeEditorRefusesAnIdTwiceAndRewritesTheList) {
    TfrmPaperSelect dialog(Catalogue, true);
    const int before = Catalogue.PurposeList().Count();
    QTimer::singleShot(0, [this, before] {
        auto* form = dynamic_cast<TfrmEditPurpose*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        QTableWidget& table = form->Table();
        ASSERT_EQ(table.rowCount(), before);
        const int row = table.rowCount();
        table.insertRow(row);
        table.setItem(row, 0, new QTableWidgetItem(QStringLiteral("cd")));
        table.setItem(row, 1, new QTableWidgetItem(QStringLiteral("ステッカー")));
        for (int c = 2; c < table.columnCount(); ++c) {
            auto* shape = new QTableWidgetItem;
            shape->setCheckState(c == 2 ? Qt::Checked : Qt::Unchecked);
            table.setItem(row, c, shape);
        }
        // The refusal message consumes this one answer.
        Answers = {mrOk};
        form->accept();
        EXPECT_TRUE(form->isVisible()) << "the same ID in another case is the same ID";
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0].Text, QStringLiteral("用途ID「CD」が二度使われています。別のIDにしてください"));
        table.item(row, 0)->setText(QStringLiteral("Sticker"));
        form->accept();
    });
    Trigger(dialog, "actEditPurposes");
    // Reopening the file checks what was written to disk, not what the open catalogue holds in
    // memory.
    Catalogue.Close();
    Catalogue.Open(Path(QStringLiteral("papers.ppr")), false);
    ASSERT_EQ(Catalogue.PurposeList().Count(), before + 1);
    const TPurposeInfo& added = *Catalogue.PurposeList().Item(before);
    EXPECT_EQ(added.ID, QStringLiteral("Sticker"));
    EXPECT_EQ(added.DisplayName, QStringLiteral("ステッカー"));
    // The first shape column, the only one checked, maps to the fsRect bit.
    EXPECT_EQ(added.ShapeMask, FaceShapeBit(TFaceShape::fsRect));
}

} // namespace
} // namespace vellum::test
