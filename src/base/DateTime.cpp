/*
 * Converts document date-time values (days since 1899-12-30 as a double, the fraction the time of
 * day) to and from text. FormatDateTime splits the value once into a date and time parts, then
 * Append walks the pattern: a run of one letter in any case forms a token whose length picks the
 * width or form. Whole-date and whole-time letters feed fixed sub-patterns back through Append,
 * with a depth limit. The era table supplies the g and e tokens. ParseDateTime accepts only the
 * slash date with an optional time and encodes it through EncodeDateTime.
 */
#include "base/DateTime.h"

#include <QDateTime>
#include <QRegularExpression>

#include <array>
#include <cmath>

namespace vellum {

namespace {

const QDate& Epoch() {
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

struct TEra {
    QDate Start;
    const char16_t* Name;
};

// Newest first; a date before the first era has no era name.
const std::array<TEra, 5>& Eras() {
    // Newest first, so EraOf's first match is the latest era whose start is on or before the date.
    static const std::array<TEra, 5> eras{{{QDate(2019, 5, 1), u"令和"},
                                           {QDate(1989, 1, 8), u"平成"},
                                           {QDate(1926, 12, 25), u"昭和"},
                                           {QDate(1912, 7, 30), u"大正"},
                                           {QDate(1868, 9, 8), u"明治"}}};
    return eras;
}

struct TParts {
    QDate Date;
    int Hour = 0, Minute = 0, Second = 0, MSec = 0;
};

// A non-finite value becomes the epoch at midnight. For negatives the time comes from the
// fraction's size: -1.25 gives 1899-12-29 at 06:00.
TParts Decode(double value) {
    TParts p;
    if (!std::isfinite(value)) value = 0;
    // Whole days toward zero, the time of day from the fraction's size.
    const double days = std::trunc(value);
    const auto msecs = int64_t(std::llround(std::fabs(value - days) * 86400000.0));
    // A fraction that rounds up to a full day stays at 23:59:59.999 instead of spilling into the
    // next date.
    const int64_t clamped = std::min<int64_t>(msecs, 86399999);
    // The clamp keeps addDays within a range QDate can hold.
    p.Date = Epoch().addDays(int64_t(std::clamp(days, -3.0e6, 3.0e6)));
    p.Hour = int(clamped / 3600000);
    p.Minute = int(clamped / 60000 % 60);
    p.Second = int(clamped / 1000 % 60);
    p.MSec = int(clamped % 1000);
    return p;
}

// Zero-pads to width but never cuts: Number(2024, 2) gives "2024".
QString Number(int64_t n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

const TEra* EraOf(const QDate& date) {
    for (const TEra& era : Eras())
        if (date >= era.Start) return &era;
    return nullptr;
}

// Whether an am/pm marker follows from position i on, outside quotes.
bool TwelveHours(const QString& pattern, qsizetype i) {
    for (; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype close = pattern.indexOf(c, i + 1);
            if (close < 0) return false;
            i = close;
            continue;
        }
        const QStringView rest = QStringView(pattern).mid(i);
        if (rest.startsWith(u"am/pm", Qt::CaseInsensitive) || rest.startsWith(u"a/p", Qt::CaseInsensitive) ||
            rest.startsWith(u"ampm", Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void Append(QString& out, const QString& pattern, const TParts& p, int depth);

// FormatDateTime starts at depth 0, so expansion nests at most two levels; the fixed patterns used
// here hold no whole-date or whole-time letters of their own.
void AppendPattern(QString& out, const char16_t* pattern, const TParts& p, int depth) {
    // Whole-date and whole-time letters expand to fixed patterns, never to themselves.
    if (depth < 2) Append(out, QString::fromUtf16(pattern), p, depth + 1);
}

void Append(QString& out, const QString& pattern, const TParts& p, int depth) {
    static const char16_t* const shortDays[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
    static const char16_t* const longDays[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日",
                                               u"木曜日", u"金曜日", u"土曜日"};
    // Colons and other non-letters leave lastToken as it was, so in "h:mm" the m run follows H and
    // turns into minutes.
    QChar lastToken;
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar starter = pattern[i];
        // The quoted text is copied without its quotes; an unterminated quote copies the rest of
        // the pattern.
        if (starter == u'"' || starter == u'\'') {
            const qsizetype close = pattern.indexOf(starter, i + 1);
            const qsizetype end = close < 0 ? n : close;
            out += QStringView(pattern).mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            continue;
        }
        QChar token = starter.toUpper();
        if (token.unicode() >= u'A' && token.unicode() <= u'Z') {
            if (token == u'M' && lastToken == u'H') token = u'N';
            lastToken = token;
        }
        // The run is matched case-insensitively, so "yyYY" is one four-letter token.
        qsizetype count = 1;
        while (i + count < n && pattern[i + count].toUpper() == starter.toUpper()) ++count;
        const int year = p.Date.year(), month = p.Date.month(), day = p.Date.day();
        switch (token.unicode()) {
        case u'Y':
            // Adding 100 before the second modulo keeps the two-digit year non-negative for
            // negative years.
            out += count <= 2 ? Number(((year % 100) + 100) % 100, 2) : Number(year, 4);
            break;
        case u'G': {
            const TEra* era = EraOf(p.Date);
            const QString name = era ? QString::fromUtf16(era->Name) : QString();
            // Empty before the first era; g alone gives the name's first character.
            out += count == 1 ? name.left(1) : name;
            break;
        }
        case u'E': {
            const TEra* era = EraOf(p.Date);
            // For 2024-03-01: 2024 - 2019 + 1 = 6. A date before every era uses the plain year.
            const int eraYear = era ? year - era->Start.year() + 1 : year;
            out += Number(eraYear, count == 1 ? 1 : 2);
            break;
        }
        case u'M':
            if (count <= 2)
                out += Number(month, int(count));
            else
                out += QString::number(month) + QStringLiteral("月");
            break;
        case u'D': {
            // dayOfWeek runs from Monday 1 to Sunday 7, and % 7 turns Sunday into index 0 of the
            // name arrays.
            const int weekday = p.Date.dayOfWeek() % 7; // Sunday first
            if (count <= 2)
                out += Number(day, int(count));
            else if (count == 3)
                out += QString::fromUtf16(shortDays[weekday]);
            else if (count == 4)
                out += QString::fromUtf16(longDays[weekday]);
            else
                AppendPattern(out, count == 5 ? u"yyyy/mm/dd" : u"yyyy\"年\"m\"月\"d\"日\"", p, depth);
            break;
        }
        case u'H': {
            int hour = p.Hour;
            // 0 becomes 12 and 13 becomes 1, but only when a marker follows later in the pattern.
            if (TwelveHours(pattern, i + count)) {
                hour %= 12;
                if (hour == 0) hour = 12;
            }
            out += Number(hour, count == 1 ? 1 : 2);
            break;
        }
        case u'N':
            out += Number(p.Minute, count == 1 ? 1 : 2);
            break;
        case u'S':
            out += Number(p.Second, count == 1 ? 1 : 2);
            break;
        case u'Z':
            out += Number(p.MSec, count == 1 ? 1 : 3);
            break;
        case u'T':
            AppendPattern(out, count == 1 ? u"h:nn" : u"h:nn:ss", p, depth);
            break;
        case u'C':
            AppendPattern(out, u"yyyy/mm/dd", p, depth);
            if (p.Hour || p.Minute || p.Second || p.MSec) {
                out += u' ';
                AppendPattern(out, u"h:nn:ss", p, depth);
            }
            // Forcing count to 1 makes "cc" print the whole value twice. The time appears only
            // when it is not exactly midnight.
            count = 1;
            break;
        case u'A': {
            const QStringView rest = QStringView(pattern).mid(i);
            const bool pm = p.Hour >= 12;
            // The output copies the pattern's own letters, so at 14:00 "AM/PM" gives "PM" and
            // "a/p" gives "p". An a that starts no marker is copied as is.
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
                out += rest.mid(pm ? 3 : 0, 2);
                count = 5;
            } else if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
                out += rest.mid(pm ? 2 : 0, 1);
                count = 3;
            } else if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
                out += pm ? QStringLiteral("午後") : QStringLiteral("午前");
                count = 4;
            } else {
                out += starter;
                count = 1;
            }
            break;
        }
        default:
            out += starter;
            // Separators and unknown letters are copied one character at a time, even inside a
            // run.
            count = 1;
            break;
        }
        i += count;
    }
}

} // namespace

double NowDateTime() {
    static const QDateTime epoch(Epoch(), QTime(0, 0));
    // Milliseconds from local midnight of the epoch, divided by a day's milliseconds.
    return double(epoch.msecsTo(QDateTime::currentDateTime())) / 86400000.0;
}

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
    const double days = double(Epoch().daysTo(QDate(year, month, day)));
    // EncodeDateTime(1900, 1, 1, 12) gives 2 + 0.5 = 2.5.
    return days + (hour * 3600 + minute * 60 + second) / 86400.0;
}

QString FormatDateTime(const QString& pattern, double dateTime) {
    QString out;
    Append(out, pattern, Decode(dateTime), 0);
    return out;
}

} // namespace vellum

namespace vellum {

std::optional<double> ParseDateTime(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,4})/(\\d{1,2})/(\\d{1,2})(?: +(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // Missing time parts count as 0, so "2024/3/1" is midnight.
    const auto part = [&m](int i) { return m.captured(i).isEmpty() ? 0 : m.captured(i).toInt(); };
    const QDate date(part(1), part(2), part(3));
    const int hour = part(4), minute = part(5), second = part(6);
    // Dates or times that do not exist are rejected: "2024/2/30" and "2024/3/1 25:00" both give
    // none.
    if (!date.isValid() || !QTime::isValid(hour, minute, second)) return std::nullopt;
    return EncodeDateTime(date.year(), date.month(), date.day(), hour, minute, second);
}

} // namespace vellum
