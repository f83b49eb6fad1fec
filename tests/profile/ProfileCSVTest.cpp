/*
 * Tests for CSV import and export of profile databases. Each fixture test opens a fresh database
 * file in a temporary directory, fills it or imports into it, then checks counts, stored values,
 * file bytes and error messages. Fill writes generated values inside one BeginUpdate/EndUpdate
 * pair. Import loads a file into TCSVData, can take the column mapping from the file's first row,
 * and passes the data to ImportProfiles. The cases cover round trips in both encodings, extra
 * columns, cancelling, characters an encoding cannot hold, title-line detection, unclosed quotes
 * and a commit that fails under a file-size limit.
 */
#include "profile/ProfileCSV.h"

#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "profile/GenericCSVAccess.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <numeric>

using namespace vellum;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the byte
// comparisons instead of stopping the test.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE can only be used in a function returning void, and on failure it ends just this
// helper: the calling test keeps running.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Values that test the quoting and the code page: rare kanji, circled
// numbers, the wave dash, quotes, commas, leading spaces and empty fields.
QString ValueFor(int profile, int field) {
    // The list has 12 entries, so the index below wraps modulo 12.
    static const QStringList samples{
        QStringLiteral("山田 太郎"),    QStringLiteral("やまだ たろう"),
        QStringLiteral("髙橋"),         QStringLiteral("山﨑"),
        QStringLiteral("①番地"),        QStringLiteral("9:00～17:00"),
        QStringLiteral("\"株式会社\""), QStringLiteral("東京都,港区"),
        QStringLiteral(" 先頭空白"),    QString(),
        QStringLiteral("ｶﾀｶﾅ"),         QStringLiteral("user@example.jp"),
    };
    // For example, profile 2, field 3 gives (14 + 3) % 12 = 5, the wave-dash time range. Field 1
    // also gets the profile number appended: profile 2 gives index 3 plus "2", that is "山﨑2",
    // which keeps each profile's first field distinct.
    return samples[(profile * 7 + field) % samples.size()] +
           (field == 1 ? QString::number(profile) : QString());
}

// Tmp is declared before DB, so it is built first and destroyed last; the database is closed while
// its directory still exists.
struct ProfileCSVTest : ::testing::Test {
    QTemporaryDir Tmp;
    TProfileDB2 DB;
    void SetUp() override { Open(DB, QStringLiteral("db.mdp")); }
    void Open(TProfileDB2& db, const QString& name) {
        db.SetFileName(Tmp.filePath(name));
        db.Open();
    }
    // Field 0 gets the merge mark and fields 1 to kProfileFieldCount - 1 get sample text. The
    // round-trip test expects the merge mark to be gone after reimport.
    void Fill(int count) {
        DB.BeginUpdate();
        for (int i = 0; i < count; ++i) {
            TProfileInfo2 p;
            p.Clear();
            p.SetValue(kMergeMarkField, MergeMark());
            for (int k = 1; k < kProfileFieldCount; ++k) p.SetValue(k, ValueFor(i, k));
            DB.Add(p);
        }
        DB.EndUpdate();
    }
    // Options are taken by value, so byTitle replaces Mapping only in this copy. Row(0) is the
    // file's first line, whether or not the import skips it.
    int Import(TProfileDB2& db, const QString& file, TCSVImportOptions options, bool byTitle = false) {
        TCSVData data;
        LoadCSVFile(data, file);
        if (byTitle) options.Mapping = MappingByTitle(data.Row(0).Items());
        return ImportProfiles(db, data, options);
    }
};

TEST_F(ProfileCSVTest, ExportReimportsByteForByteInBothEncodings) {
    Fill(1000);
    for (const TCSVEncoding encoding : {TCSVEncoding::Cp932, TCSVEncoding::Utf8}) {
        SCOPED_TRACE(int(encoding));
        const QString first = Tmp.filePath(QStringLiteral("first.csv"));
        const QString second = Tmp.filePath(QStringLiteral("second.csv"));
        // Removing the file first means the mode checked below belongs to a file the export
        // created.
        QFile::remove(first);
        EXPECT_EQ(ExportProfiles(DB, first, {true, encoding}), 1000);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &st), 0);
        // Owner read and write only; group and others get nothing.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const QByteArray bytes = ReadFile(first);
        // A UTF-8 export starts with a byte-order mark and a code-page export does not; both then
        // start with the first two field titles.
        const QByteArray title =
            (encoding == TCSVEncoding::Utf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray()) +
            (encoding == TCSVEncoding::Utf8 ? QStringLiteral("氏名,ふりがな").toUtf8()
                                            : cp932::Encode(QStringLiteral("氏名,ふりがな")));
        EXPECT_TRUE(bytes.startsWith(title));
        EXPECT_TRUE(bytes.endsWith("\r\n"));

        TProfileDB2 back;
        Open(back, QStringLiteral("back%1.mdp").arg(int(encoding)));
        // The title line maps all 55 columns and, skipped, is no profile.
        TCSVData data;
        LoadCSVFile(data, first);
        const std::vector<int> mapping = MappingByTitle(data.Row(0).Items());
        for (int k = 0; k < kCSVFieldCount; ++k) EXPECT_EQ(mapping[size_t(k)], k);
        // The mapping is passed explicitly here; the loop above showed it is the identity for the
        // export's own titles.
        EXPECT_EQ(ImportProfiles(back, data, {true, false, mapping}), 1000);
        ASSERT_EQ(back.Count(), 1000);
        TProfileInfo2 a, b;
        // Samples every 111th profile, 0 to 999, ten in all.
        for (int i = 0; i < 1000; i += 111) {
            DB.ReadHeader(i, a);
            back.ReadHeader(i, b);
            // Reimported rows become new profiles: their values match, but SameProfile does not.
            EXPECT_FALSE(a.SameProfile(b));
            EXPECT_EQ(b.GetValue(kMergeMarkField), QString());
            // mid(1) leaves out field 0, the merge mark, which import leaves empty.
            EXPECT_EQ(a.Values().mid(1), b.Values().mid(1));
        }
        EXPECT_EQ(ExportProfiles(back, second, {true, encoding}), 1000);
        // Exporting the reimported database must give the first file exactly, so the round trip
        // loses and reorders nothing.
        EXPECT_EQ(ReadFile(second), bytes);
    }
}

TEST_F(ProfileCSVTest, ImportAppendsSkipsClearsAndIgnoresColumnsPast55) {
    DB.Add(TProfileInfo2()); // the empty default profile stays first
    const QString file = Tmp.filePath(QStringLiteral("in.csv"));
    QStringList wide;
    for (int c = 0; c < 60; ++c) wide << QStringLiteral("v%1").arg(c);
    WriteFile(file,
              cp932::Encode(QStringLiteral("氏名,住所１\r\n") + wide.join(u',') + QStringLiteral("\r\n")));

    // Default options neither skip nor map by title: the title line and the data line both become
    // profiles, by position. That makes 2 new profiles after the default one, 3 in all.
    EXPECT_EQ(Import(DB, file, {}), 2);
    ASSERT_EQ(DB.Count(), 3);
    TProfileInfo2 p;
    DB.ReadHeader(2, p);
    EXPECT_EQ(p.ValueCount(), kProfileFieldCount);
    // Column c goes to field c + 1, so v0 lands in field 1 and v54 in field 55. v55 to v59 are
    // dropped, and the value count stays kProfileFieldCount.
    EXPECT_EQ(p.GetValue(1), QStringLiteral("v0"));
    EXPECT_EQ(p.GetValue(55), QStringLiteral("v54"));

    // By title, skipping the title, after clearing.
    EXPECT_EQ(Import(DB, file, {true, true, std::nullopt}, true), 1);
    // Clearing removed the default profile too; only the data line remains.
    ASSERT_EQ(DB.Count(), 1);
    DB.ReadHeader(0, p);
    EXPECT_EQ(p.GetValue(1), QStringLiteral("v0"));
    // The title "住所１" sends column 1 to field 6; no column maps to field 2, so it stays empty.
    EXPECT_EQ(p.GetValue(6), QStringLiteral("v1"));
    EXPECT_EQ(p.GetValue(2), QString());
}

TEST_F(ProfileCSVTest, CancellingKeepsTheRowsStored) {
    TCSVData data;
    data.AssignLines({"a", "b", "c", "d"});
    int asked = 0;
    // The second call to the callback returns true. At that point two rows are stored, and the
    // returned count matches what the database holds.
    EXPECT_EQ(ImportProfiles(DB, data, {}, {{}, [&asked] { return ++asked == 2; }}), 2);
    EXPECT_EQ(DB.Count(), 2);
}

TEST_F(ProfileCSVTest, CharactersAFileCannotHoldAreReportedByNameBeforeAnythingIsLost) {
    // UTF-8 import of a character the database's code page lacks: nothing is imported.
    const QString file = Tmp.filePath(QStringLiteral("utf8.csv"));
    WriteFile(file, "\xEF\xBB\xBF" + QStringLiteral("髙橋,ok\r\n吉野,🍣\r\n").toUtf8());
    try {
        Import(DB, file, {});
        ADD_FAILURE() << "imported";
    } catch (const ECSVDataBase& e) {
        // The message gives the file line and the title of the field.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("2行目の「ふりがな」")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("🍣")));
    }
    // The check runs before any row is stored, so a rejected file adds nothing.
    EXPECT_EQ(DB.Count(), 0);

    // A byte the code page reader kept undecoded cannot go into UTF-8.
    TProfileInfo2 p;
    p.Clear();
    p.SetValue(1, QStringLiteral("佐藤"));
    // Field 23 is the one the message calls 「会社名」; the decoded text keeps one byte it could not
    // decode.
    p.SetValue(23, cp932::Decode(QByteArray("\x82\xA0\xFF", 3)));
    DB.Add(p);
    const QString out = Tmp.filePath(QStringLiteral("out.csv"));
    try {
        ExportProfiles(DB, out, {false, TCSVEncoding::Utf8});
        ADD_FAILURE() << "exported";
    } catch (const ECSVDataBase& e) {
        // The profile is named by its 1-based position and its field 1 value.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("1件目のプロフィール（佐藤）の「会社名」")));
    }
    // A rejected export leaves no partial file behind.
    EXPECT_FALSE(QFile::exists(out));
    // The code page keeps it as it was.
    EXPECT_EQ(ExportProfiles(DB, out, {false, TCSVEncoding::Cp932}), 1);
    // Exporting to the code page writes the kept byte back unchanged.
    EXPECT_TRUE(ReadFile(out).contains(QByteArray("\x82\xA0\xFF", 3)));
}

TEST(ProfileCSVTitles, AFirstLineNamingFieldsIsATitleLine) {
    const struct {
        const char* What;
        QStringList Fields;
        bool Title;
    } cases[] = {
        {"the export's titles", CSVFieldNames(), true},
        {"a foreign header", {"No.", "氏名", "会社名", "TEL", "メモ"}, true},
        {"names in another case", {"company name", "", "E-MAIL"}, true},
        {"one named column", {"氏名"}, true},
        {"data", {"山田太郎", "やまだたろう", "", "03-1234-5678"}, false},
        {"data holding one name", {"山田", "FAX", "03-1234-5678"}, false},
        {"two names among many values", {"a", "b", "c", "d", "TEL", "FAX"}, false},
        {"one value", {"山田"}, false},
        {"an empty line", {}, false},
    };
    // Streaming What with each check names the failing case in the output.
    for (const auto& c : cases) EXPECT_EQ(IsTitleLine(c.Fields), c.Title) << c.What;
}

// A foreign header's contact columns land where the shipped templates look:
// the company's fields, unless the file says they are private.
TEST(ProfileCSVTitles, ContactColumnsFillTheCompanysFieldsUnlessTheFileSaysOtherwise) {
    const struct {
        const char* What;
        QStringList Header;
        QStringList Mapped; // the field each column fills, "" for none
    } cases[] = {
        {"a plain header",
         {"氏名", "会社名", "TEL", "FAX", "e-mail", "URL"},
         {"氏名", "会社名", "会社TEL1", "会社FAX", "会社e-mail", "会社ホームページ"}},
        {"Japanese and full-width names",
         {"氏名", "電話番号", "ＦＡＸ", "メールアドレス", "携帯"},
         {"氏名", "会社TEL1", "会社FAX", "会社e-mail", "会社携帯電話"}},
        {"private columns", {"氏名", "自宅TEL", "個人e-mail", "TEL"}, {"氏名", "TEL", "e-mail", "会社TEL1"}},
        {"the export's own names", {"氏名", "TEL", "会社TEL1"}, {"氏名", "TEL", "会社TEL1"}},
        {"one column per field", {"TEL", "電話"}, {"会社TEL1", ""}},
    };
    // names[k] is the title of field k, which is the order MappingByTitle indexes its result in.
    const QStringList& names = CSVFieldNames();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_TRUE(IsTitleLine(c.Header));
        const std::vector<int> mapping = MappingByTitle(c.Header);
        // Inverts the mapping: mapping[k] is the column feeding field k, so mapped[column] gets
        // field k's name. Columns no field takes stay "".
        QStringList mapped(c.Header.size());
        for (int k = 0; k < kCSVFieldCount; ++k)
            if (mapping[size_t(k)] != TGenericCSVAccess::kUnmapped) mapped[mapping[size_t(k)]] = names[k];
        // In the last case both columns could mean the company phone, but only the first column
        // gets that field and the second maps to nothing.
        EXPECT_EQ(mapped, c.Mapped);
    }
}

TEST_F(ProfileCSVTest, UnclosedQuotesAreReadToTheLineEndAndReportedByTheFileLine) {
    const QString file = Tmp.filePath(QStringLiteral("quotes.csv"));
    // Line 2 opens a quote the next line closes: one field over two lines.
    WriteFile(file, cp932::Encode(QStringLiteral("氏名,住所１\r\n山田,\"東京都\r\n港区\",x\r\n鈴木,大阪\r\n"
                                                 "\"佐藤\r\n")));
    TCSVData data;
    LoadCSVFile(data, file);
    TCSVImportOptions options;
    options.SkipFirstLine = true;
    options.Mapping = MappingByTitle(data.Row(0).Items());
    // The file's lines: title 1; 山田 on 2, its quote closed on 3; 鈴木 on 4; 佐藤 on 5, whose quote
    // never closes. Only 5 is reported.
    EXPECT_EQ(UnclosedQuoteLines(data, options), (std::vector<int>{5}));
    // Three profiles: the title line is skipped and the two-line field counts as one row.
    EXPECT_EQ(ImportProfiles(DB, data, options), 3);
    // The title is now kept apart: the numbers are still the file's.
    EXPECT_EQ(UnclosedQuoteLines(data, options), (std::vector<int>{5}));
    EXPECT_EQ(UnclosedQuoteLines(data, options, 2), std::vector<int>{}) << "only the rows imported";
    // The break becomes a space, as when it is typed.
    const QStringList expected[] = {{"山田", "東京都 港区"}, {"鈴木", "大阪"}, {"佐藤", ""}};
    ASSERT_EQ(DB.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        TProfileInfo2 p;
        DB.ReadHeader(i, p);
        // Fields 1 and 6 are the ones columns 0 and 1 map to under this file's titles.
        EXPECT_EQ((QStringList{p.GetValue(1), p.GetValue(6)}), expected[i]) << i;
    }
    // Without the title line the numbering is the same.
    TCSVData plain;
    LoadCSVFile(plain, file);
    EXPECT_EQ(UnclosedQuoteLines(plain, {}), (std::vector<int>{5}));

    // Line numbers are joined with "、" after the file name.
    EXPECT_EQ(UnclosedQuoteNote(QStringLiteral("a.csv"), {2, 5}),
              QStringLiteral("a.csv の 2、5行目の引用符が閉じていません（引用符から行末までを1つの項目として"
                             "読み込みました）"));
    // Twelve lines numbered 1 to 12: the note lists the first ten and counts the other two.
    std::vector<int> many(12);
    std::iota(many.begin(), many.end(), 1);
    EXPECT_TRUE(
        UnclosedQuoteNote(QStringLiteral("a.csv"), many)
            .startsWith(QStringLiteral("a.csv の 1、2、3、4、5、6、7、8、9、10行目ほか2行の引用符が閉じて"
                                       "いません")));
    // With no lines the note is empty, so callers can show it only when it says something.
    EXPECT_EQ(UnclosedQuoteNote(QStringLiteral("a.csv"), {}), QString());
}

} // namespace

// A commit that fails (the file may grow no more) leaves the file as it was:
// nothing is written after the failure, not even when the database closes,
// so the user who retries does not get every profile twice.
TEST_F(ProfileCSVTest, AFailedImportStoresNothingMoreAndSaysHowManyWereStored) {
    Fill(3);
    const QString file = Tmp.filePath(QStringLiteral("many.csv"));
    QString text;
    for (int i = 0; i < 200; ++i) text += QStringLiteral("名前%1,なまえ\r\n").arg(i);
    WriteFile(file, cp932::Encode(text));
    TCSVData data;
    LoadCSVFile(data, file);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The limit is the database file's present size, so any write that grows it fails.
    small.rlim_cur = rlim_t(QFileInfo(Tmp.filePath(QStringLiteral("db.mdp"))).size());
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        ImportProfiles(DB, data, {});
    } catch (const Exception& e) {
        message = e.Message();
    }
    // The limit and the signal handler are restored before any check, so closing and reopening
    // below run without them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    // The message ends with the number of profiles stored before the failure, here none.
    EXPECT_TRUE(message.endsWith(QStringLiteral("0件のプロフィールを保存しました。")))
        << message.toStdString();
    EXPECT_EQ(DB.Count(), 3);
    DB.Close();
    TProfileDB2 reopened;
    Open(reopened, QStringLiteral("db.mdp"));
    // Reopening from disk shows that closing the database after the failure wrote nothing more.
    EXPECT_EQ(reopened.Count(), 3);
}
