/*
 * Parses filters of the "caption|patterns|caption|patterns" form into caption/pattern items, then
 * derives from them Qt name filters and default extensions. ParseFileFilter is the base:
 * QtNameFilters, FilterExtension and DefaultExtension parse the filter string again on each call.
 * CompleteExtension applies the extension found to a chosen name.
 */
#include "ui/widgets/FileFilter.h"

#include "commands/FileDialogs.h"

#include <QRegularExpression>

namespace vellum {
namespace {

QStringList SplitPatterns(const QString& text) {
    // Semicolons and blanks both separate patterns, so "*.bmp; *.dib" gives "*.bmp" and "*.dib".
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

bool SamePatterns(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0) return false;
    return true;
}

} // namespace

QList<TFilterItem> ParseFileFilter(const QString& filter) {
    QList<TFilterItem> items;
    if (filter.isEmpty()) return items;
    const QStringList parts = filter.split(u'|');
    // Steps over caption/pattern pairs. "Bitmap|*.bmp|All" has three parts, so only the first pair
    // is kept.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        TFilterItem item{parts[i].trimmed(), SplitPatterns(parts[i + 1])};
        if (item.Patterns.isEmpty()) item.Patterns << QStringLiteral("*");
        items << item;
    }
    return items;
}

QString QtNameFilter(const TFilterItem& item) {
    const QString patterns = item.Patterns.join(u' ');
    if (item.Caption.isEmpty()) return patterns;
    // Qt takes the patterns from the last parentheses and splits them at blanks only.
    const qsizetype open = item.Caption.lastIndexOf(u'(');
    if (open >= 0 && item.Caption.endsWith(u')')) {
        const QString inside = item.Caption.mid(open + 1, item.Caption.size() - open - 2);
        // A caption that already ends in the same patterns (in order, ignoring case) is rewritten
        // with blanks between them, so "Images (*.bmp;*.png)" becomes "Images (*.bmp *.png)". Any
        // other caption gets the patterns appended.
        if (SamePatterns(SplitPatterns(inside), item.Patterns))
            return item.Caption.left(open + 1) + SplitPatterns(inside).join(u' ') + u')';
    }
    return item.Caption + QStringLiteral(" (") + patterns + u')';
}

QStringList QtNameFilters(const QString& filter) {
    QStringList filters;
    for (const TFilterItem& item : ParseFileFilter(filter)) filters << QtNameFilter(item);
    return filters;
}

QString FilterExtension(const QString& filter, int filterIndex) {
    const QList<TFilterItem> items = ParseFileFilter(filter);
    if (filterIndex < 1 || filterIndex > items.size()) return QString();
    const QStringList& patterns = items[filterIndex - 1].Patterns;
    if (patterns.size() != 1 || !patterns[0].startsWith(QStringLiteral("*."))) return QString();
    const QString ext = patterns[0].mid(2);
    static const QRegularExpression plain(QStringLiteral("^[^*?.\\[\\]]+$"));
    // "*.png" gives "png", but "*.*" and "*.tar.gz" give empty, because their extensions hold a
    // wildcard or a dot.
    return plain.match(ext).hasMatch() ? ext : QString();
}

QString DefaultExtension(const TFileDialogRequest& request, int filterIndex) {
    if (request.DefaultExtFromFilter) {
        const QString ext = FilterExtension(request.Filter, filterIndex);
        if (!ext.isEmpty()) return ext;
    }
    QString ext = request.DefaultExt;
    // ".png" and "png" both give "png".
    if (ext.startsWith(u'.')) ext.remove(0, 1);
    return ext;
}

QString CompleteExtension(const QString& fileName, const QString& ext) {
    if (fileName.isEmpty() || ext.isEmpty() || fileName.endsWith(u'/')) return fileName;
    // Only the part after the last slash is checked. With "png", "/a.b/card" becomes
    // "/a.b/card.png", while "card.txt" stays as it is.
    const QString last = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    if (last.contains(u'.')) return fileName;
    return fileName + u'.' + ext;
}

} // namespace vellum
