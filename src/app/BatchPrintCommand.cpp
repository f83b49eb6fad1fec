/*
 * Implements the batch "print" command, which turns command-line options into a print job for one
 * sheet of a document and writes it to a PDF file. Print parses and cross-checks the options,
 * opens the document in a TDocumentSession, picks the sheet and cards, and fills a TPrintSpec. For
 * merging, OpenMergeDatabase opens the named profile database or imports a CSV file into a
 * temporary one, and SetUpMerge sets the profile range and page count. A TPrintSite built from the
 * finished job only checks that something would be printed; then TPrintCommand runs with prefilled
 * answers, and the database is detached from the session before it goes out of scope.
 */
#include "app/BatchPrintCommand.h"

#include "app/BatchTool.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "commands/DocumentSession.h"
#include "commands/PrintCommand.h"
#include "document/LabelData.h"
#include "paper/PaperInfo.h"
#include "print/DatabaseProfiles.h"
#include "print/PaperPrintSetting.h"
#include "print/PrintPlan.h"
#include "print/PrintSite.h"
#include "profile/CSVData.h"
#include "profile/ProfileCSV.h"
#include "profile/ProfileDB2.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>

namespace vellum {

namespace {

// kSynopsis is both the registered usage line and the tail of most error messages, so it has to
// list exactly the options Print accepts.
const QString kSynopsis = QStringLiteral(
    "print FILE --pdf OUT.pdf [--sheet N] [--count N] [--cards all|N,N-M] [--cut none|dotted|crop|cross] "
    "[--frame] [--paper-image] [--offset X,Y] [--scale X,Y] [--banding 0|1|2] "
    "[--profiles DB | --csv FILE [--map-by-title | --no-titles]] [--first N] [--last M] "
    "[--per-card K | --per-sheet K] "
    "[--selected]");

// Never returns, so callers can use it in a bare if with no else and still rely on the value being
// valid afterwards.
[[noreturn]] void Bad(const QString& option, const QString& value) {
    throw Exception(
        Format(QStringLiteral("%s の値 \"%s\" が正しくありません (%s)"), option, value, kSynopsis));
}

// Accepts only a whole number within minimum..maximum inclusive. An empty or non-numeric string
// fails toInt and throws, and so does "0" when minimum is 1.
int IntegerOf(const QString& option, const QString& text, int minimum, int maximum) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < minimum || n > maximum) Bad(option, text);
    return n;
}

// "all", or 1-based numbers and ranges: "1,3-5".
void SelectCards(TPrintSpec& job, const QString& text, int cards) {
    // "all" sets AllFaces and leaves the per-card selection untouched. Anything else marks the
    // listed cards through SetSelected, which takes 0-based indexes.
    job.AllFaces = text == QStringLiteral("all");
    if (job.AllFaces) return;
    // Each comma part is a number or a range. For "1,3-5" with 6 cards, indexes 0, 2, 3 and 4 are
    // selected. An empty part, as from a trailing comma, fails IntegerOf and throws.
    for (const QString& part : text.split(u',')) {
        const QStringList ends = part.split(u'-');
        // "1-2-3" splits into three ends and is refused.
        if (ends.size() > 2) Bad(QStringLiteral("--cards"), text);
        // For a single number, front and back are the same string, so first equals last. Giving
        // last a minimum of first refuses a backwards range such as "5-3".
        const int first = IntegerOf(QStringLiteral("--cards"), ends.front(), 1, cards);
        const int last = IntegerOf(QStringLiteral("--cards"), ends.back(), first, cards);
        for (int i = first; i <= last; ++i) job.SetSelected(i - 1, true);
    }
}

// The position in names is cast straight to TCutLineKind, so this list must stay in the enum's
// order: "none" is 0 and "cross" is 3. Any other text throws.
TCutLineKind CutKindOf(const QString& text) {
    const QStringList names{QStringLiteral("none"), QStringLiteral("dotted"), QStringLiteral("crop"),
                            QStringLiteral("cross")};
    const int i = names.indexOf(text);
    if (i < 0) Bad(QStringLiteral("--cut"), text);
    return TCutLineKind(i);
}

// The merge options; none given prints the profile the document shows.
struct TMergeOptions {
    // File paths from --profiles and --csv. Print refuses both together, so at most one is
    // non-empty.
    QString Database, Csv;
    // A CSV file's first line is read as field names when it looks like
    // them; these force the one or the other.
    bool MapByTitle = false, NoTitles = false;
    // Kept as unparsed text because their limits depend on the profile count, which is known only
    // once the database is open.
    std::optional<QString> First, Last, PerCard, PerSheet;
    // Print rejects any merge-only option given while this is false.
    bool Merging() const { return !Database.isEmpty() || !Csv.isEmpty(); }
};

// Whether the first line of a CSV file names the fields, told on err when
// it was found rather than asked for.
bool ReadsTitles(const TMergeOptions& merge, TCSVData& data, QTextStream& err) {
    // --map-by-title wins without looking at the data. --no-titles, an empty file, or a first row
    // that IsTitleLine rejects all mean no titles.
    if (merge.MapByTitle) return true;
    if (merge.NoTitles || data.Count() == 0 || !IsTitleLine(data.Row(0).Items())) return false;
    // Only the guessed case writes a note, so the user learns how to override the guess.
    err << Format(QStringLiteral("%s の1行目を項目名として読みました (データとして読むには --no-titles を"
                                 "指定してください)"),
                  merge.Csv)
        << '\n';
    return true;
}

// The database a merge reads: the one named, or the CSV file's records
// imported into a temporary one under dir.
void OpenMergeDatabase(TProfileDB2& db, const TMergeOptions& merge, const QTemporaryDir& dir,
                       QTextStream& err) {
    // The CSV path never reads merge.Database; Print has already made the two exclusive.
    if (!merge.Csv.isEmpty()) {
        if (!QFileInfo(merge.Csv).isFile())
            throw Exception(Format(QStringLiteral("ファイル %s が見つかりません"), merge.Csv));
        // Only the CSV path uses the temporary folder, so its failure matters only here.
        if (!dir.isValid())
            throw Exception(Format(QStringLiteral("%s を読み込む一時フォルダを作れません"), merge.Csv));
        TCSVData data;
        LoadCSVFile(data, merge.Csv);
        TCSVImportOptions options;
        if (ReadsTitles(merge, data, err)) {
            options.SkipFirstLine = true;
            // The field mapping comes from the first row's names, and that row is skipped on
            // import.
            options.Mapping = MappingByTitle(data.Count() > 0 ? data.Row(0).Items() : QStringList());
        }
        // Unclosed quotes produce only a note on err; the import still goes ahead.
        const std::vector<int> unclosed = UnclosedQuoteLines(data, options);
        if (!unclosed.empty()) err << UnclosedQuoteNote(merge.Csv, unclosed) << '\n';
        // The database file lives in dir. Print declares db after mergeDir, so db is destroyed
        // before the folder is removed.
        db.SetFileName(dir.filePath(QStringLiteral("merge.mdp")));
        db.Open();
        ImportProfiles(db, data, options);
        return;
    }
    if (!QFileInfo(merge.Database).isFile())
        throw Exception(Format(QStringLiteral("ファイル %s が見つかりません"), merge.Database));
    db.SetFileName(merge.Database);
    // The open error is rethrown with the file's name added.
    try {
        db.Open();
    } catch (const Exception& e) {
        throw Exception(
            Format(QStringLiteral("プロフィールファイル %s を開けません: %s"), merge.Database, e.Message()));
    }
}

// Fills the job's merge part; returns the number of profiles it counts.
int SetUpMerge(TPrintSpec& job, const TMergeOptions& merge, TProfileDB2& db, int cards) {
    // source is used only to name the file in messages.
    const QString source = merge.Csv.isEmpty() ? merge.Database : merge.Csv;
    // With --selected, only the selected profiles count, and that count bounds --first and --last.
    const int available = job.SelectedProfilesOnly ? int(db.SelectedProfiles().size()) : db.Count();
    if (available == 0)
        throw Exception(Format(job.SelectedProfilesOnly
                                   ? QStringLiteral("%s に差し込み印刷するプロフィールがありません")
                                   : QStringLiteral("%s にプロフィールがありません"),
                               source));
    // The two layouts exclude each other; each accepts 1 to 100.
    if (merge.PerCard && merge.PerSheet)
        throw Exception(QStringLiteral("--per-card と --per-sheet は同時に指定できません (") + kSynopsis +
                        u')');
    job.FixedProfile = false;
    // Without --per-sheet, SheetsPerProfile stays 1; without --per-card, LabelsPerProfile stays 1.
    job.ProfilePerSheet = merge.PerSheet.has_value();
    job.SheetsPerProfile =
        merge.PerSheet ? IntegerOf(QStringLiteral("--per-sheet"), *merge.PerSheet, 1, 100) : 1;
    job.LabelsPerProfile =
        merge.PerCard ? IntegerOf(QStringLiteral("--per-card"), *merge.PerCard, 1, 100) : 1;
    // Cards left out take no profile, as the dialog's "印刷ラベルだけカウント" does.
    job.CountSelectedOnly = !job.ProfilePerSheet && !job.AllFaces;
    // With neither --first nor --last, the whole range 1..available is printed. For example, with
    // 40 profiles, --first 10 gives 10..40, and adding --last 5 then throws because its minimum is
    // FirstProfile.
    job.FirstProfile = merge.First ? IntegerOf(QStringLiteral("--first"), *merge.First, 1, available) : 1;
    job.LastProfile = merge.Last
                          ? IntegerOf(QStringLiteral("--last"), *merge.Last, job.FirstProfile, available)
                          : available;
    // The sheet count for the range becomes job.PageCount in Print.
    return RequiredSheets(job, cards, available);
}

// Returns 0 on success and 1 when the document fails to open; every other failure is thrown as an
// Exception carrying its message.
int Print(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList files;
    QString pdf, sheetText = QStringLiteral("1"), countText = QStringLiteral("1"),
                 cardsText = QStringLiteral("all"), cutText = QStringLiteral("none"), offsetText, scaleText;
    std::optional<QString> bandingText;
    TMergeOptions merge;
    // countText defaults to "1", so only this flag can tell whether --count was actually given.
    bool countGiven = false;
    TPrintSpec job;
    // Consumes the following argument by advancing i, so the loop skips it. A valued option in
    // last position throws.
    const auto value = [&](int& i) -> QString {
        if (i + 1 >= args.size())
            throw Exception(Format(QStringLiteral("%s に値がありません (%s)"), args[i], kSynopsis));
        return args[++i];
    };
    // Options may come in any order, and a repeated option overwrites its earlier value. Any
    // argument not starting with "--" is taken as a file.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QStringLiteral("--pdf"))
            pdf = value(i);
        else if (a == QStringLiteral("--sheet"))
            sheetText = value(i);
        else if (a == QStringLiteral("--count")) {
            countText = value(i);
            countGiven = true;
        } else if (a == QStringLiteral("--profiles"))
            merge.Database = value(i);
        else if (a == QStringLiteral("--csv"))
            merge.Csv = value(i);
        else if (a == QStringLiteral("--map-by-title"))
            merge.MapByTitle = true;
        else if (a == QStringLiteral("--no-titles"))
            merge.NoTitles = true;
        else if (a == QStringLiteral("--first"))
            merge.First = value(i);
        else if (a == QStringLiteral("--last"))
            merge.Last = value(i);
        else if (a == QStringLiteral("--per-card"))
            merge.PerCard = value(i);
        else if (a == QStringLiteral("--per-sheet"))
            merge.PerSheet = value(i);
        else if (a == QStringLiteral("--selected"))
            job.SelectedProfilesOnly = true;
        else if (a == QStringLiteral("--cards"))
            cardsText = value(i);
        else if (a == QStringLiteral("--cut"))
            cutText = value(i);
        else if (a == QStringLiteral("--offset"))
            offsetText = value(i);
        else if (a == QStringLiteral("--scale"))
            scaleText = value(i);
        else if (a == QStringLiteral("--banding"))
            bandingText = value(i);
        else if (a == QStringLiteral("--frame"))
            job.PrintFrame = true;
        else if (a == QStringLiteral("--paper-image"))
            job.PrintPaperImage = true;
        else if (a.startsWith(QStringLiteral("--")))
            throw Exception(Format(QStringLiteral("不明なオプションです: %s (%s)"), a, kSynopsis));
        else
            files << a;
    }
    // Exactly one document and an output path are required.
    if (files.size() != 1 || pdf.isEmpty())
        throw Exception(QStringLiteral("使い方: vellum4-batch ") + kSynopsis);
    // The suffix is compared lowercased, so "OUT.PDF" passes.
    if (QFileInfo(pdf).suffix().toLower() != QStringLiteral("pdf"))
        throw Exception(Format(QStringLiteral("出力ファイル %s の拡張子は .pdf にしてください"), pdf));
    if (!QFileInfo(files[0]).isFile())
        throw Exception(Format(QStringLiteral("ファイル %s が見つかりません"), files[0]));
    if (!merge.Database.isEmpty() && !merge.Csv.isEmpty())
        throw Exception(QStringLiteral("--profiles と --csv は同時に指定できません (") + kSynopsis + u')');
    // Every option that only means something for a merge, including --selected.
    const bool mergeOption = merge.First || merge.Last || merge.PerCard || merge.PerSheet ||
                             merge.MapByTitle || merge.NoTitles || job.SelectedProfilesOnly;
    if (mergeOption && !merge.Merging())
        throw Exception(QStringLiteral("差し込み印刷には --profiles か --csv を指定してください (") +
                        kSynopsis + u')');
    if ((merge.MapByTitle || merge.NoTitles) && merge.Csv.isEmpty())
        throw Exception(QStringLiteral("--map-by-title と --no-titles は --csv と指定してください (") +
                        kSynopsis + u')');
    if (merge.MapByTitle && merge.NoTitles)
        throw Exception(QStringLiteral("--map-by-title と --no-titles は同時に指定できません (") + kSynopsis +
                        u')');
    // When merging, the page count comes from SetUpMerge, so a given --count would be ignored.
    if (countGiven && merge.Merging())
        throw Exception(
            QStringLiteral("差し込み印刷の枚数はプロフィールの件数で決まります: --count は指定できません"));

    // Read failures inside cards are silenced here and surface only if those cards are printed.
    TDocumentSession session(nullptr, nullptr);
    // A card that cannot be read fails the job in one line when it is printed,
    // and does not matter when it is not.
    session.OnUnreadableParts = [](const QString&, const QStringList&) {};
    // A failed open has told why on standard error.
    if (!session.Open(files[0])) return 1;
    TLabelData& document = session.Document();
    // --sheet is 1-based and checked against SheetCount, then made 0-based: "1" becomes 0.
    const int sheet = IntegerOf(QStringLiteral("--sheet"), sheetText, 1, document.SheetCount()) - 1;
    // The sheet is switched first because Paper belongs to the current sheet.
    document.SwitchSheet(sheet);
    const TPaperInfo* paper = document.Paper();
    if (!paper) throw Exception(Format(QStringLiteral("シート %d に用紙がありません"), sheet + 1));
    // Cards are checked against this sheet's face count, so "--cards 7" on a 6-card paper throws.
    SelectCards(job, cardsText, paper->FaceCount());
    // mergeDir is created even without a CSV file; only OpenMergeDatabase checks whether it is
    // valid.
    QTemporaryDir mergeDir;
    TProfileDB2 db;
    if (merge.Merging()) {
        OpenMergeDatabase(db, merge, mergeDir, err);
        job.PageCount = SetUpMerge(job, merge, db, paper->FaceCount());
    } else {
        // Without merging, --count gives 1 to 9999 pages, all printed with the document's own
        // profile.
        job.PageCount = IntegerOf(QStringLiteral("--count"), countText, 1, 9999);
        job.FixedProfile = true;
    }
    job.CutLineKind = CutKindOf(cutText);
    // --offset takes two integers from -1000 to 1000 separated by a comma; "3" alone or "1,2,3"
    // throws.
    if (!offsetText.isEmpty()) {
        const QStringList xy = offsetText.split(u',');
        if (xy.size() != 2) Bad(QStringLiteral("--offset"), offsetText);
        job.Offset = {IntegerOf(QStringLiteral("--offset"), xy[0], -1000, 1000),
                      IntegerOf(QStringLiteral("--offset"), xy[1], -1000, 1000)};
    }
    // The printer's scale correction in per mille beyond 1000 (5,-5: 100.5 % across, 99.5 % down).
    if (!scaleText.isEmpty()) {
        // Both values must lie within plus or minus kMaxPrintScale.
        const QStringList xy = scaleText.split(u',');
        if (xy.size() != 2) Bad(QStringLiteral("--scale"), scaleText);
        job.Scale = {IntegerOf(QStringLiteral("--scale"), xy[0], -kMaxPrintScale, kMaxPrintScale),
                     IntegerOf(QStringLiteral("--scale"), xy[1], -kMaxPrintScale, kMaxPrintScale)};
    }
    {
        // An empty file reported as printed would be found out only at the printer.
        std::unique_ptr<TPrintSite> plan;
        // The site is built only to inspect its plan. Its errors are rethrown naming the document.
        try {
            plan =
                std::make_unique<TPrintSite>(document, nullptr, job,
                                             merge.Merging() ? DatabaseProfiles(db, job) : TPrintProfiles{});
        } catch (const Exception& e) {
            throw Exception(Format(QStringLiteral("%s を印刷できません: %s"), files[0], e.Message()));
        }
        // A frame or cut lines print something even on cards with no content, so only without them
        // must the plan contain printable cards.
        const bool marks = job.PrintFrame || job.CutLineKind != TCutLineKind::clkNone;
        // An empty plan is refused in every case.
        if (plan->Plan().empty() || (!marks && !PlanPrintsCards(plan->Plan())))
            throw Exception(
                Format(QStringLiteral("%s のシート %d の印刷するカードには何も配置されていないため、"
                                      "印刷するものがありません"),
                       files[0], sheet + 1));
    }
    // The arguments answer the print workflow's questions.
    TPrintJobAnswer answer;
    // Printer and PdfFile send the job to the PDF file instead of a printer.
    answer.Accepted = true;
    answer.Job = job;
    answer.Printer = kPdfPrinterName;
    answer.PdfFile = pdf;
    // Banding keeps the answer's default unless given, and must be 0 to 2.
    if (bandingText) answer.Banding = IntegerOf(QStringLiteral("--banding"), *bandingText, 0, 2);
    TGivenPrintAnswers answers(answer);
    // Only a merge hands db to the session; the guard below clears it on every exit path.
    if (merge.Merging()) session.SetProfileDB(&db);
    // The database goes before the session.
    const auto forget = qScopeGuard([&session] { session.SetProfileDB(nullptr); });
    TNoPrinterSystem printers;
    const TPaperPrintSetting rules;
    // A job that reports not printed throws with the output name.
    if (!TPrintCommand(session, printers, answers, rules).Execute().Printed)
        throw Exception(Format(QStringLiteral("%s に印刷できませんでした"), pdf));
    // A job reported as printed is also checked against the file on disk.
    if (!QFileInfo::exists(pdf)) throw Exception(Format(QStringLiteral("%s を書き出せませんでした"), pdf));
    // For a merge, the message adds the profile range actually used.
    if (merge.Merging())
        out << Format(QStringLiteral("%s に %d 枚印刷しました (シート %d、プロフィール %d〜%d)"), pdf,
                      job.PageCount, sheet + 1, job.FirstProfile, job.LastProfile)
            << '\n';
    else
        out << Format(QStringLiteral("%s に %d 枚印刷しました (シート %d)"), pdf, job.PageCount, sheet + 1)
            << '\n';
    return 0;
}

} // namespace

// Registers Print as the handler of the "print" command, with kSynopsis as its usage line.
void AddPrintCommand(TBatchTool& tool) {
    tool.AddCommand(QStringLiteral("print"), kSynopsis,
                    QStringLiteral(
                        "シート N (1〜) を PDF ファイルに印刷します (カード、枚数、切り取り線、枠線、"
                        "位置補正、印刷方式、プロフィールファイルか CSV からの差し込みを指定できます。"
                        "CSV の1行目が項目名ならそのとおりに読み、--cards では印刷するカードだけが"
                        "プロフィールを使います)"),
                    Print);
}

} // namespace vellum
