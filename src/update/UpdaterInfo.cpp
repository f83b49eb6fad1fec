/*
 * Reads the updater information file and supplies small formatting helpers for the update screens.
 * ParseUpdaterInfo splits the bytes into lines and requires exactly three: the marker, a comma
 * list and the file name. It reads the version and date from the comma list and decodes the file
 * name from code page 932. The date goes through a token reader that picks numbers at fixed
 * positions. The other functions stand alone: URL joining, a progress percentage, a keyed byte
 * scramble, and number and date display.
 */
#include "update/UpdaterInfo.h"

#include "base/Cp932.h"
#include "base/DateTime.h"

#include <QDate>
#include <QTime>

#include <vector>

namespace vellum {
namespace {

const QByteArray kMarker = QByteArrayLiteral("QUILLWORK VERSION UP FILE");
const char kScrambleKey[] = "Brindlemarshok";
constexpr int kScrambleKeyLength = int(sizeof(kScrambleKey) - 1);

// Lines end at CR, LF or CR LF; a final break adds no line.
std::vector<QByteArray> SplitLines(const QByteArray& bytes) {
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.push_back(bytes.mid(start, i - start));
        // CR LF counts as one break: a, CR, LF, b, LF gives two lines, while a, LF, LF, b gives
        // three, with an empty one in the middle.
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.push_back(bytes.mid(start));
    return lines;
}

// Every control character and the space count as blanks, judged on the unsigned byte.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The date text's tokens: digit runs, a double-byte character or one byte,
// each after skipped blanks and ideographic spaces.
class TDateTokens {
public:
    explicit TDateTokens(const QByteArray& text) : FText(text) {}

    QByteArray Next() {
        SkipBlanks();
        const qsizetype n = FText.size();
        if (FPos >= n) return {};
        const qsizetype start = FPos;
        const auto at = [&](qsizetype i) { return static_cast<unsigned char>(FText[i]); };
        if (at(FPos) >= '0' && at(FPos) <= '9') {
            while (FPos < n && at(FPos) >= '0' && at(FPos) <= '9') ++FPos;
        } else if (cp932::IsLeadByte(at(FPos)) && FPos + 1 < n) {
            FPos += 2;
        } else {
            ++FPos;
        }
        return FText.mid(start, FPos - start);
    }

private:
    void SkipBlanks() {
        const qsizetype n = FText.size();
        while (FPos < n) {
            if (IsBlank(FText[FPos])) {
                ++FPos;
            } else if (FPos + 1 < n && static_cast<unsigned char>(FText[FPos]) == 0x81 &&
                       static_cast<unsigned char>(FText[FPos + 1]) == 0x40) {
                FPos += 2;
            } else {
                break;
            }
        }
    }

    // Holds a reference, so the text must outlive the reader; the argument of ReadUpdateDate does.
    const QByteArray& FText;
    qsizetype FPos = 0;
};

// The token's value; 0 for a missing or non-numeric token, and for numbers
// too long to be a date part.
int TokenNumber(const QByteArray& token) {
    // Nine digits always fit an int, so longer runs are refused here instead of overflowing.
    if (token.isEmpty() || token.size() > 9) return 0;
    bool ok = false;
    const int value = token.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QStringList SplitCommaText(const QByteArray& text) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsBlank(text[i])) ++i;
    while (i < n) {
        QByteArray item;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != ',' && !IsBlank(text[i])) ++i;
            item = text.mid(start, i - start);
        }
        // Each item is decoded from code page 932 after its quotes are resolved; empty input gives
        // an empty list.
        items << cp932::Decode(item);
        while (i < n && IsBlank(text[i])) ++i;
        if (i < n && text[i] == ',') {
            ++i;
            while (i < n && IsBlank(text[i])) ++i;
            // A comma at the very end leaves one empty item.
            if (i >= n) items << QString();
        }
    }
    return items;
}

double ReadUpdateDate(const QByteArray& text) {
    TDateTokens tokens(text);
    // Ten tokens are read: year, month and day at 0, 2 and 4, and hour, minute and second at 5, 7
    // and 9, with a separator of any kind between. Missing tokens count as 0, so a date without a
    // time reads as midnight. When year, month and day are split only by blanks, the day lands at
    // token 2 and is read as the month.
    int parts[10] = {};
    for (int& part : parts) part = TokenNumber(tokens.Next());
    const int year = parts[0], month = parts[2], day = parts[4];
    const int hour = parts[5], minute = parts[7], second = parts[9];
    // An invalid date or time gives 0, the value used for no date.
    if (!QDate::isValid(year, month, day) || year < 1 || !QTime::isValid(hour, minute, second)) return 0;
    return EncodeDateTime(year, month, day, hour, minute, second);
}

std::optional<TUpdaterInfo> ParseUpdaterInfo(const QByteArray& bytes) {
    const std::vector<QByteArray> lines = SplitLines(bytes);
    // The marker line is compared upper-cased, so its letter case does not matter. Empty lines
    // count, so any extra line rejects the file.
    if (lines.size() != 3 || lines[0].toUpper() != kMarker) return std::nullopt;
    const QStringList items = SplitCommaText(lines[1]);
    // Items after the second are ignored.
    if (items.size() < 2) return std::nullopt;
    TUpdaterInfo info;
    bool ok = false;
    info.Version = items[0].toInt(&ok);
    // A version that is not a whole number reads as 0 without rejecting the file.
    if (!ok) info.Version = 0;
    // A date that cannot be turned back into code page 932 reads as 0.
    const std::optional<QByteArray> date = cp932::TryEncode(items[1]);
    info.Date = date ? ReadUpdateDate(*date) : 0;
    info.FileName = cp932::Decode(lines[2]);
    return info;
}

QString JoinUpdateUrl(const QString& updaterUrl, const QString& fileName) {
    const qsizetype slash = updaterUrl.lastIndexOf(u'/');
    // Replaces the last path segment: base/dir/info with x.ppz gives base/dir/x.ppz. An address
    // with no slash yields a slash followed by the name.
    return (slash < 0 ? QString() : updaterUrl.left(slash)) + u'/' + fileName;
}

int BytesPercent(int64_t received, int64_t total) {
    if (total <= 0) return 0;
    // received * 1000 overflows only beyond 9 exabytes; clamp for safety.
    if (received > total) received = total;
    if (received < 0) received = 0;
    // Worked out in tenths of a percent, rounded, then rounded again to whole percent: 1 of 3
    // gives 333.3, then 333, then 33; 995 of 1000 gives 100.
    const long double permille =
        static_cast<long double>(received) * 1000.0L / static_cast<long double>(total);
    const auto rounded = static_cast<int64_t>(permille + 0.5L);
    return int((rounded + 5) / 10);
}

QByteArray ScrambleText(const QByteArray& text) {
    QByteArray out(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char key = kScrambleKey[i % kScrambleKeyLength];
        const char r = char(text[i] ^ key);
        // Each byte is XORed with the key byte at its position, and the key repeats. A byte equal
        // to its key byte comes out as the key byte instead of 0, so the output holds no zero
        // bytes.
        out[i] = r == 0 ? key : r;
    }
    return out;
}

QString ScrambleText(const QString& text) {
    QString out(text.size(), QChar());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The same scramble on UTF-16 units, with the key bytes widened as unsigned; a zero result
        // is again replaced by the key.
        const char16_t key = static_cast<unsigned char>(kScrambleKey[i % kScrambleKeyLength]);
        const char16_t r = char16_t(text[i].unicode() ^ key);
        out[i] = QChar(r == 0 ? key : r);
    }
    return out;
}

QString PatternNumberText(int32_t number) {
    // Padded with zeros to at least four digits: 7 gives 0007, and 12345 stays as it is.
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

QString UpdateDateText(double date) {
    // The value counts whole days from the base day below and its fraction is dropped, so anything
    // below 1 shows as not updated.
    if (static_cast<int64_t>(date) <= 0) return QStringLiteral("未更新");
    const QDate day = QDate(1899, 12, 30).addDays(static_cast<int64_t>(date));
    // The year is padded to four digits; the month and day are not padded.
    return QStringLiteral("%1年%2月%3日")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month())
        .arg(day.day());
}

} // namespace vellum
