/*
 * Exercises TProfileManager over a real TProfileDB2 file and checks the result by reading records
 * back through Stored and Names. The manager shows one profile at Position. Typed values stay in
 * memory and are written only when another profile is selected; merge marks and pictures follow
 * their own rules. Confirmations take answers from the frame's Answers queue and every question or
 * message lands in Shown, so tests load Answers before each asking call and compare Texts.
 * OnRowChanged, OnReset, OnProgress and OnProgressCaption connect the manager to a
 * TProfileGridModel and to progress display, and the last test drives that model directly.
 */
#include "commands/ProfileManager.h"

#include "../appframe/FrameFixture.h"
#include "../support/CardClasses.h"
#include "commands/ProfileGridModel.h"
#include "imaging/DIB.h"
#include "imaging/PictureEx.h"
#include "imaging/SafetyBitmap.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QThread>
#include <QTimer>

namespace vellum::test {
namespace {

// Index of the company value for SetValue and GetValue. Search and Replace specs number fields one
// lower: field 0 searches names stored at 1, so the company is kCompany - 1, and -1 means every
// field.
constexpr int kCompany = 23;

// Gives the picture a 24-bit bitmap width pixels wide and 3 high; tests use the width to tell
// pictures apart after reading them back.
void SetPicture(TPictureEx& picture, int width) {
    TDIB dib(width, 3, 24);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetDIB(dib);
    picture.SetGraphic(std::move(bitmap));
}

class ProfileManagerTest : public FrameTest {
protected:
    void SetUp() override {
        RegisterCardClassesOnce();
        FrameTest::SetUp();
        DB.SetFileName(Path(QStringLiteral("profiles.mdp")));
        DB.Open();
        // The manager is built over DB, so TearDown destroys it before closing the file.
        Manager = std::make_unique<TProfileManager>(DB);
    }
    void TearDown() override {
        Manager.reset();
        DB.Close();
        FrameTest::TearDown();
    }
    // A cleared profile with the name at field 1 and the company at kCompany; an empty company
    // stays empty.
    static std::unique_ptr<TProfileInfo2> Profile(const QString& name, const QString& company = QString()) {
        auto p = std::make_unique<TProfileInfo2>();
        p->Clear();
        p->SetValue(1, name);
        p->SetValue(kCompany, company);
        return p;
    }
    void AddNamed(const QStringList& names) {
        for (const QString& name : names) DB.Add(*Profile(name));
    }
    // Reads through ReadHeader; picture checks use DB.Read instead.
    QString Stored(int position, int field) {
        TProfileInfo2 p;
        DB.ReadHeader(position, p);
        return p.GetValue(field);
    }
    QStringList Names() {
        QStringList names;
        for (int i = 0; i < DB.Count(); ++i) names << Stored(i, 1);
        return names;
    }
    QStringList Texts() {
        QStringList texts;
        for (const TShownMessage& m : Shown) texts << m.Text;
        return texts;
    }

    TProfileDB2 DB;
    std::unique_ptr<TProfileManager> Manager;
};

// An empty database gets one empty profile at 0, so A and B added afterwards sit at 1 and 2.
TEST_F(ProfileManagerTest, StartGivesAnEmptyDatabaseOneEmptyProfileAndShowsTheWantedOne) {
    Manager->Start();
    ASSERT_EQ(DB.Count(), 1);
    EXPECT_EQ(Manager->Position(), 0);
    EXPECT_EQ(Manager->Shown().Values(), QStringList(kProfileFieldCount, QString()));

    AddNamed({QStringLiteral("A"), QStringLiteral("B")});
    TProfileInfo2 b;
    DB.ReadHeader(2, b);
    Manager->Start(b.Guid());
    EXPECT_EQ(Manager->Position(), 2);
    EXPECT_EQ(Manager->Value(1), QStringLiteral("B"));
    Manager->Start(TGUID{});
    EXPECT_EQ(Manager->Position(), 0);
}

TEST_F(ProfileManagerTest, TypedValuesReachThePositionTheyWereReadFromWhenLeft) {
    // Two records with one identity: the second one's edits must not land on the first.
    const auto twin = Profile(QStringLiteral("一"));
    DB.Add(*twin);
    twin->SetValue(1, QStringLiteral("二"));
    DB.Add(*twin);
    Manager->Start();
    Manager->Select(1);
    Manager->SetValue(1, QStringLiteral("二改"));
    EXPECT_EQ(Stored(1, 1), QStringLiteral("二")) << "written only when the profile is left";
    // Selecting another profile is what writes the typed value to position 1.
    Manager->Select(0);
    EXPECT_EQ(Names(), (QStringList{"一", "二改"}));
    EXPECT_EQ(Manager->Value(1), QStringLiteral("一"));

    // The merge mark is written at once; a value typed back to the stored one writes nothing.
    Manager->SetMerge(true);
    EXPECT_EQ(Stored(0, kMergeMarkField), QStringLiteral("○"));
    // Counts row rewrites; typing x and then emptying the field again returns it to the stored
    // value, so leaving writes nothing.
    int rewritten = 0;
    Manager->OnRowChanged = [&rewritten](int) { ++rewritten; };
    Manager->SetValue(2, QStringLiteral("x"));
    Manager->SetValue(2, QString());
    Manager->Select(1);
    EXPECT_EQ(rewritten, 0);
}

TEST_F(ProfileManagerTest, AddCopyAndDeleteAskFirstAndNoChangesNothing) {
    const auto first = Profile(QStringLiteral("山田"), QStringLiteral("ベラム"));
    SetPicture(first->Face(), 5);
    DB.Add(*first);
    Manager->Start();
    Manager->SetValue(4, QStringLiteral("やま"));

    // Three refusals for three asking calls; each returns false and the database keeps its single
    // record.
    Answers = {mrNo, mrNo, mrNo};
    EXPECT_FALSE(Manager->Add());
    EXPECT_FALSE(Manager->Copy());
    EXPECT_FALSE(Manager->Delete());
    EXPECT_EQ(DB.Count(), 1);
    EXPECT_EQ(Texts(), (QStringList{"新しいプロフィール情報を最後尾に追加します。",
                                    "選択中のプロフィール情報を最後尾に追加複写します。",
                                    "このプロフィール情報を削除してよろしいですか？"}));

    Answers = {mrYes};
    // The typed value at position 0 was not written before Copy, yet the copy carries it. Copy
    // also takes the picture and gets a new identity.
    ASSERT_TRUE(Manager->Copy());
    ASSERT_EQ(DB.Count(), 2);
    EXPECT_EQ(Manager->Position(), 1);
    TProfileInfo2 copy;
    DB.Read(1, copy);
    EXPECT_EQ(copy.GetValue(1), QStringLiteral("山田"));
    EXPECT_EQ(copy.GetValue(4), QStringLiteral("やま")) << "the typed value is copied";
    EXPECT_EQ(copy.Face().Width(), 5);
    EXPECT_FALSE(copy.SameProfile(*first));
    EXPECT_EQ(Stored(0, 4), QStringLiteral("やま")) << "leaving wrote the typed value";

    Answers = {mrYes};
    ASSERT_TRUE(Manager->Add());
    EXPECT_EQ(DB.Count(), 3);
    EXPECT_EQ(Manager->Position(), 2);
    EXPECT_EQ(Manager->Shown().Values(), QStringList(kProfileFieldCount, QString()));

    // Deleting the last row selects the new last row; deleting the only one leaves an empty one.
    Answers = {mrYes};
    // Deleting row 2 of three moves the selection to the new last row, 1.
    ASSERT_TRUE(Manager->Delete());
    EXPECT_EQ(Manager->Position(), 1);
    Manager->Select(0);
    // Two yeses for two deletions: row 0 goes, then the only remaining row is replaced by one
    // empty profile.
    Answers = {mrYes, mrYes};
    ASSERT_TRUE(Manager->Delete());
    EXPECT_EQ(Manager->Position(), 0);
    ASSERT_TRUE(Manager->Delete());
    ASSERT_EQ(DB.Count(), 1);
    EXPECT_EQ(Names(), QStringList{QString()});
}

TEST_F(ProfileManagerTest, MovesStopAtTheEndsAndTheSelectionFollows) {
    AddNamed({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    Manager->Start();
    // Position 0 cannot move up. Moving down swaps A and B, and the selection follows A to 1.
    EXPECT_FALSE(Manager->MoveUp());
    EXPECT_TRUE(Manager->MoveDown());
    EXPECT_EQ(Names(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(Manager->Position(), 1);
    Manager->Select(2);
    EXPECT_FALSE(Manager->MoveDown());
    EXPECT_TRUE(Manager->MoveUp());
    EXPECT_EQ(Names(), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(Manager->Value(1), QStringLiteral("C"));
}

TEST_F(ProfileManagerTest, DraggingARowAsksWithTheNameOrTheRowNumber) {
    AddNamed({QStringLiteral("一"), QStringLiteral("山田"), QString()});
    Manager->Start();
    // Rows in drag questions are one-based; row 3 has an empty name, so the question uses its
    // number instead.
    EXPECT_EQ(Manager->DragQuestion(3, 1), QStringLiteral("3番目のプロフィール情報を1番目に移動します。"));
    EXPECT_EQ(Manager->DragQuestion(2, 1), QStringLiteral("「山田」を1番目に移動します。"));
    // The shown profile's typed name is the one asked about, and no macro is expanded in it.
    Manager->SetValue(1, QStringLiteral("$(AppName)"));
    EXPECT_EQ(Manager->DragQuestion(1, 3), QStringLiteral("「$(AppName)」を3番目に移動します。"));

    Answers = {mrNo};
    EXPECT_FALSE(Manager->Drag(3, 1));
    EXPECT_EQ(Shown.back().Text, QStringLiteral("3番目のプロフィール情報を1番目に移動します。"));
    Answers = {mrYes};
    // Moving row 1 to row 3 also stores the typed name and shifts the other two up, and the
    // selection follows to position 2.
    EXPECT_TRUE(Manager->Drag(1, 3));
    EXPECT_EQ(Shown.back().Text, QStringLiteral("「$(AppName)」を3番目に移動します。"));
    EXPECT_EQ(Names(), (QStringList{"山田", "", "$(AppName)"}));
    EXPECT_EQ(Manager->Position(), 2);
    // Dropping a row on itself, and row numbers out of range, move nothing.
    EXPECT_FALSE(Manager->Drag(2, 2));
    EXPECT_FALSE(Manager->Drag(0, 4));
}

TEST_F(ProfileManagerTest, MatchingAndReplacingWorkOnCharacters) {
    struct TCase {
        const char* Value;
        const char* Text;
        const char* Replacement;
        bool Match;
        const char* Result;
    };
    const TCase cases[] = {
        {"アA", "A", "B", true, "アB"},    // the trail byte of ア is "A" in the code page
        {"ア", "A", "B", false, "ア"},     //
        {"", "", "X", true, "X"},          // an empty text fills empty values
        {"abc", "", "X", false, "abc"},    // and touches no other
        {"aXa", "a", "bb", true, "bbXbb"}, // every occurrence
        {"山田", "山田", "", true, ""},    // equal
        {"Abc", "a", "z", false, "Abc"},   // case-sensitive
    };
    for (const TCase& c : cases) {
        const QString value = QString::fromUtf8(c.Value);
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(TProfileManager::Matches(value, text), c.Match) << c.Value << " / " << c.Text;
        EXPECT_EQ(TProfileManager::Replaced(value, text, QString::fromUtf8(c.Replacement)),
                  QString::fromUtf8(c.Result))
            << c.Value << " / " << c.Text;
    }
}

TEST_F(ProfileManagerTest, SearchWalksFromTheNextPositionAndSaysWhenNothingIsFound) {
    AddNamed(
        {QStringLiteral("アイ"), QStringLiteral("田中"), QStringLiteral("中村"), QStringLiteral("山田")});
    // The database is not empty, so Start adds no empty profile and the four names sit at 0 to 3.
    Manager->Start();
    Manager->SetMerge(true);
    // A true third value searches forward from the row after the current one: from 0 it finds 田中
    // at 1, then 中村 at 2.
    ASSERT_TRUE(Manager->Search({0, QStringLiteral("中"), true}));
    EXPECT_EQ(Manager->Position(), 1);
    ASSERT_TRUE(Manager->Search({0, QStringLiteral("中"), true}));
    EXPECT_EQ(Manager->Position(), 2);
    // False searches backward: from 2 it finds 田中 at 1 rather than 山田 at 3.
    ASSERT_TRUE(Manager->Search({0, QStringLiteral("田"), false}));
    EXPECT_EQ(Manager->Position(), 1);
    // Every field includes the merge mark.
    ASSERT_TRUE(Manager->Search({-1, QStringLiteral("○"), false}));
    EXPECT_EQ(Manager->Position(), 0);
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(TProfileManager::LastSearch.Text, QStringLiteral("○"));

    // From the last row there is nothing ahead to search and the search does not wrap; a failed
    // search keeps the position.
    Manager->Select(3);
    EXPECT_FALSE(Manager->Search({-1, QStringLiteral("山田"), true}));
    EXPECT_FALSE(Manager->Search({0, QStringLiteral("A"), false})) << "no byte inside ア";
    EXPECT_EQ(Texts(), QStringList(2, QStringLiteral("該当文字列が見つかりませんでした")));
    EXPECT_EQ(Manager->Position(), 3);
}

TEST_F(ProfileManagerTest, ReplaceCountsWhatItChangedAndKeepsThePictures) {
    const auto withFace = Profile(QStringLiteral("一"));
    SetPicture(withFace->Face(), 7);
    DB.Add(*withFace);
    DB.Add(*Profile(QStringLiteral("二"), QStringLiteral("アA社")));
    DB.Add(*Profile(QStringLiteral("三")));
    Manager->Start();
    Manager->Select(1);

    // An empty search text matches only empty values, so the two profiles without a company become
    // X and アA社 is left alone.
    EXPECT_EQ(Manager->Replace({kCompany - 1, QString(), QStringLiteral("X")}), 2);
    EXPECT_EQ(Shown.back().Text, QStringLiteral("2件を置換しました"));
    EXPECT_EQ(Stored(0, kCompany), QStringLiteral("X"));
    EXPECT_EQ(Stored(1, kCompany), QStringLiteral("アA社"));
    EXPECT_EQ(Stored(2, kCompany), QStringLiteral("X"));
    TProfileInfo2 first;
    DB.Read(0, first);
    EXPECT_EQ(first.Face().Width(), 7);

    // Only アA社 holds the character A, so one value changes; the match works on characters.
    EXPECT_EQ(Manager->Replace({kCompany - 1, QStringLiteral("A"), QStringLiteral("B")}), 1);
    EXPECT_EQ(Stored(1, kCompany), QStringLiteral("アB社"));
    EXPECT_EQ(Manager->Value(kCompany), QStringLiteral("アB社")) << "the shown profile is read again";
    EXPECT_EQ(Manager->Replace({kCompany - 1, QStringLiteral("無い"), QStringLiteral("B")}), 0);
    EXPECT_EQ(Shown.back().Text, QStringLiteral("該当文字列が見つかりませんでした"));
}

TEST_F(ProfileManagerTest, SelectAllMarksEveryProfileWithProgressAboveTenProfiles) {
    // Twelve profiles is above ten, which brings in the progress reports and captions.
    for (int i = 0; i < 12; ++i) DB.Add(*Profile(QString::number(i)));
    Manager->Start();
    Manager->Select(4);
    // The typed name at 4 must be written before marking starts; the check after SelectAll
    // confirms it.
    Manager->SetValue(1, QStringLiteral("typed"));
    QStringList captions;
    int last = 0;
    Manager->OnProgressCaption = [&captions](const QString& caption) { captions << caption; };
    Manager->OnProgress = [&last](int done, int total) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        EXPECT_EQ(total, 12);
        last = done;
    };
    // The window's events run while the profiles are marked on another thread.
    bool eventRan = false;
    // The zero-delay timer can only fire if events are processed while SelectAll runs.
    QTimer::singleShot(0, [&eventRan] { eventRan = true; });
    ASSERT_TRUE(Manager->SelectAll(true));
    EXPECT_TRUE(eventRan);
    EXPECT_EQ(DB.SelectedProfiles().size(), 12);
    // Selecting shows the selecting caption and then clears it; deselecting adds its own caption
    // as the third entry.
    EXPECT_EQ(captions, (QStringList{"全データ選択中", ""}));
    EXPECT_EQ(last, 12);
    EXPECT_TRUE(Manager->Merge());
    EXPECT_EQ(Stored(4, 1), QStringLiteral("typed"));
    ASSERT_TRUE(Manager->SelectAll(false));
    EXPECT_TRUE(DB.SelectedProfiles().isEmpty());
    EXPECT_EQ(captions.at(2), QStringLiteral("全データ選択解除中"));
    EXPECT_FALSE(Manager->Merge());
}

TEST_F(ProfileManagerTest, SortKeepsTheRowAndTheChoice) {
    // Names stored as う, あ, い are sorted by field 1, first descending and then ascending.
    AddNamed({QStringLiteral("う"), QStringLiteral("あ"), QStringLiteral("い")});
    Manager->Start();
    ASSERT_TRUE(Manager->Sort({1, true}));
    EXPECT_EQ(Names(), (QStringList{"う", "い", "あ"}));
    ASSERT_TRUE(Manager->Sort({1, false}));
    EXPECT_EQ(Names(), (QStringList{"あ", "い", "う"}));
    // The shown row number is kept while its content changes, so position 0 now shows あ instead of
    // う.
    EXPECT_EQ(Manager->Position(), 0);
    EXPECT_EQ(Manager->Value(1), QStringLiteral("あ"));
    EXPECT_FALSE(TProfileManager::LastSort.Descending);
}

TEST_F(ProfileManagerTest, APictureIsStoredWithTheProfileItWasChosenFor) {
    AddNamed({QStringLiteral("A"), QStringLiteral("B")});
    Manager->Start();
    TPictureEx face;
    SetPicture(face, 9);
    // The picture goes to the shown profile, and leaving for row 1 stores it at row 0 only.
    Manager->SetPicture(TProfilePicture::Face, face);
    Manager->Select(1);
    TProfileInfo2 p;
    DB.Read(0, p);
    EXPECT_EQ(p.Face().Width(), 9);
    DB.Read(1, p);
    EXPECT_TRUE(p.Face().Empty());

    Manager->Select(0);
    // The first answer refuses deleting the face; the second allows deleting the mark, and the
    // face keeps width 9.
    Answers = {mrNo, mrYes};
    EXPECT_FALSE(Manager->DeletePicture(TProfilePicture::Face));
    EXPECT_TRUE(Manager->DeletePicture(TProfilePicture::Mark));
    EXPECT_EQ(Texts(),
              (QStringList{"顔イメージを削除してよろしいですか？", "マークを削除してよろしいですか？"}));
    DB.Read(0, p);
    EXPECT_EQ(p.Face().Width(), 9);
}

TEST_F(ProfileManagerTest, AValueTheCodePageLacksIsReportedAndKeptForCorrection) {
    AddNamed({QStringLiteral("A"), QStringLiteral("B")});
    Manager->Start();
    // An emoji the code page cannot hold blocks leaving the profile. One message is shown, the
    // typed value stays for correction, and the stored name stays A.
    Manager->SetValue(1, QStringLiteral("😀"));
    Manager->Select(1);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Manager->Position(), 0) << "the profile is not left";
    EXPECT_EQ(Manager->Value(1), QStringLiteral("😀"));
    EXPECT_EQ(Stored(0, 1), QStringLiteral("A"));
}

TEST_F(ProfileManagerTest, TheGridReadsRowsFromTheDatabaseAndHandsDropsOn) {
    AddNamed({QStringLiteral("A"), QStringLiteral("B"), QString()});
    TProfileGridModel model(DB);
    // Three rows and one column per profile field; vertical headers are one-based, so row index 2
    // shows 3.
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), kProfileFieldCount);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("氏名"));
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toInt(), 3);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("B"));

    Manager->OnRowChanged = [&model](int position) { model.RefreshRow(position); };
    Manager->OnReset = [&model] { model.Refresh(); };
    Manager->Start();
    Manager->Select(1);
    Manager->SetValue(1, QStringLiteral("B2"));
    // Leaving row 1 writes B2, and OnRowChanged refreshes that row in the model.
    Manager->Select(0);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("B2"));

    std::vector<std::pair<int, int>> drags;
    model.OnDrag = [&drags](int from, int to) { drags.emplace_back(from, to); };
    // Dragging row index 2 onto row index 0 is handed on as the one-based move (3, 1).
    // dropMimeData still returns false, because the move is left to OnDrag.
    std::unique_ptr<QMimeData> dragged(model.mimeData({model.index(2, 4)}));
    EXPECT_FALSE(model.dropMimeData(dragged.get(), Qt::CopyAction, -1, -1, model.index(0, 7)));
    // A drop on no index means the end, row 3; the dragged row already is row 3, so no move is
    // recorded.
    EXPECT_FALSE(model.dropMimeData(dragged.get(), Qt::CopyAction, -1, -1, QModelIndex()));
    EXPECT_EQ(drags, (std::vector<std::pair<int, int>>{{3, 1}}));
    std::unique_ptr<QMimeData> first(model.mimeData({model.index(0, 0)}));
    // Row 1 dropped on no index becomes the move (1, 3) to the end.
    model.dropMimeData(first.get(), Qt::CopyAction, -1, -1, QModelIndex());
    EXPECT_EQ(drags.back(), std::make_pair(1, 3));
}

} // namespace
} // namespace vellum::test
