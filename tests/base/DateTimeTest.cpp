/*
 * Checks that ParseDateTime reads back what FormatDateTime shows in the "c" form, accepts slashed
 * dates with surrounding spaces, and refuses malformed or out-of-range text.
 */
#include "base/DateTime.h"

#include <gtest/gtest.h>

using namespace vellum;

TEST(DateTime, ParsesWhatTheWholeDateAndTimeShows) {
    for (double value : {0.0, EncodeDateTime(2026, 12, 13), EncodeDateTime(2026, 12, 13, 9, 30, 5),
                         EncodeDateTime(1999, 1, 2, 23, 59, 59)}) {
        const QString shown = FormatDateTime(QStringLiteral("c"), value);
        SCOPED_TRACE(shown.toStdString());
        const auto back = ParseDateTime(shown);
        ASSERT_TRUE(back);
        EXPECT_NEAR(*back, value, 1e-9);
    }
    EXPECT_NEAR(*ParseDateTime(QStringLiteral(" 2026/1/2 3:04 ")), EncodeDateTime(2026, 1, 2, 3, 4), 1e-9);
    // Each is refused: a dashed date, month 13, February 30, hour 24, minute 60, an hour alone,
    // year 0 and a fourth time part.
    for (const char* text : {"", "abc", "2026-01-02", "2026/13/01", "2026/02/30", "2026/1/1 24:00",
                             "2026/1/1 10:60", "2026/1/1 10", "0/1/1", "2026/1/1 1:2:3:4"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseDateTime(QString::fromLatin1(text)));
    }
}
