/*
 * Tests TPapersUI, which builds display rows from a TPapersV2 catalogue and its per-paper maker
 * and card records, together with the free functions that match a document's paper and format row
 * text. The fixture opens a fresh writable catalogue in SetUp and closes it in TearDown. Add
 * stores a card paper and then its two extra records keyed by paper name. Build must run after the
 * papers are stored, and Filter and Search return row indexes into Entries, which Names turns back
 * into names.
 */
#include "paper/PapersUI.h"

#include "base/ClassRegistry.h"
#include "base/Exceptions.h"
#include "paper/ExMeishiInfo.h"
#include "paper/ExPaperInfo.h"
#include "paper/FreePaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PaperClasses.h"
#include "paper/PapersV2.h"

#include "../support/TenCardPaper.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vellum;

namespace {

// Papers are read-only by default, and the genre tests depend on this flag.
std::unique_ptr<TMatrixPaperInfo> Card(const QString& name, const QString& group, bool readOnly = true) {
    auto p = test::TenCardPaper(name);
    p->SetGroupName(group);
    p->SetReadOnly(readOnly);
    return p;
}

class PapersUITest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearClassRegistry();
        RegisterPaperClasses();
        ASSERT_TRUE(FDir.isValid());
        FFile = FDir.filePath(QStringLiteral("papers.ppr"));
        FPapers.Open(FFile, false);
    }
    void TearDown() override {
        FPapers.Close();
        ClearClassRegistry();
    }
    // Add writes a maker record even when the maker is empty. The catalogue then keeps no maker
    // record for that paper, as the reopen test shows. The card record always carries a memo, and
    // it carries the front paper when one is given.
    void Add(const QString& name, const QString& group, const QString& maker, bool readOnly = true,
             const QString& front = QString()) {
        FPapers.Store(*Card(name, group, readOnly));
        TExPaperInfo extra;
        extra.SetPaperName(name);
        extra.SetCompany(maker);
        FPapers.StoreExtraInfo(TPapersV2::ExtraInfosName(), extra);
        TExMeishiInfo card;
        card.SetPaperName(name);
        card.SetFrontPaper(front);
        card.SetPaperMemo(name + QStringLiteral(" memo"));
        FPapers.StoreExtraInfo(TPapersV2::ExtraMeishiInfoName(), card);
    }
    // Turns the row indexes returned by Filter or Search into entry names.
    QStringList Names(const std::vector<int>& rows) const {
        QStringList names;
        for (int row : rows) names << FUI.Entries()[size_t(row)].Name;
        return names;
    }

    QTemporaryDir FDir;
    QString FFile;
    TPapersV2 FPapers;
    TPapersUI FUI;
};

TEST_F(PapersUITest, ExtraRecordsAndListsSurviveReopeningAndFollowDeletion) {
    Add(QStringLiteral("A"), QStringLiteral("名刺"), QStringLiteral("エーワン"));
    Add(QStringLiteral("B"), QStringLiteral("名刺"), QString());
    FPapers.SetCompanyList({QStringLiteral("ヒサゴ"), QStringLiteral("エーワン")});
    FPapers.SetGroupList({QStringLiteral("名刺")});
    // Closing and reopening shows that the extra records and both lists are kept in the file.
    FPapers.Close();
    FPapers.Open(FFile, false);
    ASSERT_TRUE(FPapers.FindExPaperInfo(QStringLiteral("A")));
    EXPECT_EQ(FPapers.FindExPaperInfo(QStringLiteral("A"))->Company(), QStringLiteral("エーワン"));
    // B's maker record was empty and so never stored; its card record was.
    EXPECT_FALSE(FPapers.FindExPaperInfo(QStringLiteral("B")));
    EXPECT_TRUE(FPapers.FindMeishiInfo(QStringLiteral("B")));
    EXPECT_EQ(FPapers.CompanyList(), (QStringList{QStringLiteral("ヒサゴ"), QStringLiteral("エーワン")}));
    EXPECT_EQ(FPapers.GroupList(), QStringList{QStringLiteral("名刺")});
    // Deleting a paper also removes its maker and card records, so only B's card record is left.
    FPapers.Delete(FPapers.IndexOfName(QStringLiteral("A")));
    EXPECT_FALSE(FPapers.FindExPaperInfo(QStringLiteral("A")));
    EXPECT_FALSE(FPapers.FindMeishiInfo(QStringLiteral("A")));
    EXPECT_EQ(FPapers.ExtraInfoBase(TPapersV2::ExtraMeishiInfoName())->Count(), 1);
}

TEST_F(PapersUITest, GenresMakersGroupsAndFilter) {
    Add(QStringLiteral("H1"), QStringLiteral("名刺"), QStringLiteral("ヒサゴ"));
    Add(QStringLiteral("A1"), QStringLiteral("名刺"), QStringLiteral("エーワン"));
    Add(QStringLiteral("A1裏"), QStringLiteral("名刺"), QStringLiteral("エーワン"), true,
        QStringLiteral("A1"));
    Add(QStringLiteral("X1"), QStringLiteral("はがき"), QString());
    Add(QStringLiteral("U1"), QStringLiteral("名刺"), QString(), false);
    // Genre 0 shows exactly these used papers, in catalogue order, whatever their own genre (see
    // the case with genre 0 below).
    FUI.SetUsedPapers({QStringLiteral("X1"), QStringLiteral("A1")});
    FUI.Build(FPapers);
    ASSERT_EQ(FUI.Entries().size(), 5u);
    const TPaperInfoUI& x1 = FUI.Entries()[size_t(FUI.IndexOfName(QStringLiteral("X1")))];
    // X1's group "はがき" is not in the genre table, so its genre is -1. Having no maker record, it
    // shows the fallback maker.
    EXPECT_EQ(x1.Genre, -1); // a group the table does not name
    EXPECT_EQ(x1.Maker, QStringLiteral("その他"));
    // U1 is the only paper that is not read-only, and it lands in genre 2.
    EXPECT_EQ(FUI.Entries()[size_t(FUI.IndexOfName(QStringLiteral("U1")))].Genre, 2);
    EXPECT_EQ(FUI.Entries()[size_t(FUI.IndexOfName(QStringLiteral("H1")))].Memo, QStringLiteral("H1 memo"));

    // The catalogue's maker order first, the others as they appear.
    EXPECT_EQ(FUI.Makers(1, {QStringLiteral("エーワン"), QStringLiteral("コクヨ")}),
              (QStringList{QStringLiteral("すべてのメーカー"), QStringLiteral("エーワン"),
                           QStringLiteral("ヒサゴ")}));
    // Genre 0 holds A1 and X1, so its groups are theirs, after the "all purposes" entry.
    EXPECT_EQ(FUI.Groups(0, {}), (QStringList{QStringLiteral("すべての用途"), QStringLiteral("名刺"),
                                              QStringLiteral("はがき")}));

    // Rows come in catalogue order.
    struct Case {
        int Genre;
        const char* Maker;
        const char* Group;
        bool Advanced;
        QStringList Shown;
    };
    // An empty maker or group, or the matching "all" entry, filters nothing. A1裏 has a front paper
    // and appears only when Advanced is true. Asking for はがき in genre 1 finds nothing because X1
    // is not in that genre.
    const Case cases[] = {
        {1, "", "", false, {QStringLiteral("H1"), QStringLiteral("A1")}},
        {1, "", "", true, {QStringLiteral("H1"), QStringLiteral("A1"), QStringLiteral("A1裏")}},
        {1, "ヒサゴ", "", false, {QStringLiteral("H1")}},
        {1, "すべてのメーカー", "すべての用途", false, {QStringLiteral("H1"), QStringLiteral("A1")}},
        {1, "", "はがき", false, {}},
        {0, "", "", false, {QStringLiteral("A1"), QStringLiteral("X1")}},
        {2, "", "", false, {QStringLiteral("U1")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(FUI.Filter(c.Genre, QString::fromUtf8(c.Maker), QString::fromUtf8(c.Group),
                                   c.Advanced)),
                  c.Shown)
            << c.Genre << ' ' << c.Maker << ' ' << c.Group;
}

// Matching ignores character width, hiragana versus katakana and letter case. A half-width or
// hiragana key finds the katakana name, full-width digits find ASCII ones, and "mt-20" finds the
// full-width "ＭＴ－２０". A blank key or a maker not in any name finds nothing.
TEST_F(PapersUITest, SearchMatchesAcrossWidthsKanaAndCase) {
    Add(QStringLiteral("エーワン 51002"), QStringLiteral("名刺"), QStringLiteral("エーワン"));
    Add(QStringLiteral("ＭＴ－２０"), QStringLiteral("名刺"), QString());
    Add(QStringLiteral("ヒサゴ BX01"), QStringLiteral("名刺"), QString());
    FUI.Build(FPapers);
    const struct {
        const char* Key;
        QStringList Found;
    } cases[] = {
        {"ｴｰﾜﾝ", {QStringLiteral("エーワン 51002")}},
        {"えーわん", {QStringLiteral("エーワン 51002")}},
        {"５１００２", {QStringLiteral("エーワン 51002")}},
        {"mt-20", {QStringLiteral("ＭＴ－２０")}},
        {"ｂｘ", {QStringLiteral("ヒサゴ BX01")}},
        {"  ", {}},
        {"コクヨ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(FUI.Search(QString::fromUtf8(c.Key), false)), c.Found) << c.Key;
}

// A read-only document paper whose name begins with a maker prefix is found in the catalogue under
// the rest of its name, and the prefix is reported. With no such catalogue paper the result is a
// new paper outside the catalogue, named without the prefix, in group 名刺 and not read-only.
TEST_F(PapersUITest, DocumentPaperFoundWithoutItsMakerPrefix) {
    FPapers.Store(*Card(QStringLiteral("51002"), QStringLiteral("名刺")));
    FPapers.Store(*Card(QStringLiteral("MT-20"), QStringLiteral("名刺")));
    const struct {
        const char* Name;
        bool ReadOnly;
        bool InCatalogue;
        const char* Result;
        const char* Prefix;
    } cases[] = {
        {"51002", true, true, "51002", ""},
        {"エーワン51002", true, true, "51002", "エーワン"},
        {"ｴｰﾜﾝ 51002", true, true, "51002", "ｴｰﾜﾝ"},
        {"ＳＡＮＷＡMT-20", true, true, "MT-20", "ＳＡＮＷＡ"},
        {"コクヨ KJ-999", true, false, "KJ-999", "コクヨ"},
        // A user paper keeps its whole name.
        {"エーワン51002", false, false, "エーワン51002", ""},
    };
    for (const auto& c : cases) {
        auto doc = Card(QString::fromUtf8(c.Name), QStringLiteral("何か"), c.ReadOnly);
        // The document is made landscape to check that every result, whether from the catalogue or
        // new, takes the document's orientation.
        doc->SetLandscape(true);
        const TDocumentPaper found = FindDocumentPaper(FPapers, *doc);
        ASSERT_TRUE(found.Paper) << c.Name;
        EXPECT_EQ(found.InCatalogue, c.InCatalogue) << c.Name;
        EXPECT_EQ(found.Paper->PaperName(), QString::fromUtf8(c.Result)) << c.Name;
        EXPECT_EQ(found.MakerPrefix, QString::fromUtf8(c.Prefix)) << c.Name;
        EXPECT_TRUE(found.Paper->Landscape()) << c.Name;
        if (!c.InCatalogue) {
            EXPECT_EQ(found.Paper->GroupName(), QStringLiteral("名刺"));
            EXPECT_FALSE(found.Paper->ReadOnly());
        }
    }
    // Looking up never adds to the catalogue.
    EXPECT_EQ(FPapers.Count(), 2);
}

TEST_F(PapersUITest, RowTextsAndOrder) {
    auto a4 = Card(QStringLiteral("a"), QString());
    // The ten-card paper reports "10面" and, at its default size, "A4".
    EXPECT_EQ(PaperFaceCountText(*a4), QStringLiteral("10面"));
    EXPECT_EQ(PaperSizeText(*a4), QStringLiteral("A4"));
    // Sizes are held in tenths of a millimetre, so 1000 by 1485 reads as "100x148.5mm".
    a4->SetPortraitSize(1000, 1485);
    EXPECT_EQ(PaperSizeText(*a4), QStringLiteral("100x148.5mm"));
    TFreePaperInfo free;
    free.Faces().Add();
    free.Faces().Add();
    free.Faces().Add();
    // A free paper counts its added faces: three faces give "3面".
    EXPECT_EQ(PaperFaceCountText(free), QStringLiteral("3面"));
    const QStringList nine{QStringLiteral("b"), QStringLiteral("9面")};
    const QStringList ten{QStringLiteral("a"), QStringLiteral("10面")};
    // Column 1 compares the leading number, so 9 sorts before 10 although "10面" comes first as
    // text. Column 0 compares names, so "b" sorts after "a".
    EXPECT_LT(ComparePaperRows(1, nine, ten), 0); // by number, not text
    EXPECT_GT(ComparePaperRows(0, nine, ten), 0);
}

} // namespace
