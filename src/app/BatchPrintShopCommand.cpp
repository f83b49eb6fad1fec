/*
 * Implements the batch "export-pdf" command, which writes one sheet of a document as a print-shop
 * PDF through ExportPrintShopPdf. ExportPdf parses the options, checks the output name and input
 * file, and converts the bleed from millimetres to tenths of a millimetre for TPrintShopOptions.
 * It then opens the document, switches to the requested sheet and runs the export. With
 * --profiles, the exporter receives a profile count and a callback that applies profile i to the
 * objects; the callback holds db by reference, so db must outlive the export call.
 */
#include "app/BatchPrintShopCommand.h"

#include "app/BatchTool.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "commands/DocumentSession.h"
#include "document/LabelData.h"
#include "objects/ApplyProfile.h"
#include "print/PrintShopPdf.h"
#include "profile/ProfileDB2.h"

#include <QFileInfo>

#include <cmath>

namespace vellum {
namespace {

const QString kSynopsis =
    QStringLiteral("export-pdf FILE --out OUT.pdf [--sheet N] [--bleed MM] [--profiles DB]");

[[noreturn]] void Usage() { throw Exception(QStringLiteral("使い方: vellum4-batch ") + kSynopsis); }

int ExportPdf(const QStringList& args, QTextStream& out, QTextStream&) {
    QStringList files;
    QString pdf, sheetText = QStringLiteral("1"), bleedText, database;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // The value check runs before any argument is consumed, so "--out" in last position throws
        // instead of reading past the end.
        const bool valued = a == QLatin1String("--out") || a == QLatin1String("--sheet") ||
                            a == QLatin1String("--bleed") || a == QLatin1String("--profiles");
        if (valued && i + 1 >= args.size())
            throw Exception(Format(QStringLiteral("%s に値がありません (%s)"), a, kSynopsis));
        if (a == QLatin1String("--out"))
            pdf = args[++i];
        else if (a == QLatin1String("--sheet"))
            sheetText = args[++i];
        else if (a == QLatin1String("--bleed"))
            bleedText = args[++i];
        else if (a == QLatin1String("--profiles"))
            database = args[++i];
        else if (a.startsWith(QLatin1String("--")))
            throw Exception(Format(QStringLiteral("不明なオプションです: %s"), a));
        else
            files << a;
    }
    if (files.size() != 1 || pdf.isEmpty()) Usage();
    if (QFileInfo(pdf).suffix().toLower() != QLatin1String("pdf"))
        throw Exception(Format(QStringLiteral("出力ファイル %s の拡張子は .pdf にしてください"), pdf));
    if (!QFileInfo(files[0]).isFile())
        throw Exception(Format(QStringLiteral("ファイル %s が見つかりません"), files[0]));
    TPrintShopOptions options;
    if (!bleedText.isEmpty()) {
        bool ok = false;
        const double mm = bleedText.toDouble(&ok);
        // kMaxBleed is in tenths of a millimetre. "1.25" becomes lround(12.5) = 13, which is
        // reported back as 1.3 mm.
        if (!ok || mm < 0 || mm > kMaxBleed / 10.0)
            throw Exception(Format(QStringLiteral("塗り足し %s mm は 0〜%d mm で指定してください"), bleedText,
                                   int(kMaxBleed / 10)));
        options.Bleed = int32_t(std::lround(mm * 10));
    }
    TDocumentSession session(nullptr, nullptr);
    session.OnUnreadableParts = [](const QString&, const QStringList&) {};
    if (!session.Open(files[0])) return 1;
    TLabelData& document = session.Document();
    bool ok = false;
    // The sheet is parsed only after opening, because the document's sheet count bounds it. "0", a
    // value beyond SheetCount, or text that is not a number all throw.
    const int sheet = sheetText.toInt(&ok) - 1;
    if (!ok || sheet < 0 || sheet >= document.SheetCount())
        throw Exception(Format(QStringLiteral("シート %s は %s にありません"), sheetText, files[0]));
    document.SwitchSheet(sheet);
    TProfileDB2 db;
    if (!database.isEmpty()) {
        if (!QFileInfo(database).isFile())
            throw Exception(Format(QStringLiteral("ファイル %s が見つかりません"), database));
        db.SetFileName(database);
        try {
            db.Open();
        } catch (const Exception& e) {
            throw Exception(
                Format(QStringLiteral("プロフィールファイル %s を開けません: %s"), database, e.Message()));
        }
        // An empty database throws rather than exporting a document with no profile pages.
        if (db.Count() == 0)
            throw Exception(Format(QStringLiteral("%s にプロフィールがありません"), database));
        options.ProfileCount = db.Count();
        // The exporter calls this during ExportPrintShopPdf, while db is still alive in this
        // scope.
        options.ApplyProfile = [&db](const TDOList& objects, int i) { ApplyDatabaseProfile(db, i, objects); };
    }
    // The returned page count is used only in the message.
    const int pages = ExportPrintShopPdf(document, pdf, options);
    out << Format(QStringLiteral("%s に %d ページ出力しました (塗り足し %s mm)"), pdf, pages,
                  QString::number(options.Bleed / 10.0))
        << '\n';
    return 0;
}

} // namespace

// Registers ExportPdf as the handler of the "export-pdf" command, with kSynopsis as its usage
// line.
void AddPrintShopCommand(TBatchTool& tool) {
    tool.AddCommand(QStringLiteral("export-pdf"), kSynopsis,
                    QStringLiteral(
                        "シート N (1〜) の印刷所入稿用PDFを書き出します: カード (差し込みではプロフィール) "
                        "ごとに仕上がりサイズと塗り足しのページ、トンボ付き"),
                    ExportPdf);
}

} // namespace vellum
