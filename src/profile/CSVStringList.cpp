/*
 * Parses, splits and writes CSV text, and adds silent updates to a string list. SplitCSVRecords
 * walks the same field boundaries as ParseCSVLine, so a line break inside quotes stays in its
 * record. CSVLine quotes any field that ParseCSVLine would split, skip or cut, so a written line
 * parses back to the same fields. TCSVStringList suppresses OnChange through FSilent;
 * QScopedValueRollback restores the flag even when an exception leaves the scope.
 */
#include "profile/CSVStringList.h"

#include <QScopedValueRollback>

namespace vellum {
namespace {

// NUL is left out: ParseCSVLine ends the line at it, and SplitCSVRecords keeps it inside a record.
bool IsSkipped(QChar c) { return c.unicode() >= 1 && c.unicode() <= 31; }

bool NeedsQuotes(const QString& field) {
    for (const QChar c : field)
        if (c.unicode() <= 32 || c == u'"' || c == u',') return true;
    return false;
}

} // namespace

QStringList ParseCSVLine(QStringView line, bool* unclosedQuote) {
    if (unclosedQuote) *unclosedQuote = false;
    // The reader stops at a NUL: past it nothing would ever move on.
    const qsizetype nul = line.indexOf(QChar(0));
    if (nul >= 0) line = line.left(nul);
    QStringList fields;
    qsizetype p = 0;
    const qsizetype n = line.size();
    const auto skip = [&] {
        while (p < n && IsSkipped(line[p])) ++p;
    };
    skip();
    while (p < n) {
        QString field;
        if (line[p] == u'"') {
            ++p;
            bool closed = false;
            while (p < n) {
                if (line[p] == u'"') {
                    // A doubled quote inside quotes yields one quote, so the quoted text a""b
                    // gives the field a"b.
                    if (p + 1 < n && line[p + 1] == u'"') {
                        field += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    closed = true;
                    break;
                }
                field += line[p++];
            }
            // An unclosed field has already taken every character up to the end of the line.
            if (!closed && unclosedQuote) *unclosedQuote = true;
        } else {
            const qsizetype start = p;
            while (p < n && line[p].unicode() >= 32 && line[p] != u',') ++p;
            field = line.mid(start, p - start).toString();
        }
        fields << field;
        skip();
        // After a comma that ends the line, p reaches n and no field is added, so "a," gives
        // ["a"]; "a,,b" gives ["a", "", "b"] because the empty plain field stops at once at the
        // next comma.
        if (p < n && line[p] == u',') {
            ++p;
            skip();
        }
    }
    return fields;
}

QStringList SplitCSVRecords(QStringView text) {
    QStringList records;
    const qsizetype n = text.size();
    qsizetype start = 0, p = 0;
    const auto isBreak = [&](qsizetype at) { return text[at] == u'\r' || text[at] == u'\n'; };
    const auto endRecord = [&] {
        records << text.mid(start, p - start).toString();
        // CR LF is consumed as one break; a lone CR or a lone LF counts as one break as well.
        p += text[p] == u'\r' && p + 1 < n && text[p + 1] == u'\n' ? 2 : 1;
        start = p;
    };
    // The same field boundaries as ParseCSVLine: a quote opens a field only
    // at its start, after the skipped control characters.
    while (p < n) {
        while (p < n && IsSkipped(text[p]) && !isBreak(p)) ++p;
        if (p >= n) break;
        if (isBreak(p)) {
            endRecord();
            continue;
        }
        if (text[p] == u'"') {
            ++p;
            bool closed = false;
            while (p < n) {
                if (text[p] == u'"') {
                    if (p + 1 < n && text[p + 1] == u'"') {
                        p += 2;
                        continue;
                    }
                    ++p;
                    closed = true;
                    break;
                }
                ++p;
            }
            // The rest of the text, less one final line break, becomes the last record:
            // "a\r\n\"b\r\nc\r\n" gives the records "a" and "\"b\r\nc".
            if (!closed) {
                qsizetype end = n;
                if (end > start && text[end - 1] == u'\n') --end;
                if (end > start && text[end - 1] == u'\r') --end;
                records << text.mid(start, end - start).toString();
                return records;
            }
        } else {
            // A NUL is kept in the record; the parser ends the line there.
            while (p < n && (text[p].unicode() >= 32 || text[p].unicode() == 0) && text[p] != u',') ++p;
        }
        while (p < n && IsSkipped(text[p]) && !isBreak(p)) ++p;
        if (p < n && text[p] == u',') ++p;
    }
    // When the text ends in a break, start equals n and no empty record is added.
    if (start < n) records << text.mid(start).toString();
    return records;
}

QString CSVLine(const QStringList& fields) {
    // Written as "" because an empty line parses to no fields at all, while "" parses to one empty
    // field.
    if (fields.size() == 1 && fields[0].isEmpty()) return QStringLiteral("\"\"");
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) line += u',';
        const QString& f = fields[i];
        if (!NeedsQuotes(f)) {
            line += f;
            continue;
        }
        line += u'"';
        line += QString(f).replace(u'"', QStringLiteral("\"\""));
        line += u'"';
    }
    return line;
}

void TCSVStringList::Put(int index, const QString& value) {
    // Negative indices are ignored without notice.
    if (index < 0) return;
    {
        // Only the padding is silent, so only the final SetStrings can notify: Put(3, "x") on a
        // list of one field first adds three empty fields.
        const QScopedValueRollback silent(FSilent, true);
        while (Count() <= index) Add(QString());
    }
    SetStrings(index, value);
}

void TCSVStringList::SetLineSilently(QStringView line) {
    // The flag returns to its previous value on exit, so nested silent calls do not re-enable
    // notices too early.
    const QScopedValueRollback silent(FSilent, true);
    SetItems(ParseCSVLine(line));
}

void TCSVStringList::Changed() {
    // Changes made while silent are not reported later; the caller must resync itself, as TCSVData
    // does by reading FRow after each silent load.
    if (!FSilent && OnChange) OnChange();
}

} // namespace vellum
