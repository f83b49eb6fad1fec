#pragma once
// Date-time values as documents store them: days since 1899-12-30 as a
// double, the fraction being the time of day.

#include <QString>

#include <optional>

namespace vellum {

// Now, local time.
double NowDateTime();

double EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// The date-time pattern language of stored date fields: y, m, d in every
// width (ddd/dddd day names, ddddd/dddddd whole dates), h, n, s, z, t, c,
// "m" after "h" as minutes, g/gg Japanese era name and e/ee era year,
// am/pm, a/p and ampm (which switch h to twelve hours), "/" and ":" as
// separators; text in double or single quotes is copied as it is.
QString FormatDateTime(const QString& pattern, double dateTime);

// The reverse of the whole date and time "c": "yyyy/m/d", optionally
// followed by "h:nn" or "h:nn:ss"; spaces around are ignored. None for any
// other text or a date or time that does not exist.
std::optional<double> ParseDateTime(const QString& text);

} // namespace vellum
