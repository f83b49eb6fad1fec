// The catalogue the build generates from data/papers.txt.
#include "paper/ExMeishiInfo.h"
#include "paper/ExPaperInfo.h"
#include "paper/PapersV2.h"

#include "paper/FreePaperInfo.h"
#include "paper/PaperClasses.h"

#include "base/ClassRegistry.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace vellum;

// Runs only when the build defines VELLUM_SHIPPED_CATALOGUE as the generated catalogue's path;
// otherwise the test is skipped, not failed.
TEST(ShippedCatalogue, EveryPaperIsSoundReadOnlyAndForCards) {
#ifndef VELLUM_SHIPPED_CATALOGUE
    GTEST_SKIP() << "built without data/";
#else
    const QString file = QString::fromUtf8(VELLUM_SHIPPED_CATALOGUE);
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    // The registry is emptied before registering and again at the end, so paper classes registered
    // here do not carry over into other tests in the same process.
    ClearClassRegistry();
    RegisterPaperClasses();
    TPapersV2 papers;
    papers.Open(file, true);
    ASSERT_GE(papers.Count(), 8);
    // The chooser lists the papers by maker, the catalogue's makers first.
    EXPECT_EQ(papers.CompanyList(), (QStringList{QStringLiteral("Quillwork"), QStringLiteral("汎用")}));
    int freePapers = 0;
    for (int i = 0; i < papers.Count(); ++i) {
        const TPaperInfo& p = *papers.Papers(i);
        SCOPED_TRACE(p.PaperName().toStdString());
        // Stream names are serial from 1, so paper 0 must be stored under SerialName(1), paper 1
        // under SerialName(2), and so on.
        EXPECT_EQ(papers.StreamName(i), TPapers::SerialName(uint32_t(i + 1)));
        EXPECT_TRUE(p.ReadOnly());
        EXPECT_FALSE(p.Landscape());
        EXPECT_EQ(p.GroupName(), QStringLiteral("名刺"));
        EXPECT_GT(p.FaceCount(), 0);
        EXPECT_EQ(p.FirstFaceOutside(), -1);
        EXPECT_EQ(p.FirstOverlappingFace(), -1);
        for (int f = 0; f < p.FaceCount(); ++f) EXPECT_EQ(p.FacePurposeName(f), QStringLiteral("Meishi"));
        const int meishi = p.PurposeList().IndexOfID(QStringLiteral("Meishi"));
        ASSERT_GE(meishi, 0);
        EXPECT_EQ(p.PurposeList().Item(meishi)->DisplayName, QStringLiteral("名刺"));
        // InheritsFrom gives a bool that adds as 0 or 1, so this counts papers whose class derives
        // from TFreePaperInfo; exactly one is expected.
        freePapers += p.InheritsFrom(TFreePaperInfo::StaticClass());
        // Both extra records are looked up by paper name, and the maker in each must be one of
        // those in CompanyList.
        const std::unique_ptr<TExPaperInfo> extra = papers.FindExPaperInfo(p.PaperName());
        ASSERT_TRUE(extra);
        EXPECT_TRUE(papers.CompanyList().contains(extra->Company()));
        const std::unique_ptr<TExMeishiInfo> card = papers.FindMeishiInfo(p.PaperName());
        ASSERT_TRUE(card);
        EXPECT_FALSE(card->PaperMemo().isEmpty());
    }
    EXPECT_EQ(freePapers, 1);
    QStringList groups;
    papers.GetGroupNames(groups);
    EXPECT_EQ(groups, QStringList{QStringLiteral("名刺")});
    const int meishi = papers.PurposeList().IndexOfID(QStringLiteral("Meishi"));
    ASSERT_GE(meishi, 0);
    EXPECT_EQ(papers.PurposeList().Item(meishi)->DisplayName, QStringLiteral("名刺"));
    // The first paper is the plain 2 x 5 sheet of 91 x 55 mm.
    EXPECT_EQ(papers.Papers(0)->FacePlacedRect(3), (TRect{1050, 660, 1960, 1210}));
    papers.Close();
    ClearClassRegistry();
#endif
}
