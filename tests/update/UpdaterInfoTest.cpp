/*
 * Checks the update helper functions on their own. The tests cover the parser of the three-line
 * information file and the date reader it uses. They also cover the comma splitter, URL joining,
 * download percent, date and number display, and the self-inverse password scrambling.
 */
#include "update/UpdaterInfo.h"
#include "base/DateTime.h"

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

TEST(UpdaterInfo, ReadsOnlyThreeLinesUnderTheMarker) {
    const struct {
        const char* text;
        bool accepted;
        int version;
        double date;
        const char* file;
    } cases[] = {
        {"QUILLWORK VERSION UP FILE\r\n12,\"2003/04/01 10:20:30\"\r\ncat0012.ppz\r\n", true, 12,
         EncodeDateTime(2003, 4, 1, 10, 20, 30), "cat0012.ppz"},
        {"quillwork version up file\n12,2003/04/01 10:20:30\ncat.ppr", true, 12, EncodeDateTime(2003, 4, 1),
         "cat.ppr"},
        {"QUILLWORK VERSION UP FILE\r7, 2003/04/01\rx.ppz\r", true, 7, EncodeDateTime(2003, 4, 1), "x.ppz"},
        {"QUILLWORK VERSION UP FILE\nabc,2003/13/01\nx.ppz", true, 0, 0, "x.ppz"},
        {"QUILLWORK VERSION UP FILE\n12,2003/04/01\nx.ppz\n\n", false, 0, 0, ""},
        {"12,2003/04/01\nQUILLWORK VERSION UP FILE\nx.ppz", false, 0, 0, ""},
        {"QUILLWORK VERSION UP FILE\n12\nx.ppz", false, 0, 0, ""},
        {"<html>not found</html>", false, 0, 0, ""},
        {"", false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto info = ParseUpdaterInfo(QByteArray(c.text));
        ASSERT_EQ(info.has_value(), c.accepted);
        if (!info) continue;
        EXPECT_EQ(info->Version, c.version);
        EXPECT_NEAR(info->Date, c.date, 1e-6);
        EXPECT_EQ(info->FileName, QString::fromLatin1(c.file));
    }
}

TEST(UpdaterInfo, DatesSkipBlanksAndIdeographicSpaces) {
    EXPECT_NEAR(ReadUpdateDate("2003/04/01 10:20:30"), EncodeDateTime(2003, 4, 1, 10, 20, 30), 1e-6);
    // Full-width space (cp932 81 40) between date and time, blanks before.
    EXPECT_NEAR(ReadUpdateDate("  2003-4-1\x81\x40"
                               "7:05:09"),
                EncodeDateTime(2003, 4, 1, 7, 5, 9), 1e-6);
    // A double-byte separator is one token.
    EXPECT_NEAR(ReadUpdateDate("2003\x94\x4e"
                               "4\x8c\x8e"
                               "1\x93\xfa"),
                EncodeDateTime(2003, 4, 1), 1e-6);
    EXPECT_EQ(ReadUpdateDate("2003/13/01"), 0);
    EXPECT_EQ(ReadUpdateDate("2003/04/01 25:00:00"), 0);
    // A year too large to encode gives 0, the same result as an invalid month or hour.
    EXPECT_EQ(ReadUpdateDate("99999999999/1/1"), 0);
    EXPECT_EQ(ReadUpdateDate(""), 0);
}

TEST(UpdaterInfo, CommaTextQuotesAndSeparators) {
    EXPECT_EQ(SplitCommaText("12,2003/04/01 10:20:30"), QStringList({"12", "2003/04/01", "10:20:30"}));
    // Quotes group text that contains commas, a doubled quote stands for one quote, and blanks
    // around fields are dropped.
    EXPECT_EQ(SplitCommaText("  12 , \"a, \"\"b\"\" c\" ,x"), QStringList({"12", "a, \"b\" c", "x"}));
    EXPECT_EQ(SplitCommaText("1,"), QStringList({"1", ""}));
    // An unclosed quote takes the rest of the line as the field.
    EXPECT_EQ(SplitCommaText("\"open"), QStringList({"open"}));
}

TEST(UpdaterInfo, UpdateAddressPercentAndDisplay) {
    EXPECT_EQ(JoinUpdateUrl("http://h/updater/vellumb4/ppr/vellum4.vup", "cat0012.ppz"),
              "http://h/updater/vellumb4/ppr/cat0012.ppz");
    // The last path segment is replaced; with no slash, the file name is prefixed with one.
    EXPECT_EQ(JoinUpdateUrl("vellum4.vup", "cat0012.ppz"), "/cat0012.ppz");

    const struct {
        int64_t received, total;
        int percent;
    } percents[] = {{1, 0, 0},
                    {5, -1, 0},
                    {1, 3, 33},
                    {2, 3, 67},
                    {3, 3, 100},
                    {0, 3, 0},
                    {int64_t(3) << 31, int64_t(6) << 31, 50},
                    {int64_t(1) << 62, (int64_t(1) << 62) + 1, 100}};
    for (const auto& p : percents)
        EXPECT_EQ(BytesPercent(p.received, p.total), p.percent) << p.received << "/" << p.total;

    // Numbers are padded to four digits; longer ones are shown whole.
    EXPECT_EQ(PatternNumberText(7), "0007");
    EXPECT_EQ(PatternNumberText(12345), "12345");
    EXPECT_EQ(UpdateDateText(0), "未更新");
    // A date of 0.5 shows the same not-updated text as 0.
    EXPECT_EQ(UpdateDateText(0.5), "未更新");
    EXPECT_EQ(UpdateDateText(EncodeDateTime(2003, 4, 1, 13, 0, 0)), "2003年4月1日");
}

TEST(UpdaterInfo, ScrambleUndoesItselfAndNeverWritesZero) {
    // "Br" matches the key's first two characters.
    for (const QByteArray& text : {QByteArray(), QByteArray("secret"), QByteArray("Brx"),
                                   QByteArray("a much longer password than the key itself")}) {
        const QByteArray scrambled = ScrambleText(text);
        EXPECT_EQ(scrambled.size(), text.size());
        EXPECT_FALSE(scrambled.contains('\0'));
        EXPECT_EQ(ScrambleText(scrambled), text);
        EXPECT_EQ(ScrambleText(ScrambleText(QString::fromLatin1(text))), QString::fromLatin1(text));
    }
    // Characters equal to the key's come out unchanged instead of becoming zero bytes.
    EXPECT_EQ(ScrambleText(QByteArray("Brx")).left(2), QByteArray("Br"));
}

} // namespace
} // namespace vellum::test
