/*
 * Tests the maintenance commands run on a paper catalogue: making all papers read-only, clearing
 * purposes, reordering from a text of names, building the group and maker lists, and spreading an
 * edited purpose list to the papers. The fixture creates a new catalogue file in a temporary
 * directory with papers A, B and C, where A and B carry "ExtraInfos" records. Each command runs on
 * the open catalogue, which is then closed and reopened, so that the checks see what is in the
 * file.
 */
#include "paper/CatalogueMaintenance.h"

#include "base/ClassRegistry.h"
#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "paper/ExPaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PaperClasses.h"
#include "paper/PapersV2.h"

#include "../support/TenCardPaper.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace vellum;

namespace {

class CatalogueMaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearClassRegistry();
        RegisterPaperClasses();
        ASSERT_TRUE(FDir.isValid());
        Fresh(QStringLiteral("papers.ppr"));
    }
    void TearDown() override {
        FPapers.Close();
        ClearClassRegistry();
    }
    // A new catalogue file with three papers, two with "ExtraInfos" records.
    void Fresh(const QString& name) {
        // Closing first lets Fresh be called again, under another file name, for each case.
        FPapers.Close();
        FFile = FDir.filePath(name);
        FPapers.Open(FFile, false);
        FPapers.SetGroupList({QStringLiteral("ハガキ"), QStringLiteral("Card")});
        FPapers.SetCompanyList({QStringLiteral("ヒサゴ")});
        Add(QStringLiteral("A"), QStringLiteral("名刺"), true, QStringLiteral("エーワン"),
            QStringLiteral("名刺"));
        // B's record has a purpose but an empty maker; C gets no record.
        Add(QStringLiteral("B"), QStringLiteral("CARD"), false, QString(), QStringLiteral("CD"));
        Add(QStringLiteral("C"), QStringLiteral("名刺"), false);
    }
    // A paper with an "ExtraInfos" record when maker or purpose is given.
    void Add(const QString& name, const QString& group, bool readOnly, const QString& maker = QString(),
             const QString& purpose = QString()) {
        // Every paper is the shared ten-card test paper under a new name.
        const auto paper = test::TenCardPaper(name);
        paper->SetGroupName(group);
        paper->SetReadOnly(readOnly);
        FPapers.Store(*paper);
        // No record is stored when both maker and purpose are empty.
        if (maker.isEmpty() && purpose.isEmpty()) return;
        TExPaperInfo extra;
        extra.SetPaperName(name);
        extra.SetCompany(maker);
        extra.SetPurpose(purpose);
        FPapers.StoreExtraInfo(TPapersV2::ExtraInfosName(), extra);
    }
    // Closes and reopens the same file, so that what follows reads the catalogue from the file.
    void Reopen() {
        FPapers.Close();
        FPapers.Open(FFile, false);
    }
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < FPapers.Count(); ++i) names << FPapers.Papers(i)->PaperName();
        return names;
    }

    QTemporaryDir FDir;
    QString FFile;
    TPapersV2 FPapers;
};

TEST_F(CatalogueMaintenanceTest, EachCommandChangesTheCatalogueFileAsItSays) {
    const struct {
        const char* Name;
        std::function<void(TPapersV2&)> Run;
        std::function<void(const TPapersV2&)> Check;
    } cases[] = {
        {"all system papers", [](TPapersV2& c) { MakeAllSystemPapers(c); },
         [](const TPapersV2& c) {
             for (int i = 0; i < c.Count(); ++i) EXPECT_TRUE(c.Papers(i)->ReadOnly()) << i;
             // Making the papers read-only leaves group names alone: B keeps "CARD".
             EXPECT_EQ(c.Papers(1)->GroupName(), QStringLiteral("CARD"));
         }},
        {"clear purposes", [](TPapersV2& c) { ClearAllPurposes(c); },
         [](const TPapersV2& c) {
             const auto a = c.FindExPaperInfo(QStringLiteral("A"));
             ASSERT_TRUE(a);
             EXPECT_TRUE(a->Purpose().isEmpty());
             EXPECT_EQ(a->Company(), QStringLiteral("エーワン"));
             // Nothing was left of B's record.
             EXPECT_FALSE(c.FindExPaperInfo(QStringLiteral("B")));
         }},
        // B is named by no line: it follows the named ones.
        {"reorder by lines", [](TPapersV2& c) { ReorderByLines(c, QStringLiteral("C\r\n\n  A \n")); },
         [](const TPapersV2& c) {
             EXPECT_EQ(c.Papers(0)->PaperName(), QStringLiteral("C"));
             EXPECT_EQ(c.Papers(1)->PaperName(), QStringLiteral("A"));
             EXPECT_EQ(c.Papers(2)->PaperName(), QStringLiteral("B"));
             EXPECT_EQ(c.FindExPaperInfo(QStringLiteral("A"))->Company(), QStringLiteral("エーワン"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own file, so no command's changes reach the next case.
        Fresh(QString::fromLatin1(c.Name) + QStringLiteral(".ppr"));
        c.Run(FPapers);
        Reopen();
        c.Check(FPapers);
    }
}

TEST_F(CatalogueMaintenanceTest, AnOrderNamingNoPaperOrOneTwiceMovesNothing) {
    const struct {
        const char* Lines;
        const char* Message;
    } cases[] = {
        {"B\nX\nA", "用紙順を変更できません。「X」という用紙はありません"},
        {"B\nA\nB ", "用紙順を変更できません。「B」が二度書かれています"},
    };
    for (const auto& c : cases) {
        try {
            ReorderByLines(FPapers, QString::fromUtf8(c.Lines));
            // Reaching this line means no exception was thrown.
            ADD_FAILURE() << c.Lines;
        } catch (const EPaperError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
        }
        // A refused order, whether for an unknown name or one given twice ("B " trims to B),
        // leaves the papers as A, B, C.
        EXPECT_EQ(Names(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    }
}

TEST_F(CatalogueMaintenanceTest, OrderListsAreCompletedFromThePapers) {
    // "CARD" is listed as "Card"; B has a record without a maker, C none.
    EXPECT_EQ(GroupListWithPapers(FPapers),
              (QStringList{QStringLiteral("ハガキ"), QStringLiteral("Card"), QStringLiteral("名刺")}));
    // Makers are built the same way, with an empty or missing maker listed once as その他.
    EXPECT_EQ(MakerListWithPapers(FPapers),
              (QStringList{QStringLiteral("ヒサゴ"), QStringLiteral("エーワン"), QStringLiteral("その他")}));
    const QString file = FDir.filePath(QStringLiteral("groups.txt"));
    WriteGroupNames(FPapers, file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file holds the completed group list in CP932, with CR LF after every name, the last one
    // included.
    EXPECT_EQ(written.readAll(), cp932::Encode(QStringLiteral("ハガキ\r\nCard\r\n名刺\r\n")));
    // The catalogue's own lists stay as they were.
    EXPECT_EQ(FPapers.GroupList().size(), 2);
}

TEST_F(CatalogueMaintenanceTest, PapersTakeTheEditedPurposesAndKeepThemWhenRead) {
    // A paper stored with the full list, as an edited paper is.
    Reopen();
    FPapers.Store(*FPapers.Papers(0)->Clone());
    TPurposeList purposes;
    purposes.Assign(&FPapers.PurposeList());
    // CD is removed from a copy of the catalogue's purposes, and the copy then replaces the
    // catalogue's list.
    const int obsolete = purposes.IndexOfID(QStringLiteral("CD"));
    ASSERT_GE(obsolete, 0);
    purposes.Delete(obsolete);
    FPapers.ReplacePurposeList(purposes);
    // After spreading and reopening, no paper lists CD, and each paper has as many purposes as the
    // catalogue.
    SpreadCataloguePurposes(FPapers);
    Reopen();
    EXPECT_EQ(FPapers.PurposeList().IndexOfID(QStringLiteral("CD")), -1);
    for (int i = 0; i < FPapers.Count(); ++i) {
        EXPECT_EQ(FPapers.Papers(i)->PurposeList().IndexOfID(QStringLiteral("CD")), -1) << i;
        EXPECT_EQ(FPapers.Papers(i)->PurposeList().Count(), FPapers.PurposeList().Count()) << i;
    }
}

} // namespace
