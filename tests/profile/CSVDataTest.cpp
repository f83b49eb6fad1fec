/*
 * Checks the CSV layer of the profile code. CSVLine and ParseCSVLine turn fields into one line and
 * back. TCSVData loads records from a byte stream, with UTF-8 or CP932 chosen by the byte order
 * mark, and gives rows as TCSVStringList, an optional title, sorting and search. TGenericCSVAccess
 * copies rows through a column mapping into a Store callback, or from a Fetch callback into the
 * data. Saved and LoadBytes go through a memory stream, so each check compares exact bytes.
 */
#include "profile/CSVData.h"

#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "profile/CSVStringList.h"
#include "profile/GenericCSVAccess.h"

#include <gtest/gtest.h>

using namespace vellum;

namespace {

QByteArray Saved(TCSVData& data) {
    TMemoryStream s;
    data.SaveToStream(s);
    return s.Data();
}

void LoadBytes(TCSVData& data, const QByteArray& bytes) {
    TMemoryStream s(bytes);
    data.LoadFromStream(s);
}

// A field is quoted for a comma, a quote (which is doubled), a tab, a leading space, or being the
// only and empty field. Plain Japanese text stays bare. A trailing empty field shows only as a
// final comma, so parsing drops it. The lone empty field keeps its quotes and reads back as one
// empty field.
TEST(CSVLine, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        QStringList Fields;
        QString Line;
    } cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a,b"}, "\"a,b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{""}, "\"\""},
        {{" x"}, "\" x\""},
        {{"a", ""}, "a,"},
        {{"", "", "c"}, ",,c"},
        {{"tab\there"}, "\"tab\there\""},
        {{"髙﨑①～", "ｱｲ"}, "髙﨑①～,ｱｲ"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        EXPECT_EQ(CSVLine(c.Fields), c.Line);
        // Reading back gives the fields, but a trailing empty one, which the line drops.
        QStringList expected = c.Fields;
        if (expected.size() > 1 && expected.back().isEmpty()) expected.removeLast();
        EXPECT_EQ(ParseCSVLine(c.Line), expected);
    }
}

// A tab separates fields like a comma. Leading controls are skipped, but spaces are kept. Text
// after a closing quote starts a new field: "\"a\"b,c" gives a, b, c.
TEST(CSVLine, ParsingSkipsControlsAndNeverRunsAway) {
    const struct {
        QString Line;
        QStringList Fields;
        bool Unclosed = false;
    } cases[] = {
        {"a\tb", {"a", "b"}},
        {",,", {"", ""}},
        {"a,", {"a"}},
        {"\t\x01 a , b", {" a ", " b"}},
        {"\"a\"\"b\",c", {"a\"b", "c"}},
        {"\"a\"b,c", {"a", "b", "c"}},
        // An unterminated quote runs to the end of the line.
        {"x,\"open, still open", {"x", "open, still open"}, true},
        {"\"a\"\"", {"a\""}, true},
        // A NUL ends the line (the reader would otherwise stand still there).
        {QString("a,b") + QChar(0) + QString(",c"), {"a", "b"}},
        {QString(QChar(0)) + "a", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        // Starts at the opposite of the expected flag, so the check only passes if ParseCSVLine
        // writes the flag.
        bool unclosed = !c.Unclosed;
        EXPECT_EQ(ParseCSVLine(c.Line, &unclosed), c.Fields);
        EXPECT_EQ(unclosed, c.Unclosed);
    }
}

// Records as spreadsheet programs write them: a quoted field may hold line
// breaks; a record's text reads back the same after a save.
TEST(CSVData, QuotedLineBreaksStayInTheirRecord) {
    const struct {
        QString Text;
        QStringList Records;
    } cases[] = {
        {"a,\"1\r\n2\",b\r\nc", {"a,\"1\r\n2\",b", "c"}},
        {"\"x\ny\"\n\"\"\"\r\"\r", {"\"x\ny\"", "\"\"\"\r\""}},
        // A quote inside a plain field opens nothing.
        {"a\"b\nc\"", {"a\"b", "c\""}},
        // Open to the end, less the final line break.
        {"a\n\"b\r\nc\r\n", {"a", "\"b\r\nc"}},
        {"\r\n\n", {"", ""}},
        {QString(2, QChar(0xFEFF)), {QString(2, QChar(0xFEFF))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        TCSVData data;
        data.SetEncoding(TCSVEncoding::Utf8);
        // The leading UTF-8 mark sets the encoding. U+FEFF characters inside the text stay in the
        // record, as the last case shows.
        LoadBytes(data, "\xEF\xBB\xBF" + c.Text.toUtf8());
        EXPECT_EQ(data.Lines().Items(), c.Records);
        TCSVData back;
        LoadBytes(back, Saved(data));
        EXPECT_EQ(back.Lines().Items(), c.Records);
    }
    // Without SetEncoding the quoted CR LF still stays inside the first field of row 0.
    TCSVData data;
    LoadBytes(data, "\"a\r\nb\",c\r\n");
    EXPECT_EQ(data.Row(0).Items(), (QStringList{"a\r\nb", "c"}));
}

// Get outside the list, on either side, returns an empty string. Put(3) pads indexes 0 to 2 with
// empty fields and calls OnChange once. SetLineSilently replaces the fields without calling it.
TEST(CSVStringList, ReadsEmptyPastTheEndAndPadsSilentlyOnWrite) {
    TCSVStringList list;
    int changes = 0;
    list.OnChange = [&changes] { ++changes; };
    EXPECT_EQ(list.Get(5), QString());
    EXPECT_EQ(list.Get(-1), QString());
    list.Put(3, QStringLiteral("d"));
    EXPECT_EQ(list.Items(), (QStringList{"", "", "", "d"}));
    EXPECT_EQ(changes, 1);
    list.SetLineSilently(u"x,y");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.Line(), QStringLiteral("x,y"));
}

TEST(CSVData, RowsAreCheckedParsedAndWrittenBack) {
    TCSVData data;
    // A lone CR, a lone LF and CR LF each end a record, which gives three rows.
    LoadBytes(data, "a,b\r\nc\rd,\"e,f\"\n");
    ASSERT_EQ(data.Count(), 3);
    EXPECT_FALSE(data.Changed());
    // Both -1 and Count() are outside the rows and throw ECSVDataBase with the message "Out Of
    // Index".
    for (int bad : {-1, 3}) {
        try {
            data.Row(bad);
            ADD_FAILURE() << bad;
        } catch (const ECSVDataBase& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Out Of Index"));
        }
    }
    EXPECT_THROW(data.SetRow(-1, {}), ECSVDataBase);
    EXPECT_EQ(data.Row(2).Items(), (QStringList{"d", "e,f"}));
    // Putting into field 2 of "c" pads it to "c,,z" and marks the data changed.
    data.Row(1).Put(2, QStringLiteral("z"));
    EXPECT_TRUE(data.Changed());
    EXPECT_EQ(data.Lines().Strings(1), QStringLiteral("c,,z"));
    data.SetRow(0, {"x y"});
    // "x y" is quoted because it holds a space. Every record ends with CR LF, and saving clears
    // Changed.
    EXPECT_EQ(Saved(data), QByteArray("\"x y\"\r\nc,,z\r\nd,\"e,f\"\r\n"));
    EXPECT_FALSE(data.Changed());
}

TEST(CSVData, TitleMovesOutOfAndBackIntoTheLines) {
    TCSVData data;
    LoadBytes(data, cp932::Encode(QStringLiteral("氏名,TEL\r\n山田,03\r\n")));
    // The first line moves into Title, so Count drops to 1. MaxColumnCount counts the title's two
    // fields. Saving writes the title first, in CP932 with no mark.
    data.SetHasTitle(true);
    EXPECT_EQ(data.Title().Items(), (QStringList{"氏名", "TEL"}));
    EXPECT_EQ(data.Count(), 1);
    EXPECT_EQ(data.MaxColumnCount(), 2);
    EXPECT_EQ(Saved(data), cp932::Encode(QStringLiteral("氏名,TEL\r\n山田,03\r\n")));
    data.SetHasTitle(false);
    EXPECT_EQ(data.Lines().Strings(0), QStringLiteral("氏名,TEL"));
    EXPECT_TRUE(data.Title().Items().isEmpty());

    // Loading with a title kept takes the first line only when another follows.
    TCSVData titled;
    titled.SetHasTitle(true);
    // A single line stays a record even when a title is wanted. With two lines, the first becomes
    // the title.
    LoadBytes(titled, "only\r\n");
    EXPECT_EQ(titled.Count(), 1);
    LoadBytes(titled, "t\r\nrow\r\n");
    EXPECT_EQ(titled.Title().Items(), QStringList{"t"});
    EXPECT_EQ(titled.Count(), 1);
}

TEST(CSVData, EncodingFollowsTheByteOrderMark) {
    TCSVData data;
    LoadBytes(data, "\xEF\xBB\xBF" + QStringLiteral("髙,①").toUtf8() + "\r\n");
    EXPECT_EQ(data.Encoding(), TCSVEncoding::Utf8);
    EXPECT_EQ(data.Row(0).Items(), (QStringList{"髙", "①"}));
    // The mark read on load is written back on save.
    EXPECT_EQ(Saved(data), "\xEF\xBB\xBF" + QStringLiteral("髙,①\r\n").toUtf8());
    LoadBytes(data, cp932::Encode(QStringLiteral("髙,①\r\n")));
    EXPECT_EQ(data.Encoding(), TCSVEncoding::Cp932);
    EXPECT_EQ(data.Row(0).Items(), (QStringList{"髙", "①"}));
    // A character the code page lacks is refused, never replaced.
    data.SetRow(0, {QStringLiteral("🍣")});
    // The string has no CP932 form, so saving throws EEncodingError instead of writing a
    // substitute.
    EXPECT_THROW(Saved(data), EEncodingError);
}

TEST(CSVData, SortAndFindByColumn) {
    TCSVData data;
    data.AssignLines({"3,c", "1", "2,a", "0,b"});
    // Sorting by column 1 reads "1" as an empty field, so it sorts first, then a, b and c.
    data.Sort(1);
    EXPECT_EQ(data.Lines().Items(), (QStringList{"1", "2,a", "0,b", "3,c"}));
    EXPECT_TRUE(data.Changed());
    // Find returns the row index: "0,b" is row 2 after the sort. Matching is case-sensitive until
    // OnCompare replaces it. A missing column reads as empty, so Find(5, empty) matches row 0.
    EXPECT_EQ(data.Find(1, QStringLiteral("b")), 2);
    EXPECT_EQ(data.Find(1, QStringLiteral("B")), -1);
    EXPECT_EQ(data.Find(5, QString()), 0);
    data.OnCompare = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); };
    EXPECT_EQ(data.Find(1, QStringLiteral("B")), 2);
    try {
        data.Find(-1, QString());
        ADD_FAILURE();
    } catch (const ECSVDataBase& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Out Of Index in Find"));
    }
}

TEST(GenericCSVAccess, MappedImportAndExportReportProgressAndStopWhenCancelled) {
    TCSVData data;
    data.AssignLines({"a,b,c", "d", "e,f,g"});
    std::vector<QStringList> stored;
    std::vector<std::pair<int, int>> progress;
    TGenericCSVAccess access;
    // Entry i of Mapping names the CSV column for stored field i. For "a,b,c", entry 0 takes
    // column 2 ("c") and entry 2 takes column 0 ("a"). Row "d" has no column 2, so its field 0 is
    // empty.
    access.Mapping = std::vector<int>{2, TGenericCSVAccess::kUnmapped, 0, TGenericCSVAccess::kUnmapped};
    access.Store = [&](int, const QStringList& row) { stored.push_back(row); };
    access.Progress = [&](int done, int total) { progress.emplace_back(done, total); };
    // Cancellation is seen once two rows are stored. Progress reaches 2 of 3, no third Store
    // happens, and ImportRows returns false.
    access.Cancelled = [&] { return stored.size() == 2; };
    EXPECT_FALSE(access.ImportRows(data));
    // Entries after the last mapped one are absent; a missing column is empty.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], (QStringList{"c", "", "a"}));
    EXPECT_EQ(stored[1], (QStringList{"", "", "d"}));
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));

    TCSVData out;
    TGenericCSVAccess exporter;
    // Fetch is called for records 0 and 1. Its "x,y" field is quoted on export, and ExportRows
    // returns true.
    exporter.RecordCount = 2;
    exporter.Fetch = [](int i) { return QStringList{QString::number(i), "x,y"}; };
    EXPECT_TRUE(exporter.ExportRows(out));
    EXPECT_EQ(out.Lines().Items(), (QStringList{"0,\"x,y\"", "1,\"x,y\""}));
}

} // namespace
