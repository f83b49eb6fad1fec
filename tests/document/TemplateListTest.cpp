/*
 * Checks template lookup: WriteDocument saves label documents whose sheets share one 2 x 2 matrix
 * paper and whose listed cards get one shape each, Found renders a TTemplateList as
 * "file:sheet:card" strings, and the tests run Fill over the fixture folder for a purpose and card
 * rect. Orientation classes, face matching, LoadTemplate of one card and the CP932 Template.dat
 * index are checked too.
 */
#include "document/TemplateList.h"

#include "DocumentFixture.h"

#include "base/Cp932.h"
#include "paper/MatrixPaperInfo.h"

#include <QDir>
#include <QFile>

namespace vellum::test {
namespace {

class TemplateListTest : public DocumentTest {
protected:
    // A document whose sheets have papers of faces width x height in a
    // 2 x 2 grid with the purpose, and shapes on the cards given per sheet.
    void WriteDocument(const QString& name, int32_t width, int32_t height, const QString& purpose,
                       const std::vector<std::vector<int>>& cardsPerSheet) {
        TLabelData d;
        TMatrixPaperInfo paper;
        paper.SetPortraitSize(2100, 2970);
        paper.FaceWidth = width;
        paper.FaceHeight = height;
        paper.FaceCountX = 2;
        paper.FaceCountY = 2;
        paper.Face.Purpose = purpose;
        paper.SetPaperName(QStringLiteral("テンプレート用紙"));
        for (size_t s = 0; s < cardsPerSheet.size(); ++s) {
            d.SwitchSheet(int(s));
            d.SetPaper(&paper);
            d.SetSeparatelyDesign(true);
            for (int card : cardsPerSheet[s]) {
                TOwnedDOList shapes;
                // The shape's left is 10 plus the card number, so LoadTemplate of card 1 yields a
                // left of 11.
                AddShapes(shapes, {10 + card});
                d.SaveCard(card, shapes);
            }
        }
        // An emptied card counts for nothing.
        d.SwitchSheet(0);
        // Card 3 of sheet 0 is saved empty, so listings hold only cards 0 and 2 of that sheet.
        d.SaveCard(3, TOwnedDOList());
        d.Save(PathOf(name));
    }
    // Only the file name is kept, so cards.xv4, sheet 1, card 1 reads "cards.xv4:1:1" whatever the
    // folder is.
    static QStringList Found(const TTemplateList& list) {
        QStringList found;
        for (const TTemplateInfo& t : list.Items())
            found << QStringLiteral("%1:%2:%3%4")
                         .arg(QFileInfo(t.FileName).fileName())
                         .arg(t.Sheet)
                         .arg(t.Card)
                         .arg(t.Blank ? QStringLiteral(" blank") : QString());
        return found;
    }
};

TEST_F(TemplateListTest, OrientationClassesAndFaceMatch) {
    const struct {
        TRect Rect;
        int Class;
    } classes[] = {
        {{0, 0, 1000, 1099}, 0}, {{0, 0, 1000, 1000}, 0}, {{0, 0, 1100, 1000}, 1}, {{0, 0, 910, 550}, 1},
        {{0, 0, 550, 910}, 2},   {{0, 0, 1000, 1112}, 2}, {{0, 0, 500, 0}, 1},     {{0, 0, 0, 0}, 2},
    };
    // Per the table, a rect 1000 wide is class 0 up to 1099 high and class 2 at 1112; wider than
    // high is class 1, and 500 x 0 and 0 x 0 give classes 1 and 2.
    for (const auto& c : classes)
        EXPECT_EQ(OrientationClass(c.Rect), c.Class) << c.Rect.Width() << 'x' << c.Rect.Height();

    const TRect square{0, 0, 1000, 1099}, card{0, 0, 910, 550};
    EXPECT_TRUE(FaceMatches(QStringLiteral("Meishi"), square, QStringLiteral("Meishi"), {0, 0, 950, 1000}));
    EXPECT_FALSE(FaceMatches(QStringLiteral("Meishi"), square, QStringLiteral("Meishi"), card));
    EXPECT_FALSE(FaceMatches(QStringLiteral("Meishi"), card, QStringLiteral("CD"), card));
    // A "*" purpose matches CD for two class 1 rects; an empty purpose with the empty rect, which
    // is class 2, matches a 500 x 800 face, also class 2.
    EXPECT_TRUE(FaceMatches(QStringLiteral("*"), card, QStringLiteral("CD"), {0, 0, 800, 500}));
    EXPECT_TRUE(FaceMatches(QString(), TRect{}, QStringLiteral("CD"), {0, 0, 500, 800}));
}

TEST_F(TemplateListTest, EveryNonEmptyCardOfAMatchingFaceIsACandidate) {
    // Three non-empty cards on two sheets, and a square-card document.
    WriteDocument(QStringLiteral("cards.xv4"), 910, 550, QStringLiteral("Meishi"), {{0, 2}, {1}});
    WriteDocument(QStringLiteral("square.xvt"), 1000, 1099, QStringLiteral("Meishi"), {{1}});
    // Not a document at all, and a first-version file that is never opened.
    QFile(PathOf(QStringLiteral("broken.xv4"))).open(QIODevice::WriteOnly);
    QFile old(PathOf(QStringLiteral("old.XVB")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    TTemplateList list;
    // Only cards.xv4 has class 1 Meishi faces; its non-empty cards come in sheet then card order.
    list.Fill(Dir.path(), QStringLiteral("Meishi"), {0, 0, 910, 550});
    EXPECT_EQ(Found(list), (QStringList{QStringLiteral("cards.xv4:0:0"), QStringLiteral("cards.xv4:0:2"),
                                        QStringLiteral("cards.xv4:1:1")}));
    // A square card takes only square templates.
    list.Fill(Dir.path(), QStringLiteral("Meishi"), {0, 0, 1000, 1099});
    EXPECT_EQ(Found(list), QStringList{QStringLiteral("square.xvt:0:1")});
    list.Fill(Dir.path(), QStringLiteral("CD"), {0, 0, 910, 550});
    EXPECT_TRUE(list.Items().empty());
    // Any purpose: files without a candidate stand for themselves.
    list.Fill(Dir.path(), QStringLiteral("*"), {0, 0, 550, 910});
    EXPECT_EQ(Found(list),
              (QStringList{QStringLiteral("broken.xv4:0:0 blank"), QStringLiteral("cards.xv4:0:0 blank"),
                           QStringLiteral("square.xvt:0:0 blank"), QStringLiteral("old.XVB:0:0")}));

    TOwnedDOList objects;
    TRect card;
    LoadTemplate({PathOf(QStringLiteral("cards.xv4")), 1, 1, false}, objects, card);
    EXPECT_EQ(Lefts(objects), std::vector<int>{11});
    EXPECT_EQ(card.Left, 0);
    EXPECT_EQ(card.Top, 0);
    EXPECT_EQ(card.Width(), 910);
    EXPECT_EQ(card.Height(), 550);
    // The document has two sheets of four cards, so 5 in the second field is out of range and
    // reading throws EReadError.
    EXPECT_THROW(LoadTemplate({PathOf(QStringLiteral("cards.xv4")), 5, 0, false}, objects, card), EReadError);
}

TEST_F(TemplateListTest, IndexListsGenresAndFoldersOfTheEntriesThatPairUp) {
    QFile file(PathOf(QStringLiteral("Template.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four names, three folders: the last name has no folder.
    file.write(cp932::Encode(
        QStringLiteral("[CD]\r\nName=x|H\r\nDir=x\r\n"
                       "[Meishi]\r\nName=和風/花|H,和風/月|H,洋風|V,和風/雪|V\r\nDir=a,b\\c,d\r\n")));
    file.close();
    // Name and Dir pair up by position, so the fourth Meishi name, lacking a folder, is dropped
    // and three entries remain.
    TTemplateIndex index;
    ASSERT_TRUE(index.Load(file.fileName()));
    // Lookup ignores case; a purpose with no section returns false.
    EXPECT_FALSE(index.SelectPurpose(QStringLiteral("Label")));
    ASSERT_TRUE(index.SelectPurpose(QStringLiteral("meishi")));
    EXPECT_EQ(index.Entries().size(), 3u);
    // Genres(true) takes the |H entries and Genres(false) the |V ones.
    EXPECT_EQ(index.Genres(true), QStringList{QStringLiteral("和風")});
    EXPECT_EQ(index.SubGenres(QStringLiteral("和風"), true),
              (QStringList{QStringLiteral("花"), QStringLiteral("月")}));
    EXPECT_EQ(index.Genres(false), QStringList{QStringLiteral("洋風")});
    EXPECT_TRUE(index.SubGenres(QStringLiteral("洋風"), false).isEmpty());
    // Folders are joined to the index file's folder, with b\c becoming b/c; the dropped 和風/雪 entry
    // has no folder.
    EXPECT_EQ(index.Folder(QStringLiteral("和風"), QStringLiteral("月"), true),
              Dir.path() + QStringLiteral("/b/c"));
    EXPECT_EQ(index.Folder(QStringLiteral("洋風"), QString(), false), Dir.path() + QStringLiteral("/d"));
    EXPECT_TRUE(index.Folder(QStringLiteral("和風"), QStringLiteral("雪"), false).isEmpty());
    EXPECT_FALSE(index.Load(PathOf(QStringLiteral("none.dat"))));
}

} // namespace
} // namespace vellum::test
