/*
 * Formats the date field. FormatDate replaces the month-name macros with the date's English month
 * name in quotes, then passes the pattern to FormatDateTime. TLODate keeps the pattern, the date
 * and the update flag. Each change of pattern or date is turned into the text's lines through
 * Reformat, which swallows formatting errors unless asked to raise them. CardRead chooses one of
 * the document's times by the flag and hands it to SetDate.
 */
#include "objects/LODate.h"

#include "appframe/MacroString.h"
#include "base/DateTime.h"
#include "base/ReadingState.h"
#include "base/StringList.h"

#include <QDate>

#include <cmath>

namespace vellum {

namespace {

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// Dates count days from 30 December 1899, and the fraction is ignored. Truncating and clamping to
// ±3e6 days keep the day count in range, and NaN or infinity falls back to January. For example,
// 1.5 gives 31 December 1899, so the month is 12.
int MonthOf(double date) {
    if (!std::isfinite(date)) return 1;
    const QDate d = QDate(1899, 12, 30).addDays(int64_t(std::clamp(std::trunc(date), -3.0e6, 3.0e6)));
    return d.isValid() ? d.month() : 1;
}

QString Quoted(const QString& s) { return u'"' + s + u'"'; }

} // namespace

QString FormatDate(const QString& pattern, double date) {
    // MonthOf returns 1 to 12, so the index stays within 0 to 11.
    const QString name = QString::fromLatin1(kMonths[MonthOf(date) - 1]);
    const QString shortName = name.left(3);
    TMacroString macros;
    // The quotes stay even round a pattern of one macro: they make the name literal.
    macros.SetStripQuotes(false);
    // The three variants keep the case of the name, lower it and raise it; the ShortMonth macros
    // do the same with the first three letters.
    macros.SetValue(QStringLiteral("LongMonthA"), Quoted(name));
    macros.SetValue(QStringLiteral("LongMonthB"), Quoted(name.toLower()));
    macros.SetValue(QStringLiteral("LongMonthC"), Quoted(name.toUpper()));
    macros.SetValue(QStringLiteral("ShortMonthA"), Quoted(shortName));
    macros.SetValue(QStringLiteral("ShortMonthB"), Quoted(shortName.toLower()));
    macros.SetValue(QStringLiteral("ShortMonthC"), Quoted(shortName.toUpper()));
    return FormatDateTime(macros.Expand(pattern), date);
}

const TClassInfo& TLODate::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLODate, TLOText>("TLODate", [](auto& b) {
        b.String(QStringLiteral("Format"), &TLODate::Format, &TLODate::SetFormat);
        // The date is read and written as the double day count that the property value carries.
        b.Property(QStringLiteral("Date"), TPropKind::DateTime, &TLODate::Date,
                   [](TLODate& o, const TPropValue& v) { o.SetDate(std::get<double>(v)); });
        // The names are listed in the order of the TDateUpdateFlag values.
        b.Enumeration(QStringLiteral("UpdateFlag"),
                      {QStringLiteral("dufNo"), QStringLiteral("dufOpen"), QStringLiteral("dufPrint"),
                       QStringLiteral("dufSave")},
                      &TLODate::UpdateFlag, &TLODate::SetUpdateFlag)
            .Stored(true);
    });
    return info;
}

TLODate::TLODate(TComponent* owner) : TLOText(owner) {}

bool TLODate::Reformat(bool raise) {
    QString text;
    // Only a std::exception is caught here; when raise is false the previous lines stay, because
    // SetText is never reached.
    try {
        text = FormatDate(FFormat, FDate);
    } catch (const std::exception&) {
        if (raise) throw;
        return false;
    }
    TStringList lines;
    // An empty result leaves the list empty, so the text is cleared.
    if (!text.isEmpty()) lines.SetText(text);
    SetText(lines);
    return true;
}

void TLODate::SetFormat(const QString& pattern) {
    if (pattern == FFormat) return;
    if (IsReadingProperties(*this)) {
        // A stored pattern that fails keeps the stored lines, so the document still loads.
        FFormat = pattern;
        Reformat(false);
        return;
    }
    // Checked before it is stored: a pattern that cannot be shown is refused.
    (void)FormatDate(pattern, FDate);
    FFormat = pattern;
    Reformat(false);
    // The change is reported only outside reading, after the new pattern has been formatted.
    Changed();
}

void TLODate::SetDate(double date) {
    // Exact comparison: setting the same day count again neither reformats nor reports a change.
    if (date == FDate) return;
    FDate = date;
    Reformat(false);
    // A date read with the document does not report a change.
    if (!IsReadingProperties(*this)) Changed();
}

void TLODate::SetUpdateFlag(TDateUpdateFlag flag) {
    if (flag == FUpdateFlag) return;
    FUpdateFlag = flag;
    Changed();
}

void TLODate::CardRead(const TCardReadFacts& facts) {
    // Every flag but dufNo goes through SetDate, so a time equal to the current date changes
    // nothing.
    switch (FUpdateFlag) {
    case TDateUpdateFlag::dufOpen:
        SetDate(facts.OpenTime);
        break;
    case TDateUpdateFlag::dufPrint:
        SetDate(facts.LastPrint);
        break;
    case TDateUpdateFlag::dufSave:
        SetDate(facts.LastSave);
        break;
    case TDateUpdateFlag::dufNo:
        break;
    }
}

void TLODate::AssignTo(TPersistent* dest) const {
    TLOText::AssignTo(dest);
    // The fields are copied directly: the target neither reformats nor reports a change.
    if (auto* d = dynamic_cast<TLODate*>(dest)) {
        // The lines came with the text; the fields follow as they are.
        d->FFormat = FFormat;
        d->FDate = FDate;
        d->FUpdateFlag = FUpdateFlag;
    }
}

} // namespace vellum
