#include "ui/PaperSelectForm.h"

#include "../appframe/FrameFixture.h"
#include "../support/CardClasses.h"
#include "../support/TestCatalogue.h"
#include "appframe/HistoryManager.h"
#include "paper/ExPaperInfo.h"
#include "paper/PapersV2.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTreeWidget>

namespace vellum::test {
namespace {

class PaperSelectFormTest : public FrameTest {
protected:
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
    void Add(TPaperInfo& paper, const QString& maker) {
        paper.SetGroupName(QStringLiteral("名刺"));
        paper.SetReadOnly(true);
        Catalogue.Store(paper);
        TExPaperInfo extra;
        extra.SetPaperName(paper.PaperName());
        extra.SetCompany(maker);
        Catalogue.StoreExtraInfo(TPapersV2::ExtraInfosName(), extra);
    }
    static void Choose(TfrmPaperSelect& dialog, const QString& name) {
        QTreeWidget& list = dialog.List();
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (list.topLevelItem(i)->text(0) == name) list.setCurrentItem(list.topLevelItem(i));
    }
    static QStringList Rows(TfrmPaperSelect& dialog) {
        QStringList rows;
        for (int i = 0; i < dialog.List().topLevelItemCount(); ++i)
            rows << dialog.List().topLevelItem(i)->text(0) + u' ' + dialog.List().topLevelItem(i)->text(3);
        return rows;
    }
    QStringList UsedPapers() {
        THistoryManager used;
        used.SetRegistryKey(QStringLiteral("$(UsedPaperHistory)"));
        return used.Load();
    }

    TPapersV2 Catalogue;
};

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
    EXPECT_EQ(maker->count(), 4);
    maker->setCurrentText(QStringLiteral("ヒサゴ"));
    Q_EMIT maker->activated(maker->currentIndex());
    EXPECT_EQ(Rows(dialog), QStringList{QStringLiteral("BX-8 ヒサゴ")});
    EXPECT_EQ(dialog.SelectedName(), QStringLiteral("BX-8"));
    dialog.Find(QStringLiteral("ｍｔ"));
    EXPECT_EQ(Rows(dialog), QStringList{QStringLiteral("MT-1 サンワ")});
    THistoryManager searched;
    searched.SetRegistryKey(QStringLiteral("$(FindPaperHistory)"));
    EXPECT_EQ(searched.Load(), QStringList{QStringLiteral("ｍｔ")});
}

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
        Answers = {c.Answer};
        TfrmPaperSelect dialog(Catalogue, false);
        const std::vector<int> filled = c.Filled;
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

} // namespace
} // namespace vellum::test
