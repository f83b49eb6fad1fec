/*
 * Holds a CSV file's records as lines in FLines, with an optional title record kept apart in
 * FTitle, and reads and writes them as UTF-8 with a byte-order mark or as cp932. Row(i) parses one
 * line into the shared FRow, whose OnChange writes edits back to line FRowIndex. Every operation
 * that replaces, reorders or shifts lines sets FRowIndex to -1 first, which detaches FRow so a
 * stale row cannot overwrite another line. FChanged is set by title edits and sorting and cleared
 * by loading and saving. Sort and Find compare through OnCompare when it is set.
 */
#include "profile/CSVData.h"

#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "profile/QuickSort.h"

#include <QStringDecoder>

#include <algorithm>

namespace vellum {
namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

} // namespace

TCSVData::TCSVData() : FLines(*this) {
    FRow.OnChange = [this] {
        // An index of -1, or one left out of range, turns edits through FRow into no-ops instead
        // of writes.
        if (FRowIndex < 0 || FRowIndex >= FLines.Count()) return;
        FLines.SetStrings(FRowIndex, FRow.Line());
    };
    FTitle.OnChange = [this] { FChanged = true; };
}

TCSVData::~TCSVData() = default;

void TCSVData::CheckIndex(int i, const char* message) const {
    if (i < 0 || i >= FLines.Count()) throw ECSVDataBase(QString::fromLatin1(message));
}

void TCSVData::AssignLines(const QStringList& source) {
    FLines.SetItems(source);
    FRowIndex = -1;
}

TCSVStringList& TCSVData::Row(int i) {
    CheckIndex(i, "Out Of Index");
    // Detached while FRow is refilled, so the load cannot be written back to the previously
    // selected line.
    FRowIndex = -1;
    FRow.SetLineSilently(FLines.Strings(i));
    FRowIndex = i;
    return FRow;
}

void TCSVData::SetRow(int i, const QStringList& fields) {
    CheckIndex(i, "Out Of Index");
    FLines.SetStrings(i, CSVLine(fields));
    // FRow is reloaded when it shows this line; otherwise a later edit through it would write the
    // old fields back.
    if (i == FRowIndex) FRow.SetLineSilently(FLines.Strings(i));
}

void TCSVData::SaveToStream(TStream& stream) {
    QString text;
    if (FHasTitle) text += FTitle.Line() + QStringLiteral("\r\n");
    text += FLines.Text();
    if (FEncoding == TCSVEncoding::Utf8) {
        // The mark comes first so that LoadFromStream picks UTF-8 again for this file.
        stream.WriteBytes(kUtf8Mark);
        stream.WriteBytes(text.toUtf8());
    } else {
        stream.WriteBytes(cp932::Encode(text));
    }
    FChanged = false;
}

void TCSVData::LoadFromStream(TStream& stream) {
    QByteArray bytes = stream.ReadAll();
    QString text;
    if (bytes.startsWith(kUtf8Mark)) {
        FEncoding = TCSVEncoding::Utf8;
        // Bytes that are no UTF-8 become U+FFFD, which the importer refuses by name. A second
        // mark is text (Qt would drop it): it must come back as it went out.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        text = utf8(QByteArrayView(bytes).sliced(kUtf8Mark.size()));
    } else {
        FEncoding = TCSVEncoding::Cp932;
        text = cp932::Decode(bytes);
    }
    QStringList items = SplitCSVRecords(text);
    FRowIndex = -1;
    // A file of a single record keeps it as data; FTitle then keeps whatever it held.
    if (FHasTitle && items.size() > 1) {
        FTitle.SetLineSilently(items.takeFirst());
    }
    FLines.SetItems(items);
    FChanged = false;
}

int TCSVData::Compare(const QString& a, const QString& b) const {
    if (OnCompare) return OnCompare(a, b);
    return a.compare(b, Qt::CaseSensitive);
}

void TCSVData::Sort(int column) {
    if (FLines.Count() <= 1) return;
    struct TKeyed {
        QString Key;
        QString Line;
    };
    std::vector<TKeyed> items;
    items.reserve(size_t(FLines.Count()));
    for (const QString& line : FLines.Items()) {
        const QStringList fields = ParseCSVLine(line);
        // A line shorter than the column, or a column out of range, gets an empty key and sorts
        // with the empty fields.
        items.push_back({column >= 0 && column < fields.size() ? fields[column] : QString(), line});
    }
    QuickSort<TKeyed>(items, [this](const TKeyed& a, const TKeyed& b) { return Compare(a.Key, b.Key); });
    QStringList sorted;
    sorted.reserve(qsizetype(items.size()));
    for (const TKeyed& item : items) sorted << item.Line;
    // Lines are reordered, so FRow is detached from its old index.
    FRowIndex = -1;
    FLines.SetItems(sorted);
    FChanged = true;
}

int TCSVData::Find(int column, const QString& value) {
    if (column < 0) throw ECSVDataBase(QStringLiteral("Out Of Index in Find"));
    for (int i = 0; i < FLines.Count(); ++i) {
        const QStringList fields = ParseCSVLine(FLines.Strings(i));
        // A column past a line's width compares as empty: Find(99, "") matches the first line with
        // fewer than 100 fields.
        if (Compare(column < fields.size() ? fields[column] : QString(), value) == 0) return i;
    }
    return -1;
}

void TCSVData::SetHasTitle(bool hasTitle) {
    if (hasTitle == FHasTitle) return;
    FRowIndex = -1;
    if (hasTitle) {
        if (FLines.Count() > 0) {
            FTitle.SetLineSilently(FLines.Strings(0));
            FLines.Delete(0);
        }
    } else {
        FLines.Insert(0, FTitle.Line());
        FTitle.SetLineSilently(QString());
    }
    FHasTitle = hasTitle;
}

void TCSVData::SetTitle(const QStringList& names) {
    FTitle.SetItems(names);
    FHasTitle = true;
}

int TCSVData::MaxColumnCount() {
    // The title counts too, so a title wider than every row sets the result.
    int most = FHasTitle ? FTitle.Count() : 0;
    for (const QString& line : FLines.Items()) most = std::max(most, int(ParseCSVLine(line).size()));
    return most;
}

} // namespace vellum
