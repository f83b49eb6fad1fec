/*
 * Tests TfrmProduct, the profile editor dialog, against a real TProfileDB2 file that SetUp opens
 * in the test directory and TearDown closes. The form shows the profiles in a grid with one edit
 * box per field spread over tabs; typed values are written to the database when the current row
 * changes or the window closes, and Stored reads them back from a record header. The hooks
 * RunSortDialog, RunFindDialog and RunSelectFace hand each sub-dialog to the test instead of
 * running it modally, and TScriptedDialogs answers the file dialogs in the order its Answers were
 * pushed. Message boxes are checked through Shown and answered through Answers.
 */
#include "ui/profile/ProductForm.h"

#include "../appframe/FrameFixture.h"
#include "../support/CardClasses.h"
#include "../support/ScriptedDialogs.h"
#include "base/Numerics.h"
#include "commands/ProfileGridModel.h"
#include "commands/ProfileManager.h"
#include "core/DODesigner.h"
#include "imaging/DIB.h"
#include "imaging/PictureEx.h"
#include "imaging/SafetyBitmap.h"
#include "objects/PlainDefaults.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"
#include "ui/profile/ProfileFindForm.h"
#include "ui/profile/ProfileSortForm.h"
#include "ui/profile/SelectFaceForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace vellum::test {
namespace {

// Typing as an input method delivers it: one key event carrying the text.
void Type(QLineEdit& edit, const QString& text) {
    // Key_unknown with text set makes the line edit insert the whole string at once, the way an
    // input method commits it; sendEvent delivers it before returning.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&edit, &press);
}

class ProductFormTest : public FrameTest {
protected:
    void SetUp() override {
        // Registered before the frame is set up so the card classes exist when anything built in
        // SetUp needs them.
        RegisterCardClassesOnce();
        FrameTest::SetUp();
        DB.SetFileName(Path(QStringLiteral("profiles.mdp")));
        DB.Open();
    }
    void TearDown() override {
        DB.Close();
        FrameTest::TearDown();
    }
    void AddNamed(const QStringList& names) {
        for (const QString& name : names) {
            TProfileInfo2 p;
            // Cleared first so every field other than field 1 starts empty.
            p.Clear();
            p.SetValue(1, name);
            DB.Add(p);
        }
    }
    QString Stored(int position, int field) {
        TProfileInfo2 p;
        DB.ReadHeader(position, p);
        return p.GetValue(field);
    }
    // Writes a 24-bit bitmap of the given width and 4 rows, named by its width so that width can
    // be checked after the picture is stored.
    QString WriteBitmap(int width) {
        TDIB dib(width, 4, 24);
        TBitmap bitmap;
        bitmap.SetDIB(dib);
        const QString name = Path(QStringLiteral("face%1.bmp").arg(width));
        bitmap.SaveToFile(name);
        return name;
    }

    TProfileDB2 DB;
    TScriptedDialogs Dialogs;
};

TEST_F(ProductFormTest, ShowsTheWantedProfileOnSixTabsWithEveryCommand) {
    AddNamed({QStringLiteral("一"), QStringLiteral("二")});
    TProfileInfo2 second;
    // Position 1 is the second profile; passing its GUID makes the grid start on row 1.
    DB.ReadHeader(1, second);
    TfrmProduct form(DB, second.Guid(), &Dialogs);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("プロフィール情報の登録"));
    EXPECT_EQ(form.Grid().currentIndex().row(), 1);
    EXPECT_EQ(form.FieldEdit(1).text(), QStringLiteral("二"));
    ASSERT_EQ(form.Tabs().count(), 6);
    QStringList tabs;
    for (int i = 0; i < form.Tabs().count(); ++i) tabs << form.Tabs().tabText(i);
    EXPECT_EQ(tabs,
              (QStringList{"基本情報", "個人情報", "個人(英語)", "会社情報", "会社(英語)", "自由項目"}));
    // Every field from 1 on has its box on the tab of its group.
    for (int field = 1; field < kProfileFieldCount; ++field) {
        // Fields 1-4 sit on tab 0, 5-13 on tab 1, 14-22 on tab 2, 23-36 on tab 3, 37-50 on tab 4
        // and 51 onwards on tab 5; field 23, for example, is on tab 3.
        const int tab = field < 5 ? 0 : field < 14 ? 1 : field < 23 ? 2 : field < 37 ? 3 : field < 51 ? 4 : 5;
        EXPECT_TRUE(form.Tabs().widget(tab)->isAncestorOf(&form.FieldEdit(field))) << field;
    }
    for (const char* caption : {"ソート", "上へ", "下へ", "複写", "追加", "削除", "全選択", "全解除", "検索",
                                "置換", "選択する", "閉じる"})
        EXPECT_NE(form.Button(QString::fromUtf8(caption)), nullptr) << caption;
    EXPECT_EQ(form.PictureLabel(TProfilePicture::Face).text(), QStringLiteral("イメージなし"));
    // Column 0 of the grid holds the merge mark.
    EXPECT_EQ(form.Model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("差込"));
}

TEST_F(ProductFormTest, TypedValuesAreWrittenWhenTheRowChangesAndWhenTheWindowCloses) {
    AddNamed({QStringLiteral("一"), QStringLiteral("二")});
    // An empty GUID starts the form on row 0.
    TfrmProduct form(DB, TGUID{}, &Dialogs);
    Type(form.FieldEdit(23), QStringLiteral("ベラム"));
    // Moving to row 1 writes the typed field 23 into record 0 and then loads row 1, which leaves
    // that box empty.
    form.Grid().setCurrentIndex(form.Model().index(1, 3));
    EXPECT_EQ(Stored(0, 23), QStringLiteral("ベラム"));
    EXPECT_EQ(form.FieldEdit(1).text(), QStringLiteral("二"));
    EXPECT_EQ(form.FieldEdit(23).text(), QString());
    // The grid's column number equals the field number, so column 23 shows field 23 of the stored
    // record.
    EXPECT_EQ(form.Model().data(form.Model().index(0, 23)).toString(), QStringLiteral("ベラム"));

    // The merge box writes at once; closing with "閉じる" keeps what was typed.
    form.MergeBox().click();
    // The merge box writes its mark into the current record (row 1) without waiting for a row
    // change.
    EXPECT_EQ(Stored(1, kMergeMarkField), QStringLiteral("○"));
    Type(form.FieldEdit(51), QStringLiteral("自由"));
    form.Button(QStringLiteral("閉じる"))->click();
    // Closing with this button rejects the dialog, yet field 51 of row 1 is still saved.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(Stored(1, 51), QStringLiteral("自由"));

    TfrmProduct again(DB, TGUID{}, &Dialogs);
    // The second form shares the same database, so it opens on the values saved above.
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Accepted) << "Escape acts as 選択する";
}

TEST_F(ProductFormTest, DialogsCarryTheRememberedChoicesToTheCommands) {
    AddNamed({QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")});
    TfrmProduct form(DB, TGUID{}, &Dialogs);
    form.RunSortDialog = [](TfrmProfileSort& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("プロフィール情報の並べかえ"));
        EXPECT_EQ(dialog.KeyBox().count(), kProfileFieldCount);
        // Key index 1 is field 1; a descending sort of B, A, C gives C, B, A.
        dialog.KeyBox().setCurrentIndex(1);
        dialog.DescendingButton().setChecked(true);
        return true;
    };
    form.Button(QStringLiteral("ソート"))->click();
    // The sort result shows in the grid, and the choices stay in TProfileManager::LastSort for the
    // next run.
    EXPECT_EQ(form.Model().data(form.Model().index(0, 1)).toString(), QStringLiteral("C"));
    EXPECT_TRUE(TProfileManager::LastSort.Descending);

    form.RunFindDialog = [](TfrmProfileFind& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("プロフィール情報の検索"));
        EXPECT_EQ(dialog.KeyBox().itemText(0), QStringLiteral("全項目から検索"));
        // The find dialog lists one more key than the replace dialog: its first entry searches
        // every field.
        EXPECT_EQ(dialog.KeyBox().count(), 56);
        dialog.KeyBox().setCurrentIndex(1);
        dialog.TextBox().setText(QStringLiteral("A"));
        return true;
    };
    form.Button(QStringLiteral("検索"))->click();
    // After the descending sort A is on row 2, where the search moves the current row.
    EXPECT_EQ(form.Grid().currentIndex().row(), 2);
    // The stored key is 0 although combo row 1 was picked, so the remembered key is not the combo
    // row itself.
    EXPECT_EQ(TProfileManager::LastSearch.Key, 0);

    form.RunFindDialog = [](TfrmProfileFind& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("プロフィール情報の置換"));
        EXPECT_EQ(dialog.KeyBox().count(), 55);
        // In replace mode the dialog has no up button.
        EXPECT_EQ(dialog.UpButton(), nullptr);
        dialog.KeyBox().setCurrentIndex(0);
        dialog.TextBox().setText(QStringLiteral("A"));
        dialog.ReplacementBox()->setText(QStringLiteral("Z"));
        return true;
    };
    form.Button(QStringLiteral("置換"))->click();
    // One profile contains A in field 1, so one replacement is reported, and the current row's
    // edit box shows the new value.
    EXPECT_EQ(Shown.back().Text, QStringLiteral("1件を置換しました"));
    EXPECT_EQ(form.FieldEdit(1).text(), QStringLiteral("Z"));
}

TEST_F(ProductFormTest, APictureChosenFromAFileIsStoredAndARowDropAsksFirst) {
    AddNamed({QStringLiteral("一"), QString(), QString()});
    TfrmProduct form(DB, TGUID{}, &Dialogs);
    const QString bmp = WriteBitmap(6);
    // The scripted file dialog answers the picture dialog's request with the bitmap written above.
    Dialogs.Answers.push_back({true, bmp, 1});
    form.RunSelectFace = [](TfrmSelectFace& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("顔イメージの選択"));
        EXPECT_EQ(dialog.LogoButton(), nullptr);
        EXPECT_FALSE(dialog.ScannerButton().isEnabled());
        EXPECT_TRUE(dialog.ChooseFile());
        // Once a picture is loaded the placeholder text is cleared.
        EXPECT_TRUE(dialog.PictureLabel().text().isEmpty());
        return true;
    };
    form.SelectPicture(TProfilePicture::Face);
    // The file dialog was asked with the face dialog's own filter.
    EXPECT_EQ(Dialogs.Asked.back().Filter, TfrmSelectFace::Filter());
    TProfileInfo2 p;
    DB.Read(0, p);
    // The face picture was stored in record 0 at its full width of 6 pixels.
    EXPECT_EQ(p.Face().Width(), 6);
    EXPECT_TRUE(form.PictureLabel(TProfilePicture::Face).text().isEmpty());

    // An unreadable file is refused with a message that names it.
    const QString bad = Path(QStringLiteral("bad.bmp"));
    WriteFile(bad, "not a picture");
    TfrmSelectFace mark(TProfilePicture::Mark, p.Mark(), &Dialogs);
    EXPECT_EQ(mark.windowTitle(), QStringLiteral("マークイメージの選択"));
    ASSERT_NE(mark.LogoButton(), nullptr);
    // A file that is not a picture is refused, its name appears in the message and the picture
    // stays empty.
    EXPECT_FALSE(mark.LoadFile(bad));
    EXPECT_TRUE(Shown.back().Text.contains(QStringLiteral("bad.bmp"))) << Shown.back().Text.toStdString();
    EXPECT_TRUE(mark.Picture().Empty());
    // "ロゴ作成": a designed logo drawn at 180 pixels per inch; nothing when no editor designs it.
    EXPECT_TRUE(mark.LogoButton()->isEnabled());
    // Fails while no designer is registered; registering the plain designer makes the logo
    // possible.
    EXPECT_FALSE(mark.MakeLogo(180));
    const auto plain = std::make_shared<TPlainDefaultsDesigner>();
    DODesigners().Register(plain);
    EXPECT_TRUE(mark.MakeLogo(180));
    // Unregistered at once so later tests do not find the designer.
    DODesigners().Unregister(plain.get());
    // MulDiv(400, 180, 254) turns 400 tenths of a millimetre into pixels at 180 per inch, since
    // 254 tenths make an inch.
    EXPECT_EQ(mark.Picture().Width(), MulDiv(400, 180, 254));

    // Dragging row 2 and dropping it on row 0 asks first, and the scripted mrYes lets the move
    // happen.
    std::unique_ptr<QMimeData> dragged(form.Model().mimeData({form.Model().index(2, 1)}));
    Answers = {mrYes};
    form.Model().dropMimeData(dragged.get(), Qt::CopyAction, -1, -1, form.Model().index(0, 1));
    // The drop is finished only after the event loop runs, so both waits are needed before
    // checking the result.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown.back().Text, QStringLiteral("3番目のプロフィール情報を1番目に移動します。"));
    // The third profile moved to the front, pushing the former first profile to position 1.
    EXPECT_EQ(Stored(1, 1), QStringLiteral("一"));
}

} // namespace
} // namespace vellum::test
