/*
 * Exercises two catalogue commands against a fixture catalogue that holds the single paper "51002"
 * and update number 0. The first test checks the update-info dialog. It accepts a number and a
 * time it can parse and writes them back to the catalogue. An unparsable time is refused with one
 * message. The second test scripts the file picker through TScriptedDialogs and runs
 * MergePaperCatalogue once per answer. Each refused file must leave the catalogue exactly as it
 * was. A real update file must bring in its paper, its update number and its company list.
 */
#include "commands/PaperCatalogueCommands.h"

#include "../appframe/FrameFixture.h"
#include "../support/CardClasses.h"
#include "../support/ScriptedDialogs.h"
#include "../support/TestCatalogue.h"
#include "base/DateTime.h"
#include "paper/PaperUpdate.h"
#include "paper/PapersV2.h"
#include "ui/paper/PaperUpdateInfoForm.h"

#include <QLineEdit>
#include <QSpinBox>

namespace vellum::test {
namespace {

class PaperCatalogueCommandsTest : public FrameTest {
protected:
    // The catalogue is reopened at papers.ppr under the test's Path on every run and given one
    // paper, so Count() starts at 1 and UpdateInfo().PPRNo() at 0, which the merge cases rely on.
    void SetUp() override {
        RegisterCardClassesOnce();
        FrameTest::SetUp();
        Catalogue.Open(Path(QStringLiteral("papers.ppr")), false);
        Catalogue.Store(*CardSheet(QStringLiteral("51002"), 2, 5));
    }
    // Closes the catalogue before the base teardown runs.
    void TearDown() override {
        Catalogue.Close();
        FrameTest::TearDown();
    }
    // A catalogue file with one fixed paper and update number 9.
    QString UpdateFile(const QString& name) {
        // The paper is marked read-only before storing, and a one-entry company list is written,
        // so the merge test can see the company list carried over; Close() finishes the file so
        // MergePaperCatalogue can open it.
        const QString file = Path(name);
        TPapersV2 update;
        update.Open(file, false);
        auto paper = CardSheet(QStringLiteral("MT-1"), 1, 1);
        paper->SetReadOnly(true);
        update.Store(*paper);
        TPaperUpdate stamp;
        stamp.SetPPRNo(9);
        update.WriteUpdateInfo(stamp);
        update.SetCompanyList({QStringLiteral("サンワ")});
        update.Close();
        return file;
    }

    TPapersV2 Catalogue;
};

// Each case starts from number 3 and 2025/04/01 12:00:00; full date-times and bare dates are
// taken, while an impossible day such as 2026/02/30 and free text are refused and leave both
// stored values as they were.
TEST_F(PaperCatalogueCommandsTest, TheStampWindowWritesOnlyATimeItCanRead) {
    TPaperUpdate stamp;
    stamp.SetPPRNo(3);
    stamp.SetLastUpdate(EncodeDateTime(2025, 4, 1, 12, 0, 0));
    Catalogue.WriteUpdateInfo(stamp);
    const struct {
        const char* time;
        bool accepted;
        double stored;
    } cases[] = {
        {"2026/12/13 9:30:05", true, EncodeDateTime(2026, 12, 13, 9, 30, 5)},
        {"2026/12/13", true, EncodeDateTime(2026, 12, 13)},
        {"2026/02/30 9:00", false, EncodeDateTime(2025, 4, 1, 12, 0, 0)},
        {"きのう", false, EncodeDateTime(2025, 4, 1, 12, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // Rewriting the stamp each round undoes an earlier accepted case, which would otherwise
        // leave number 4 and a new time for the next case.
        Catalogue.WriteUpdateInfo(stamp);
        Shown.clear();
        TfrmPaperUpdateInfo dialog(Catalogue);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("用紙の更新情報"));
        EXPECT_EQ(dialog.NumberEdit()->value(), 3);
        // The time is shown zero-padded as yyyy/MM/dd hh:mm:ss, even for an exact noon.
        EXPECT_EQ(dialog.TimeEdit()->text(), QStringLiteral("2025/04/01 12:00:00"));
        dialog.NumberEdit()->setValue(4);
        dialog.TimeEdit()->setText(QString::fromUtf8(c.time));
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(Catalogue.UpdateInfo().PPRNo(), c.accepted ? 4 : 3);
        // LastUpdate is a double, so it is compared with a tolerance rather than exactly.
        EXPECT_NEAR(Catalogue.UpdateInfo().LastUpdate(), c.stored, 1e-9);
        // An accepted case shows nothing; a refused one shows exactly one message whose first line
        // ends in CRLF and which repeats the text that was typed.
        ASSERT_EQ(Shown.size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_TRUE(Shown[0].Text.startsWith(QStringLiteral("日付・時間の指定が正しくありません\r\n")));
            EXPECT_TRUE(Shown[0].Text.contains(QString::fromUtf8(c.time)));
        }
    }
}

TEST_F(PaperCatalogueCommandsTest, MergeRefusesFilesThatCannotBeAnUpdate) {
    const QString good = UpdateFile(QStringLiteral("update.ppr"));
    const QString empty = Path(QStringLiteral("empty.ppr"));
    {
        TPapersV2 none;
        none.Open(empty, false);
        none.Close();
    }
    const QString junk = Path(QStringLiteral("junk.ppr"));
    WriteFile(junk, "not a catalogue");
    // The installed file is passed upper-cased below, and it must still be recognised as the
    // current file, so the path comparison does not depend on letter case.
    const QString system = Expand(QStringLiteral("$(SystemPaperInfo)"));
    const struct {
        const char* what;
        QString file;
        bool accepted;
        QString message;
    } cases[] = {
        {"cancelled", good, false, {}},
        {"the installed file", system.toUpper(), true, QStringLiteral("このファイルは、現在の保存先です")},
        {"the open catalogue's file", Catalogue.FileName(), true,
         QStringLiteral("このファイルは、現在の保存先です")},
        {"missing", Path(QStringLiteral("gone.ppr")), true, QStringLiteral("が見つかりません")},
        {"no papers", empty, true, QStringLiteral("には用紙がありません")},
        {"not a compound file", junk, true, QStringLiteral("をマージできませんでした")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shown.clear();
        TScriptedDialogs dialogs;
        dialogs.Answers.push_back({c.accepted, c.file});
        // Every refusal returns false after exactly one picker call with this title and filter,
        // and the catalogue keeps its one paper and update number 0.
        EXPECT_FALSE(MergePaperCatalogue(Catalogue, dialogs));
        ASSERT_EQ(dialogs.Asked.size(), 1u);
        EXPECT_EQ(dialogs.Asked[0].Title, QStringLiteral("用紙情報ファイルの選択"));
        EXPECT_EQ(dialogs.Asked[0].Filter, QStringLiteral("ppr(*.ppr)|*.ppr|All Files|*.*"));
        EXPECT_EQ(Catalogue.Count(), 1);
        EXPECT_EQ(Catalogue.UpdateInfo().PPRNo(), 0);
        ASSERT_EQ(Shown.size(), c.message.isEmpty() ? 0u : 1u);
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(Shown[0].Text.contains(c.message)) << Shown[0].Text.toStdString();
            EXPECT_TRUE(Shown[0].Text.contains(c.file)) << Shown[0].Text.toStdString();
        }
    }

    // Only a real update file merges. The call returns true and shows no message, and MT-1 is
    // added. Update number 9 and the update's company list replace the catalogue's own.
    Shown.clear();
    TScriptedDialogs dialogs;
    dialogs.Answers.push_back({true, good});
    EXPECT_TRUE(MergePaperCatalogue(Catalogue, dialogs));
    EXPECT_TRUE(Shown.empty());
    EXPECT_GE(Catalogue.IndexOfName(QStringLiteral("MT-1")), 0);
    EXPECT_EQ(Catalogue.UpdateInfo().PPRNo(), 9);
    EXPECT_EQ(Catalogue.CompanyList(), QStringList{QStringLiteral("サンワ")});
}

} // namespace
} // namespace vellum::test
