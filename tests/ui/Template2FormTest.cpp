/*
 * Checks TfrmTemplate2, whose pages offer a template library and the user's own documents as card
 * designs. The test writes a document into a folder and routes the documents page's ChooseFolder
 * hook to it. It then opens the dialog for a landscape 910 x 550 card and expects thumbnails of
 * the two designed cards, OK enabled only once one is chosen, and Chosen naming the picked card. A
 * second dialog, opened for a portrait card, takes the folder from history.
 */
#include "galleries/Template2Form.h"

#include "../appframe/FrameFixture.h"
#include "../support/CardClasses.h"
#include "../support/TestCatalogue.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "galleries/LabelDataBrowser.h"
#include "galleries/TemplateBrowser.h"
#include "galleries/TemplateThumbs.h"
#include "objects/LORect.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace vellum::test {
namespace {

class Template2FormTest : public FrameTest {
protected:
    // Card classes are registered before the fixture sets up, since the document written later
    // stores card objects.
    void SetUp() override {
        RegisterCardClassesOnce();
        FrameTest::SetUp();
    }
    // A document with objects on cards 0 and 3 of a 2 x 5 sheet of 910 x 550 cards.
    void WriteDocument(const QString& fileName) {
        TLabelData d;
        d.SetPaper(CardSheet(QStringLiteral("名刺10面"), 2, 5).get());
        d.SetSeparatelyDesign(true);
        // Only cards 0 and 3 get a rectangle, so a matching card sees exactly two thumbnails, with
        // row 1 standing for card 3.
        for (int card : {0, 3}) {
            TOwnedDOList objects;
            objects.Give(std::make_unique<TLORect>()).SetRect({10, 10, 300, 200});
            d.SaveCard(card, objects);
        }
        d.Save(fileName);
    }
};

TEST_F(Template2FormTest, OwnDocumentsOfTheCardsOrientationAreOfferedAndOkTakesTheChosenOne) {
    const QString folder = Path(QStringLiteral("docs"));
    // A non-document file in the folder must not appear among the thumbnails, which stay at 2.
    WriteFile(folder + QStringLiteral("/readme.txt"));
    WriteDocument(folder + QStringLiteral("/cards.xv4"));
    TfrmTemplate2 dialog;
    dialog.Documents().ChooseFolder = [&](const QString&) { return folder; };
    dialog.Open(QStringLiteral("Meishi"), {0, 0, 910, 550});
    // No library in the test's data folders: the page says so.
    EXPECT_FALSE(dialog.Library().IndexFound());
    EXPECT_TRUE(dialog.Library()
                    .findChild<QLabel*>(QStringLiteral("lblMissing"))
                    ->text()
                    .startsWith(QStringLiteral("テンプレート集が見つかりません。")));
    dialog.Pages().setCurrentWidget(&dialog.Documents());
    dialog.Documents().findChild<QPushButton*>(QStringLiteral("btnBrowse"))->click();
    EXPECT_EQ(dialog.Documents().Folder(), folder);
    TTemplateThumbs& thumbs = dialog.Documents().Thumbs();
    ASSERT_EQ(thumbs.count(), 2);
    QPushButton* ok = dialog.findChild<QPushButton*>();
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text().contains(QStringLiteral("OK"))) ok = b;
    // Nothing is chosen yet, so OK stays disabled until a thumbnail row becomes current.
    EXPECT_FALSE(ok->isEnabled());
    thumbs.setCurrentRow(1);
    EXPECT_TRUE(ok->isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Chosen().Card, 3);

    // A portrait card is offered none of these landscape cards: the document stands for itself, blank.
    TfrmTemplate2 portrait;
    portrait.Open(QStringLiteral("Meishi"), {0, 0, 550, 910});
    EXPECT_EQ(portrait.Documents().Folder(), folder); // the newest of the history
    // The landscape cards do not fit the portrait size, so the list holds a single entry marked
    // Blank.
    ASSERT_EQ(portrait.Documents().Thumbs().List().Count(), 1);
    EXPECT_TRUE(portrait.Documents().Thumbs().List().Items()[0].Blank);
}

} // namespace
} // namespace vellum::test
