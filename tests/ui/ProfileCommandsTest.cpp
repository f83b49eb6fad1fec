/*
 * Tests the profile commands of the main window: CSV export and import, saving a backup of the
 * profile file, the profile manager dialog and the layout's profile selector. Everything goes
 * through MainWindowFixture's window and the database it opens, with the helpers here adding
 * profiles and reading back their names in order. The dialog hooks on Questions() stand in for the
 * export-option, import-mapping and progress dialogs, Dialogs answers the file dialogs in order,
 * Answers answers message boxes and FFrame holds the options the commands remember. TfrmCSVImport
 * is also built directly on TCSVData to check how columns are mapped to fields.
 */
#include "commands/ProfileCommands.h"
#include "ui/profile/ProfileDialogs.h"

#include "../support/MainWindowFixture.h"
#include "base/Cp932.h"
#include "commands/DocumentSession.h"
#include "commands/ProfileGridModel.h"
#include "document/LabelData.h"
#include "profile/CSVData.h"
#include "profile/GenericCSVAccess.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"
#include "ui/editor/LayoutForm.h"
#include "ui/profile/CSVImportForm.h"
#include "ui/profile/ProductForm.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/ProgressForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <sys/stat.h>

namespace vellum::test {
namespace {

class ProfileCommandsTest : public MainWindowFixture {
protected:
    TProfileDB2& DB() { return Window->ProfileDB(); }
    TProfileCommands& Commands() { return Window->ProfileCommands(); }
    TProfileDialogs& Questions() { return Window->ProfileDialogs(); }
    // Field 2 gets a reading derived from the name so that the export's second column and the
    // import's second field have a value to check.
    void AddNamed(const QString& name) {
        TProfileInfo2 p;
        p.Clear();
        p.SetValue(1, name);
        p.SetValue(2, name + QStringLiteral("のよみ"));
        DB().Add(p);
    }
    // Reads only the record headers, in database order, returning field 1 of each.
    QStringList Names() {
        QStringList names;
        TProfileInfo2 p;
        for (int i = 0; i < DB().Count(); ++i) {
            DB().ReadHeader(i, p);
            names << p.GetValue(1);
        }
        return names;
    }
};

TEST_F(ProfileCommandsTest, ExportedTitlesMapEveryFieldAndTheImportReplacesTheDatabase) {
    EXPECT_TRUE(DB().Active());
    for (const char* name : {"actImportCSV", "actExportCSV", "actSaveProfileFile"})
        EXPECT_TRUE(Window->Action(QString::fromLatin1(name))->isEnabled()) << name;
    AddNamed(QStringLiteral("髙橋"));
    AddNamed(QStringLiteral("山﨑"));
    const QString csv = Path(QStringLiteral("out.csv"));
    // Answering with titles on makes the export write a header row.
    Questions().AskExportOptions = [](bool& titles) {
        titles = true;
        return true;
    };
    Dialogs.Answers.push_back({true, csv, 2});
    ASSERT_TRUE(Commands().ExportCSV());
    EXPECT_EQ(Dialogs.Asked.back().Filter, TProfileCommands::CSVFilter());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file starts with a UTF-8 byte order mark and then the field titles, beginning with name
    // and reading.
    EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBF" + QStringLiteral("氏名,ふりがな,").toUtf8()));

    Dialogs.Answers.push_back({true, csv, 1});
    Questions().RunImportDialog = [this](TfrmCSVImport& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("CSV形式の読込み"));
        // The file's title row names every column, so every column is mapped and none is left in
        // Sources; each item shows the field title and the current record's value.
        EXPECT_EQ(dialog.Fields().count(), 55);
        EXPECT_EQ(dialog.Fields().item(0)->text(), QStringLiteral("氏名：氏名"));
        EXPECT_EQ(dialog.Sources().count(), 0);
        // Three records: the title row and the two profiles.
        EXPECT_EQ(dialog.RecordLabel().text(), QStringLiteral("1/3"));
        dialog.ShowRecord(2);
        EXPECT_EQ(dialog.Fields().item(1)->text(), QStringLiteral("ふりがな：山﨑のよみ"));
        dialog.SkipFirstBox().setChecked(true);
        dialog.ClearBox().setChecked(true);
        // The first accept() asks a question and mrNo keeps the dialog open; the second gets mrYes
        // and accepts.
        Answers = {mrNo, mrYes};
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    // Added just before the import; with ClearBox checked the import replaces the database, so
    // this profile disappears.
    AddNamed(QStringLiteral("消える"));
    ASSERT_TRUE(Commands().ImportCSV());
    EXPECT_EQ(Names(), (QStringList{"髙橋", "山﨑"}));
    // The document takes the first imported profile.
    EXPECT_EQ(Window->Session().Document().Profile().GetValue(1), QStringLiteral("髙橋"));
    // The options are remembered.
    EXPECT_TRUE(FFrame->ReadBool(QStringLiteral("CSVImportSkipFirst"), false));
    EXPECT_TRUE(FFrame->ReadBool(QStringLiteral("CSVOutputTitle"), false));
}

TEST_F(ProfileCommandsTest, TheMappingDialogListsFreeColumnsAndMapsThem) {
    TCSVData data;
    // The first line has three columns with an empty middle one; the second has a single column.
    data.AssignLines({"a,,c", "d"});
    TfrmCSVImport dialog(data);
    // An unmapped field shows *** instead of a value.
    EXPECT_EQ(dialog.Fields().item(0)->text(), QStringLiteral("氏名：***"));
    ASSERT_EQ(dialog.Sources().count(), 3);
    // An empty column is listed by its number instead of its value.
    EXPECT_EQ(dialog.Sources().item(1)->text(), QStringLiteral("***項目2***"));
    EXPECT_FALSE(dialog.AddButton().isEnabled());
    dialog.Fields().setCurrentRow(4);
    dialog.Sources().setCurrentRow(2);
    // Adding needs both a field and a column selected.
    EXPECT_TRUE(dialog.AddButton().isEnabled());
    EXPECT_FALSE(dialog.RemoveButton().isEnabled());
    dialog.MapSelected();
    // Field 4 is now mapped to column 2, which holds "c" in the first record, and that column
    // leaves the Sources list.
    EXPECT_EQ(dialog.Mapping()[4], 2);
    EXPECT_EQ(dialog.Fields().item(4)->text(), QStringLiteral("郵便番号：c"));
    EXPECT_EQ(dialog.Sources().count(), 2);
    EXPECT_TRUE(dialog.RemoveButton().isEnabled());
    // Another record shows its own values; a column it lacks shows its number.
    dialog.ShowRecord(1);
    EXPECT_EQ(dialog.RecordLabel().text(), QStringLiteral("2/2"));
    EXPECT_EQ(dialog.Fields().item(4)->text(), QStringLiteral("郵便番号："));
    EXPECT_EQ(dialog.Sources().item(0)->text(), QStringLiteral("d"));
    EXPECT_EQ(dialog.Sources().item(1)->text(), QStringLiteral("***項目2***"));
    // Unmapping field 4 marks it kUnmapped and returns its column to the Sources list.
    dialog.UnmapSelected();
    EXPECT_EQ(dialog.Mapping()[4], TGenericCSVAccess::kUnmapped);
    EXPECT_EQ(dialog.Sources().count(), 3);
}

TEST_F(ProfileCommandsTest, TheMappingDialogSkipsATitleLineWhateverTheLastImportDid) {
    // Each case gives the lines, the remembered skip option and the state the checkbox must show.
    const struct {
        QStringList Lines;
        bool Remembered, Skip;
    } cases[] = {
        {{"氏名,会社名,TEL", "山田,クイル,03-1111"}, false, true},
        {{"山田,クイル,03-1111", "鈴木,クイル,03-2222"}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines.first().toStdString());
        FFrame->WriteBool(QStringLiteral("CSVImportSkipFirst"), c.Remembered);
        TCSVData data;
        data.AssignLines(c.Lines);
        // The dialog checks the first line itself: a title row is skipped even when the last
        // import did not skip, and a data row is kept even when it did.
        TfrmCSVImport dialog(data);
        EXPECT_EQ(dialog.SkipFirstBox().isChecked(), c.Skip);
    }
}

TEST_F(ProfileCommandsTest, ACancelledImportKeepsWhatWasStoredAndTheBackupIsPrivate) {
    const QString csv = Path(QStringLiteral("in.csv"));
    // Three CP932-encoded lines of one column each.
    WriteFile(csv, cp932::Encode(QStringLiteral("一\r\n二\r\n三\r\n")));
    Dialogs.Answers.push_back({true, csv, 1});
    Questions().RunImportDialog = [](TfrmCSVImport& dialog) {
        dialog.Fields().setCurrentRow(0);
        dialog.Sources().setCurrentRow(0);
        dialog.MapSelected();
        return true;
    };
    // The import runs on another thread while the window's events run.
    bool eventRan = false;
    Questions().OnProgress = [&eventRan](TfrmProgress& progress) {
        // The timer can fire only if the window's event loop runs while the import is still in
        // progress.
        QTimer::singleShot(0, [&eventRan] { eventRan = true; });
        EXPECT_EQ(progress.windowTitle(), QStringLiteral("CSVデータの読み込み"));
        QString asked;
        progress.OnConfirm = [&asked](const QString& question) {
            asked = question;
            return true;
        };
        // Rejecting the progress window asks through OnConfirm, and a true answer cancels the
        // import.
        progress.reject();
        EXPECT_EQ(asked, QStringLiteral("CSVデータの読み込みを中止します。\r\nよろしいですか？"));
        EXPECT_TRUE(progress.Cancelled());
    };
    Commands().ImportCSV();
    EXPECT_TRUE(eventRan);
    // Exactly one profile, "一", is left in the database after the cancel.
    EXPECT_EQ(Names(), QStringList{"一"});

    const QString backup = Path(QStringLiteral("backup.mdp"));
    Dialogs.Answers.push_back({true, backup, 1});
    ASSERT_TRUE(Commands().SaveProfileFile());
    EXPECT_EQ(Dialogs.Asked.back().Filter, QStringLiteral("Vellum4ﾌﾟﾛﾌｨｰﾙﾃﾞｰﾀ(*.mdp)|*.mdp"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(backup).constData(), &st), 0);
    // The backup is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A new document starts with the database's first profile.
    Window->Session().NewDocument();
    EXPECT_EQ(Window->Session().Document().Profile().GetValue(1), QStringLiteral("一"));
}

TEST_F(ProfileCommandsTest, TheImportSaysHowManyCameInAndWhichLinesLeftAQuoteOpen) {
    const QString csv = Path(QStringLiteral("quotes.csv"));
    WriteFile(csv, cp932::Encode(QStringLiteral("氏名\r\n山田\r\n\"鈴木\r\n佐藤\r\n")));
    Dialogs.Answers.push_back({true, csv, 1});
    Questions().RunImportDialog = [](TfrmCSVImport& dialog) {
        dialog.SkipFirstBox().setChecked(true);
        dialog.ClearBox().setChecked(false);
        return true;
    };
    // ClearBox is off, but the database is empty, so only imported profiles are listed.
    ASSERT_TRUE(Commands().ImportCSV());
    // The open quote holds the line break after it, as every CSV reader reads it.
    EXPECT_EQ(Names(), (QStringList{"山田", "鈴木 佐藤"}));
    ASSERT_FALSE(Shown.empty());
    EXPECT_EQ(Shown.back().Text,
              QStringLiteral(
                  "quotes.csvから2件のプロフィールを読み込みました。\r\nquotes.csv の 3行目の引用符が"
                  "閉じていません（引用符から行末までを1つの項目として読み込みました）"));
}

TEST_F(ProfileCommandsTest, TheManagerHandsTheChosenProfileToTheDocument) {
    ASSERT_TRUE(Window->Action(QStringLiteral("actProfileManager"))->isEnabled());
    AddNamed(QStringLiteral("一"));
    AddNamed(QStringLiteral("二"));
    // Gives the document the first profile, which the manager then shows first.
    Window->Session().TakeFirstProfile();
    // Closed with the document's own profile in the database: nothing changes.
    const auto closeWith = [](int row, const char* caption) {
        // ManageProfiles() runs the form modally, so the check is queued to run inside its event
        // loop, where the form is the active modal widget.
        QTimer::singleShot(0, [row, caption] {
            auto* form = dynamic_cast<TfrmProduct*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->Grid().currentIndex().row(), 0) << "the document's profile is shown first";
            form->Grid().setCurrentIndex(form->Model().index(row, 1));
            form->Button(QString::fromUtf8(caption))->click();
        });
    };
    closeWith(1, "閉じる");
    // Closing with this button returns false and leaves the document's profile as it was.
    EXPECT_FALSE(Commands().ManageProfiles());
    EXPECT_EQ(Window->Session().Document().Profile().GetValue(1), QStringLiteral("一"));
    closeWith(1, "選択する");
    // The choose button returns true and hands the profile on row 1 to the document.
    EXPECT_TRUE(Commands().ManageProfiles());
    EXPECT_EQ(Window->Session().Document().Profile().GetValue(1), QStringLiteral("二"));
}

TEST_F(ProfileCommandsTest, TheProfileSelectorListsTheDatabaseAndChoosingFillsTheDocument) {
    // Opens the window as at start-up so the layout and its profile selector exist.
    Window->OpenOnStart({});
    TProfileDB2& db = DB();
    ASSERT_TRUE(db.Active());
    TProfileInfo2 marked, plain;
    // Field 0 is the merge mark; a value in it makes the item show checked.
    marked.SetValue(0, QStringLiteral("1"));
    marked.SetValue(1, QStringLiteral("Yamada Taro"));
    plain.SetValue(1, QStringLiteral("Suzuki Hanako"));
    db.Add(marked);
    db.Add(plain);
    Window->Layout().FillProfileSelector();
    auto* box = Window->Layout().findChild<QComboBox*>(QStringLiteral("cbProfile"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 2);
    // Each item shows the one-based position in three digits, then field 1.
    EXPECT_EQ(box->itemText(0), QStringLiteral("001: Yamada Taro"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("002: Suzuki Hanako"));
    EXPECT_EQ(box->itemData(0, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(box->itemData(1, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    Window->Layout().ChooseProfile(1);
    EXPECT_EQ(Window->Session().Document().Profile().GetValue(1), QStringLiteral("Suzuki Hanako"));
    // Choosing a profile replaces the document's profile and marks the document modified.
    EXPECT_TRUE(Window->Session().Document().Modified());
    // Listed again (the document reopened), the box shows the document's own profile.
    Window->Layout().FillProfileSelector();
    // Refilling selects the document's own profile, now the second entry.
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_FALSE(box->toolTip().isEmpty());
    auto* label = Window->Layout().findChild<QLabel*>(QStringLiteral("lblProfile"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), box);
}

} // namespace
} // namespace vellum::test
