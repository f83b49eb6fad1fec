/*
 * Implements the batch tool's "profiles" command, which lists a profile database, imports CSV or
 * vCard files into it, and exports it to CSV or vCard. AddProfileCommands registers one handler
 * that takes the first argument as the subcommand and hands the rest to List, Import or Export.
 * Each of these calls Parse to split its arguments into a database path, file names, allowed flags
 * and an optional encoding. It then opens a TProfileDB2 through OpenDB and reports counts on out.
 * Import and ImportVCard also write notes on err, which the tool shows only if the command
 * succeeds.
 */
#include "app/BatchProfileCommands.h"

#include "app/BatchTool.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "commands/ProfileDBFile.h"
#include "profile/ProfileCSV.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileInfo2.h"
#include "profile/ProfileVCard.h"

#include <QFileInfo>

namespace vellum {
namespace {

// The one synopsis shared by the help text and every usage error, so both always show the same
// forms.
const QString kSynopsis = QStringLiteral(
    "profiles list [--db FILE] | profiles import [--skip-first] [--map-by-title] [--no-titles] [--clear] "
    "[--encoding cp932|utf8] [--db FILE] CSV | profiles export [--titles] [--encoding cp932|utf8] "
    "[--db FILE] CSV | profiles import --vcard [--clear] [--db FILE] VCF | profiles export --vcard [--v4] "
    "[--db FILE] VCF");

// Never returns: every malformed command line ends here as an Exception, which the tool prints as
// one line with exit code 1.
[[noreturn]] void Usage() { throw Exception(QStringLiteral("使い方: vellum4-batch ") + kSynopsis); }

// The parsed command line. DB is never empty after Parse, Flags holds only names from the caller's
// allowed list, and Encoding stays empty unless --encoding was given.
struct TArguments {
    QString DB;
    QStringList Files;
    QStringList Flags;
    std::optional<TCSVEncoding> Encoding;
};

// Takes "--db" and "--encoding" with a value, takes other "--" words as flags only if the caller
// allows them, and treats every other word as a file. A repeated flag is kept twice, and a
// repeated --db or --encoding keeps the last value.
TArguments Parse(const QStringList& args, const QStringList& flags) {
    TArguments parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QStringLiteral("--db") || a == QStringLiteral("--encoding")) {
            // A value option at the end of the line has nothing to take, so it is a usage error
            // rather than an out-of-range read.
            if (i + 1 >= args.size()) Usage();
            const QString value = args[++i];
            if (a == QStringLiteral("--db")) {
                parsed.DB = value;
            } else if (value.compare(QStringLiteral("cp932"), Qt::CaseInsensitive) == 0) {
                parsed.Encoding = TCSVEncoding::Cp932;
            } else if (value.compare(QStringLiteral("utf8"), Qt::CaseInsensitive) == 0 ||
                       value.compare(QStringLiteral("utf-8"), Qt::CaseInsensitive) == 0) {
                parsed.Encoding = TCSVEncoding::Utf8;
            } else {
                throw Exception(Format(QStringLiteral("不明な文字コードです: %s (cp932 か utf8)"), value));
            }
        } else if (a.startsWith(QStringLiteral("--"))) {
            if (!flags.contains(a)) throw Exception(Format(QStringLiteral("不明なオプションです: %s"), a));
            parsed.Flags << a;
        } else {
            parsed.Files << a;
        }
    }
    // With no --db, the program's own profile file is used.
    if (parsed.DB.isEmpty()) parsed.DB = ProfileDBFileName();
    return parsed;
}

// Opening failures become one line naming the file.
void OpenDB(TProfileDB2& db, const QString& fileName) {
    db.SetFileName(fileName);
    try {
        db.Open();
    } catch (const Exception& e) {
        throw Exception(
            Format(QStringLiteral("プロフィールファイル %s を開けません: %s"), fileName, e.Message()));
    }
}

// Refuses file arguments and any flag, since an empty allowed list makes every "--" word unknown.
// A database that is not an existing file is an error here rather than something to open.
int List(const QStringList& args, QTextStream& out) {
    const TArguments a = Parse(args, {});
    if (!a.Files.isEmpty()) Usage();
    if (!QFileInfo(a.DB).isFile())
        throw Exception(Format(QStringLiteral("ファイル %s が見つかりません"), a.DB));
    TProfileDB2 db;
    OpenDB(db, a.DB);
    out << Format(QStringLiteral("プロフィール: %s (%d 件)"), a.DB, db.Count()) << '\n';
    TProfileInfo2 p;
    for (int i = 0; i < db.Count(); ++i) {
        db.ReadHeader(i, p);
        // Each row is the record index followed by four header fields, taken by fixed index and
        // separated by tabs, one line per profile.
        out << Format(QStringLiteral("%d\t%s\t%s\t%s\t%s"), i, p.GetValue(0), p.GetValue(1), p.GetValue(2),
                      p.GetValue(23))
            << '\n';
    }
    return 0;
}

// Contacts of a vCard file added as profiles; the properties without a field are counted.
int ImportVCard(const TArguments& a, QTextStream& out, QTextStream& err) {
    // vCard import rejects the CSV-only options --encoding, --skip-first and --map-by-title, and
    // it needs exactly one file.
    if (a.Files.size() != 1 || a.Encoding || a.Flags.contains(QStringLiteral("--skip-first")) ||
        a.Flags.contains(QStringLiteral("--map-by-title")))
        Usage();
    // The file is read before the database is opened, so an unreadable vCard never opens the
    // database.
    const QByteArray bytes = ReadVCardFile(a.Files[0]);
    TProfileDB2 db;
    OpenDB(db, a.DB);
    const TVCardImportReport report =
        ImportVCardProfiles(db, bytes, a.Flags.contains(QStringLiteral("--clear")));
    // The total is taken before Close, because it is reported after the database is closed.
    const int count = db.Count();
    db.Close();
    out << Format(QStringLiteral("%d 件のプロフィールを読み込みました (全 %d 件、対応する項目のない情報 %d "
                                 "件は無視しました)"),
                  report.Added, count, report.Ignored)
        << '\n';
    // Refused contacts and damaged lines are notes. If the throw below happens, the tool discards
    // them and only the failure line is shown.
    for (const QString& refused : report.Refused) err << a.Files[0] << ": " << refused << '\n';
    if (report.Damaged > 0)
        err << Format(QStringLiteral("%s: 読めない行または終わりのない連絡先が %d 件ありました"), a.Files[0],
                      report.Damaged)
            << '\n';
    // Nothing read from a file that had contacts in it is a failure, not an empty success.
    if (report.Added == 0 && (!report.Refused.isEmpty() || report.Damaged > 0))
        throw Exception(
            Format(QStringLiteral("vCardファイル %s から読み込めた連絡先がありません"), a.Files[0]));
    return 0;
}

// A --vcard import goes to ImportVCard with the same parsed arguments. Any other import is CSV and
// needs exactly one file.
int Import(const QStringList& args, QTextStream& out, QTextStream& err) {
    const TArguments a = Parse(args, {"--skip-first", "--map-by-title", "--no-titles", "--clear", "--vcard"});
    if (a.Flags.contains(QStringLiteral("--vcard"))) return ImportVCard(a, out, err);
    if (a.Files.size() != 1) Usage();
    TCSVData data;
    LoadCSVFile(data, a.Files[0], a.Encoding);
    TCSVImportOptions options;
    options.SkipFirstLine = a.Flags.contains(QStringLiteral("--skip-first"));
    options.ClearFirst = a.Flags.contains(QStringLiteral("--clear"));
    bool byTitle = a.Flags.contains(QStringLiteral("--map-by-title"));
    // The first row is kept both for title detection and for mapping by title. It is empty when
    // the CSV has no rows.
    const QStringList first = data.Count() > 0 ? data.Row(0).Items() : QStringList();
    // Unless told, a first line naming the fields is read as the titles, as the window does.
    if (!byTitle && !options.SkipFirstLine && !a.Flags.contains(QStringLiteral("--no-titles")) &&
        data.Count() > 1 && IsTitleLine(first)) {
        // Detection sets both options at once: the first row becomes the mapping and is also
        // skipped. For example, a file with three rows whose first row IsTitleLine accepts imports
        // two profiles. A file with just that one row is imported as data.
        byTitle = options.SkipFirstLine = true;
        err << Format(QStringLiteral("%s の1行目を項目名として読みました (データとして読むには --no-titles を"
                                     "指定してください)"),
                      a.Files[0])
            << '\n';
    }
    // Mapping comes from the first row whether the user asked with --map-by-title or detection
    // chose it.
    if (byTitle) options.Mapping = MappingByTitle(first);
    TProfileDB2 db;
    OpenDB(db, a.DB);
    // Unclosed quotes are found using the final options, so a skipped title line is judged the
    // same way the import reads it.
    const std::vector<int> unclosed = UnclosedQuoteLines(data, options);
    const int added = ImportProfiles(db, data, options);
    const int count = db.Count();
    db.Close();
    out << Format(QStringLiteral("%d 件のプロフィールを読み込みました (全 %d 件)"), added, count) << '\n';
    if (!unclosed.empty()) err << UnclosedQuoteNote(a.Files[0], unclosed) << '\n';
    return 0;
}

// CSV export and vCard export share one parser, so each mode must reject the other mode's options
// itself.
int Export(const QStringList& args, QTextStream& out) {
    const TArguments a = Parse(args, {"--titles", "--vcard", "--v4"});
    if (a.Files.size() != 1) Usage();
    const bool vcard = a.Flags.contains(QStringLiteral("--vcard"));
    // --titles and --encoding apply only to CSV, and --v4 only to vCard. A mismatch is a usage
    // error rather than being silently ignored.
    if (vcard ? (a.Flags.contains(QStringLiteral("--titles")) || a.Encoding.has_value())
              : a.Flags.contains(QStringLiteral("--v4")))
        Usage();
    if (!QFileInfo(a.DB).isFile())
        throw Exception(Format(QStringLiteral("ファイル %s が見つかりません"), a.DB));
    TProfileDB2 db;
    OpenDB(db, a.DB);
    if (vcard) {
        const int count = ExportVCardProfiles(db, a.Files[0],
                                              a.Flags.contains(QStringLiteral("--v4")) ? TVCardVersion::v40
                                                                                       : TVCardVersion::v30);
        out << Format(QStringLiteral("%d 件のプロフィールをvCardで出力しました"), count) << '\n';
        return 0;
    }
    TCSVExportOptions options;
    options.Titles = a.Flags.contains(QStringLiteral("--titles"));
    // CSV is written as cp932 unless --encoding says otherwise. Without --v4, vCard output is
    // version 3.0.
    options.Encoding = a.Encoding.value_or(TCSVEncoding::Cp932);
    const int rows = ExportProfiles(db, a.Files[0], options);
    out << Format(QStringLiteral("%d 件のプロフィールを出力しました"), rows) << '\n';
    return 0;
}

} // namespace

// Registered as a noting handler because Import writes notes on err. A missing or unknown
// subcommand is a usage error.
void AddProfileCommands(TBatchTool& tool) {
    tool.AddCommand(QStringLiteral("profiles"), kSynopsis,
                    QStringLiteral(
                        "プロフィールデータの一覧、CSV形式での入力と出力 (--db の既定はプログラムの"
                        "プロフィールファイル)"),
                    [](const QStringList& args, QTextStream& out, QTextStream& err) {
                        if (args.isEmpty()) Usage();
                        const QString sub = args[0];
                        if (sub == QStringLiteral("list")) return List(args.mid(1), out);
                        if (sub == QStringLiteral("import")) return Import(args.mid(1), out, err);
                        if (sub == QStringLiteral("export")) return Export(args.mid(1), out);
                        Usage();
                    });
}

} // namespace vellum
