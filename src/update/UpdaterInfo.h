#pragma once
// The updater information file the update server publishes (three lines:
// the marker, "number,date" as comma text, the update's file name) and the
// small rules around it: the address of the update file, byte percentages,
// the scrambled proxy password and how numbers and dates are shown.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vellum {

struct TUpdaterInfo {
    int32_t Version = 0;
    // Days since 1899-12-30; 0 when the date was missing or impossible.
    double Date = 0;
    QString FileName;
};

// None unless the bytes hold exactly three lines, the first the marker in
// any letter case, the second at least two comma-text items.
std::optional<TUpdaterInfo> ParseUpdaterInfo(const QByteArray& bytes);

// The toolkit's comma-text split: quoted items may hold commas, spaces and
// doubled quotes; otherwise an item ends at a comma or white space.
QStringList SplitCommaText(const QByteArray& text);

// "yyyy/mm/dd hh:nn:ss" read token by token; 0 when not a valid date and time.
double ReadUpdateDate(const QByteArray& text);

// The update file's address: the information file's address up to its last
// "/", then "/" and the file name.
QString JoinUpdateUrl(const QString& updaterUrl, const QString& fileName);

// Rounded percentage of received in total; 0 while the total is unknown.
int BytesPercent(int64_t received, int64_t total);

// Stored proxy password scrambling; applying it twice gives the text back.
QByteArray ScrambleText(const QByteArray& text);
QString ScrambleText(const QString& text);

// A pattern number padded with zeros to four digits.
QString PatternNumberText(int32_t number);
// "2003年4月1日", or "未更新" for a date not after day 0.
QString UpdateDateText(double date);

} // namespace vellum
