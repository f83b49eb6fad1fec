#include "profile/ProfileCSV.h"

#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/Stream.h"
#include "platform/AtomicFile.h"
#include "platform/SystemReasons.h"
#include "profile/GenericCSVAccess.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdint>

namespace vellum {
namespace {

// The first character a file of the encoding cannot hold, or -1.
int FirstUnstorable(const QString& value, TCSVEncoding encoding) {
    if (encoding == TCSVEncoding::Cp932) return cp932::FirstUnencodable(value);
    // UTF-8 holds every character, but not the undecodable bytes the code
    // page reader keeps as lone surrogates, nor U+FFFD from a broken file.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) return int(i);
    }
    return -1;
}

QString CharacterAt(const QString& value, int i) {
    if (value[i].isHighSurrogate() && i + 1 < value.size()) return value.mid(i, 2);
    if (value[i].isSurrogate()) return Format(QStringLiteral("\\x%.2x"), value[i].unicode() & 0xFF);
    return value.mid(i, 1);
}

// The fields of a line as the import stores them.
QStringList ImportedRow(const QStringList& fields, const TCSVImportOptions& options) {
    QStringList row = options.Mapping ? TGenericCSVAccess::MapRow(fields, *options.Mapping) : fields;
    if (row.size() > kCSVFieldCount) row.resize(kCSVFieldCount);
    return row;
}

// The data lines an import reads, and the file's line number of data line i:
// with the title kept apart the data starts on the file's second line.
int FirstImportedLine(const TCSVData& data, const TCSVImportOptions& options) {
    return options.SkipFirstLine && !data.HasTitle() ? 1 : 0;
}
// Line breaks inside a record (quoted fields may hold them): CR LF counts once.
int BreaksIn(const QString& record) {
    int breaks = 0;
    for (qsizetype k = 0; k < record.size(); ++k)
        if (record[k] == u'\n' || (record[k] == u'\r' && (k + 1 >= record.size() || record[k + 1] != u'\n')))
            ++breaks;
    return breaks;
}
// The file's line of each record's start, in order: call with i = 0, 1, 2, ...
class TFileLines {
public:
    explicit TFileLines(TCSVData& data)
        : FData(data), FLine(data.HasTitle() ? 2 + BreaksIn(data.Title().Line()) : 1) {}
    int Of(int i) {
        for (; FNext < i; ++FNext) FLine += 1 + BreaksIn(FData.Lines().Strings(FNext));
        return FLine;
    }

private:
    TCSVData& FData;
    int FLine;
    int FNext = 0;
};
int FileLineOf(TCSVData& data, int i) { return TFileLines(data).Of(i); }

// A contact column of a foreign header ("TEL", "電話", "メール", "URL"…): the
// field it fills on a company's card, or on a private one when the title
// says so (自宅, 個人) or the file names the company's own fields itself, as
// the export with titles does.
int ContactField(const QString& title, bool privateFirst) {
    static const QRegularExpression separators(QStringLiteral("[\\s\\-_・:：]"));
    static const QRegularExpression owners(QStringLiteral("自宅|個人|会社|勤務先"));
    QString key = title.normalized(QString::NormalizationForm_KC).toLower();
    key.remove(separators);
    const bool home = key.contains(QStringLiteral("自宅")) || key.contains(QStringLiteral("個人"));
    key.remove(owners);
    if (key.endsWith(u'1')) key.chop(1);
    static const struct {
        QStringList Keys;
        const char* Private;
        const char* Company;
    } kinds[] = {
        {{"tel", "電話", "電話番号", "phone", "telephone"}, "TEL", "会社TEL1"},
        {{"fax", "ファックス", "ファクス", "fax番号"}, "FAX", "会社FAX"},
        {{"email", "mail", "メール", "メールアドレス", "eメール"}, "e-mail", "会社e-mail"},
        {{"url", "ホームページ", "hp", "web", "website", "homepage"}, "ホームページ", "会社ホームページ"},
        {{"携帯", "携帯電話", "携帯番号", "ケータイ", "mobile"}, "携帯電話", "会社携帯電話"},
    };
    for (const auto& kind : kinds)
        if (kind.Keys.contains(key))
            return int(CSVFieldNames().indexOf(
                QString::fromUtf8(home || privateFirst ? kind.Private : kind.Company)));
    return -1;
}

// The line names a company's contact fields as they are stored.
bool NamesCompanyFields(const QStringList& line) {
    for (const QString& name : CSVFieldNames()) {
        if ((!name.startsWith(QStringLiteral("会社")) || name == QStringLiteral("会社名")) &&
            !name.endsWith(QStringLiteral("(Company)")))
            continue;
        if (line.contains(name, Qt::CaseInsensitive)) return true;
    }
    return false;
}

} // namespace

const QStringList& CSVFieldNames() { return ProfileSearchFieldNames(); }

std::vector<int> MappingByTitle(const QStringList& firstLine) {
    std::vector<int> mapping(kCSVFieldCount, TGenericCSVAccess::kUnmapped);
    const QStringList& names = CSVFieldNames();
    for (int k = 0; k < kCSVFieldCount; ++k) {
        for (int c = 0; c < firstLine.size(); ++c) {
            if (firstLine[c].compare(names[k], Qt::CaseInsensitive) == 0) {
                mapping[size_t(k)] = c;
                break;
            }
        }
    }
    // The shipped templates show the company's contacts: a plain "TEL" goes there.
    const bool privateFirst = NamesCompanyFields(firstLine);
    if (!privateFirst)
        for (int c = 0; c < firstLine.size(); ++c)
            if (ContactField(firstLine[c], false) >= 0)
                std::replace(mapping.begin(), mapping.end(), c, TGenericCSVAccess::kUnmapped);
    for (int c = 0; c < firstLine.size(); ++c) {
        const int field = ContactField(firstLine[c], privateFirst);
        if (field < 0 || mapping[size_t(field)] != TGenericCSVAccess::kUnmapped) continue;
        if (std::find(mapping.begin(), mapping.end(), c) == mapping.end()) mapping[size_t(field)] = c;
    }
    return mapping;
}

bool IsTitleLine(const QStringList& fields) {
    const QStringList& names = CSVFieldNames();
    int given = 0, named = 0;
    for (const QString& field : fields) {
        if (field.isEmpty()) continue;
        ++given;
        if (names.contains(field, Qt::CaseInsensitive) || ContactField(field, false) >= 0) ++named;
    }
    return given == 1 ? named == 1 : named >= 2 && 2 * named >= given;
}

void LoadCSVFile(TCSVData& data, const QString& fileName, std::optional<TCSVEncoding> force) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            Format(QStringLiteral("ファイル %s を開けません（%s）"), fileName, FileFailureReason(file)));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(
            Format(QStringLiteral("ファイル %s を読み込めません（%s）"), fileName, FileFailureReason(file)));
    if (force == TCSVEncoding::Utf8 && !bytes.startsWith("\xEF\xBB\xBF")) bytes.prepend("\xEF\xBB\xBF");
    TMemoryStream stream(std::move(bytes));
    data.LoadFromStream(stream);
}

void CheckImportable(TCSVData& data, const TCSVImportOptions& options) {
    const QStringList& names = CSVFieldNames();
    for (int i = FirstImportedLine(data, options); i < data.Count(); ++i) {
        const QStringList row = ImportedRow(ParseCSVLine(data.Lines().Strings(i)), options);
        for (int k = 0; k < row.size(); ++k) {
            const int bad = FirstUnstorable(row[k], TCSVEncoding::Cp932);
            if (bad < 0) continue;
            throw ECSVDataBase(Format(QStringLiteral("%d行目の「%s」にプロフィールに保存できない文字「%s」が"
                                                     "あります。\r\n読み込みを中止しました。"),
                                      FileLineOf(data, i), names[k], CharacterAt(row[k], bad)));
        }
    }
}

std::vector<int> UnclosedQuoteLines(TCSVData& data, const TCSVImportOptions& options, int rows) {
    const int first = FirstImportedLine(data, options);
    const int end = int(std::min<int64_t>(data.Count(), int64_t(first) + std::max(0, rows)));
    std::vector<int> lines;
    TFileLines fileLines(data);
    for (int i = first; i < end; ++i) {
        bool unclosed = false;
        ParseCSVLine(data.Lines().Strings(i), &unclosed);
        if (unclosed) lines.push_back(fileLines.Of(i));
    }
    return lines;
}

QString UnclosedQuoteNote(const QString& fileName, const std::vector<int>& lines) {
    if (lines.empty()) return {};
    // A broken file may have thousands: the first ten tell where to look.
    constexpr size_t kListed = 10;
    QStringList numbers;
    for (size_t i = 0; i < std::min(lines.size(), kListed); ++i) numbers << QString::number(lines[i]);
    const QString more =
        lines.size() > kListed ? Format(QStringLiteral("ほか%d行"), int(lines.size() - kListed)) : QString();
    return Format(QStringLiteral("%s の %s行目%sの引用符が閉じていません（引用符から行末までを1つの項目として"
                                 "読み込みました）"),
                  fileName, numbers.join(QStringLiteral("、")), more);
}

int ImportProfiles(TProfileDB2& db, TCSVData& data, const TCSVImportOptions& options,
                   const TCSVTransferHooks& hooks) {
    CheckImportable(data, options);
    if (options.SkipFirstLine) data.SetHasTitle(true);
    int added = 0;
    // Rows in the file as last committed: what a failure leaves stored.
    int stored = 0;
    TGenericCSVAccess access;
    access.Store = [&](int, const QStringList& fields) {
        TProfileInfo2 profile;
        profile.Clear();
        for (int k = 0; k < std::min<int>(int(fields.size()), kCSVFieldCount); ++k)
            profile.SetValue(k + 1, fields[k]);
        const int commits = db.Commits();
        db.Add(profile);
        ++added;
        if (db.Commits() != commits) stored = added;
    };
    access.Mapping = options.Mapping;
    access.Progress = hooks.Progress;
    access.Cancelled = hooks.Cancelled;
    db.BeginUpdate();
    try {
        if (options.ClearFirst) db.Clear();
        access.ImportRows(data);
        db.EndUpdate();
    } catch (const Exception& e) {
        // What was committed stays; nothing after the failure is written, so a retry
        // does not store the same rows twice.
        db.DiscardUpdate();
        throw ECSVDataBase(
            Format(QStringLiteral("%s\r\n%d件のプロフィールを保存しました。"), e.Message(), stored));
    } catch (...) {
        db.DiscardUpdate();
        throw;
    }
    return added;
}

int ExportProfiles(TProfileDB2& db, const QString& fileName, const TCSVExportOptions& options,
                   const TCSVTransferHooks& hooks) {
    const QStringList& names = CSVFieldNames();
    TCSVData data;
    data.SetEncoding(options.Encoding);
    if (options.Titles) data.SetTitle(names);
    TGenericCSVAccess access;
    access.RecordCount = db.Count();
    access.ColumnCount = kCSVFieldCount;
    TProfileInfo2 profile;
    access.Fetch = [&](int i) {
        db.ReadHeader(i, profile);
        QStringList fields;
        fields.reserve(kCSVFieldCount);
        for (int k = 1; k <= kCSVFieldCount; ++k) {
            const QString value = profile.GetValue(k);
            const int bad = FirstUnstorable(value, options.Encoding);
            if (bad >= 0)
                throw ECSVDataBase(Format(QStringLiteral("%d件目のプロフィール（%s）の「%s」にCSVファイルに"
                                                         "保存できない文字「%s」があります。\r\n出力を中止し"
                                                         "ました。"),
                                          i + 1, profile.GetValue(1), names[k - 1], CharacterAt(value, bad)));
            fields << value;
        }
        return fields;
    };
    access.Progress = hooks.Progress;
    access.Cancelled = hooks.Cancelled;
    access.ExportRows(data);
    TMemoryStream stream;
    data.SaveToStream(stream);
    WriteFileAtomically(fileName, stream.Data(), TProfileDB2::kFileMode);
    return data.Count();
}

} // namespace vellum
