/*
 * Tests the print-paper dialog TfrmPrintPaper: how the remembered choices in
 * TPrintMemory::Current() seed it, the sheet count it shows, and what accept() leaves behind. The
 * constructor reads the shared memory and accept() writes the job back to it, so SetUp and
 * TearDown reset it around every test. Each form is built on a ten-face card sheet fixture, and
 * the messages the form displays are checked through Shown.
 */
#include "ui/print/PrintPaperForm.h"

#include "../appframe/FrameFixture.h"
#include "../support/TestCatalogue.h"
#include "ui/paper/PaperPicker.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace vellum::test {
namespace {

class PrintPaperFormTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // TPrintMemory::Current() is one object shared by every form, so a choice left over from
        // another test would change what the constructor starts from.
        TPrintMemory::Current() = TPrintMemory();
    }
    void TearDown() override {
        TPrintMemory::Current() = TPrintMemory();
        FrameTest::TearDown();
    }

    // Matches the caption exactly and returns the first such child, or nullptr; callers
    // dereference the result directly, so each caption they pass must exist.
    static QAbstractButton* Button(QWidget& form, const QString& text) {
        for (QAbstractButton* b : form.findChildren<QAbstractButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }

    // A 2 by 5 layout gives ten positions, which is why the Selection vector checked below has ten
    // entries.
    std::unique_ptr<TMatrixPaperInfo> Paper = CardSheet(QStringLiteral("名刺10面"), 2, 5);
};

// Profiles 1 to 3 with 4 labels each make 12 labels; on ten faces per sheet that needs 2 sheets.
TEST_F(PrintPaperFormTest, TheSheetCountFollowsTheMergeChoicesAndIsZeroWithoutCountedCards) {
    TPrintMemory& memory = TPrintMemory::Current();
    memory.FixedProfile = false;
    memory.PerSheet = false;
    memory.LabelsPerProfile = 4;
    memory.FirstProfile = 1;
    memory.LastProfile = 3;
    {
        TfrmPrintPaper form(*Paper, false, 3, 0, {}, QString());
        EXPECT_EQ(form.SheetCountText(), QStringLiteral("必要な用紙数：2枚"));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("ラベルシートの印刷"));
    }
    // Count only the chosen cards, and none is chosen: no sheet, no division by zero.
    memory.AllFaces = false;
    memory.CountSelectedOnly = true;
    TfrmPrintPaper form(*Paper, false, 3, 0, {}, QString());
    EXPECT_EQ(form.SheetCountText(), QStringLiteral("必要な用紙数：0枚"));
    // With nothing to print, accept() shows a single prompt and the dialog stays rejected instead
    // of starting a job.
    form.accept();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, QStringLiteral("印刷するラベルを指定してください"));
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// Each row gives the remembered merge flag, the number of selected profiles passed to the form,
// and the range and selected-only flag the form must report.
TEST_F(PrintPaperFormTest, AMergeRangeStartsWithEveryProfileUntilAMergeSetsOne) {
    const struct {
        bool Merged;
        int Selected, First, Last;
        bool SelectedOnly;
    } cases[] = {
        {false, 0, 1, 7, false},
        {false, 2, 1, 2, true},
        {true, 0, 2, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Selected);
        TPrintMemory& memory = TPrintMemory::Current();
        // Reset for each case so the previous iteration's choices do not carry over.
        memory = TPrintMemory();
        memory.LastMerged = c.Merged;
        memory.FirstProfile = 2;
        memory.LastProfile = 3;
        TfrmPrintPaper form(*Paper, false, 7, c.Selected, {}, QString());
        const TPrintMemory choices = form.Choices();
        EXPECT_EQ(choices.FirstProfile, c.First);
        EXPECT_EQ(choices.LastProfile, c.Last);
        EXPECT_EQ(choices.SelectedProfilesOnly, c.SelectedOnly);
    }
}

TEST_F(PrintPaperFormTest, ChoosingCardsSelectsTheFirstAndTheBackKeepsMirroredNumbers) {
    // Passing true makes the form start on the PDF printer.
    TfrmPrintPaper form(*Paper, true, 0, 0, {}, QString());
    EXPECT_EQ(form.Printer(), kPdfPrinterName);
    TPaperPicker* picker = &form.Picker();
    EXPECT_FALSE(picker->isEnabled());
    // The picker stays disabled until the specified-labels option is chosen, and choosing it
    // preselects position 0.
    Button(form, QStringLiteral("指定ラベル"))->click();
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_TRUE(picker->IsSelected(0));
    // Position 0 on the back prints card 1.
    const TPrintMemory choices = form.Choices();
    EXPECT_EQ(choices.Selection, (std::vector<uint8_t>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));

    // The cross-mark option is usable only once cut-line printing is switched on.
    QAbstractButton* cross = Button(form, QStringLiteral("トンボ(十字)"));
    EXPECT_FALSE(cross->isEnabled());
    Button(form, QStringLiteral("切り取り線を印刷"))->click();
    EXPECT_TRUE(cross->isEnabled());
    cross->click();
    form.accept();
    EXPECT_TRUE(Shown.empty()); // the PDF printer needs no paper confirmation
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Job(10, 0) is built from what accept() stored, so it reflects the cross marks and the single
    // selected card.
    const TPrintSpec job = TPrintMemory::Current().Job(10, 0);
    EXPECT_EQ(job.CutLineKind, TCutLineKind::clkCrossMarks);
    EXPECT_EQ(job.PageCount, 1);
    EXPECT_TRUE(job.IsSelected(1));
}

} // namespace
} // namespace vellum::test
