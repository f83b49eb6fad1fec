#include "app/BatchDocumentCommands.h"

#include "app/BatchTool.h"
#include "appframe/AppFrame.h"
#include "base/ExceptionMessage.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/StringList.h"
#include "commands/CardImage.h"
#include "commands/DocumentDump.h"
#include "commands/DocumentSession.h"
#include "core/DOList.h"
#include "core/DrawObject.h"
#include "core/LOUnknown.h"
#include "core/UnreadablePictures.h"
#include "document/LabelData.h"
#include "paper/PaperInfo.h"
#include "paper/Papers.h"
#include "platform/SystemReasons.h"

#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <utility>
#include <vector>

namespace vellum {

namespace {

// Cards listed one by one; a paper claiming more is summarised.
constexpr int kListedCards = 1000;

// The synopsis is added after "vellum4-batch", giving the usage line a command prints when its
// arguments are wrong.
[[noreturn]] void Usage(const QString& synopsis) {
    throw Exception(QStringLiteral("使い方: vellum4-batch ") + synopsis);
}

// isFile() is false for a directory as well as for a missing path.
void CheckFileExists(const QString& fileName) {
    if (!QFileInfo(fileName).isFile())
        throw Exception(Format(QStringLiteral("ファイル %s が見つかりません"), fileName));
}

// Every failure to read becomes one line naming the file.
template <class F>
void Reading(const QString& fileName, F read) {
    // The existence check runs outside the try, so a missing file keeps its own "not found"
    // message instead of being wrapped as unreadable.
    CheckFileExists(fileName);
    try {
        read();
    } catch (const std::exception& e) {
        throw Exception(Format(QStringLiteral("%s を読み込めません: %s"), fileName, MessageOf(e)));
    }
}

void LoadDocument(TLabelData& document, const QString& fileName) {
    Reading(fileName, [&] { document.Load(fileName); });
}

QString YesNo(bool value) { return value ? QStringLiteral("はい") : QStringLiteral("いいえ"); }

int Info(const QStringList& args, QTextStream& out, QTextStream& notes) {
    // Besides the document listing on out, read problems with card pictures go to notes as
    // warnings and do not change the result.
    if (args.size() != 1) Usage(QStringLiteral("info FILE"));
    TLabelData document;
    LoadDocument(document, args[0]);
    TStringList names;
    // There may be fewer names than sheets; a sheet with no name is printed with an empty one.
    Reading(args[0], [&] { document.GetSheetNames(names); });
    out << Format(QStringLiteral("文書: %s"), args[0]) << '\n';
    out << Format(QStringLiteral("シート数: %d"), document.SheetCount()) << '\n';
    for (int s = 0; s < document.SheetCount(); ++s) {
        // Paper() and the card loads below are read after SwitchSheet, so they belong to sheet s.
        Reading(args[0], [&] { document.SwitchSheet(s); });
        out << Format(QStringLiteral("シート %d: %s"), s + 1,
                      s < names.Count() ? names.Strings(s) : QString())
            << '\n';
        const TPaperInfo* paper = document.Paper();
        if (!paper) {
            out << QStringLiteral("  用紙: なし") << '\n';
            continue;
        }
        out << Format(QStringLiteral("  用紙: %s"), paper->PaperName()) << '\n';
        out << Format(QStringLiteral("  用紙サイズ: %d x %d (0.1mm)"), paper->Width(), paper->Height())
            << '\n';
        out << Format(QStringLiteral("  面数: %d"), paper->FaceCount()) << '\n';
        out << Format(QStringLiteral("  向き: %s"),
                      paper->Landscape() ? QStringLiteral("横") : QStringLiteral("縦"))
            << '\n';
        out << Format(QStringLiteral("  個別デザイン: %s"), YesNo(document.SeparatelyDesign())) << '\n';
        // A shared design has one card, and a separate design has one card per face, with a
        // negative face count treated as 0; for 1500 faces, cards 1 to 1000 are listed and one
        // line summarises 1001〜1500.
        const int cards = document.SeparatelyDesign() ? std::max(0, paper->FaceCount()) : 1;
        for (int i = 0; i < std::min(cards, kListedCards); ++i) {
            TOwnedDOList objects;
            Reading(args[0], [&] { document.LoadCard(i, objects); });
            QStringList kinds;
            for (const TDrawObject* object : objects) {
                // A kind this version does not know is kept, under the name it was stored with.
                const QString kind = StoredClassName(*object);
                kinds << (kind == object->ClassName() ? kind : kind + QStringLiteral(" (未対応)"));
            }
            out << Format(QStringLiteral("  カード %d: オブジェクト %d"), i + 1, objects.Count());
            if (!kinds.isEmpty()) out << QStringLiteral(" (") << kinds.join(QStringLiteral(", ")) << ')';
            out << '\n';
            // Every unreadable picture on the card gives one warning on notes, naming the file,
            // the sheet and the card, 1-based.
            for (const QString& reason : UnreadablePictures(objects.View()))
                notes << Format(QStringLiteral(
                                    "警告: %s のシート %d のカード %d の画像を読み込めません (%s)"),
                                args[0], s + 1, i + 1, reason)
                      << '\n';
        }
        if (cards > kListedCards)
            out << Format(QStringLiteral("  カード %d〜%d: 省略"), kListedCards + 1, cards) << '\n';
    }
    return 0;
}

// DumpDocumentFile writes the listing itself; Reading only turns its failures into a message
// naming the file.
int Dump(const QStringList& args, QTextStream& out) {
    if (args.size() != 1) Usage(QStringLiteral("dump FILE"));
    Reading(args[0], [&] { DumpDocumentFile(args[0], out); });
    return 0;
}

// The program's catalogue, seeded into the program home as the program does.
void OpenCatalogue(TPapers& papers) {
    TAppFrame* frame = AppFrame();
    frame->SeedProgramHome();
    const QString fileName = frame->Expand(QStringLiteral("$(PaperInfo)"));
    // A missing catalogue gets the program's own startup message rather than Reading's "not
    // found".
    if (!QFileInfo(fileName).isFile())
        throw Exception(
            Format(QStringLiteral("アプリケーションに必要なファイル「%s」が開けませんでした"), fileName));
    Reading(fileName, [&] { papers.Open(fileName, true); });
}

// Accepts no arguments; papers are listed with their 0-based index, tab-separated.
int Papers(const QStringList& args, QTextStream& out) {
    if (!args.isEmpty()) Usage(QStringLiteral("papers"));
    TPapers papers;
    OpenCatalogue(papers);
    out << Format(QStringLiteral("用紙カタログ: %s (%d 件)"), papers.FileName(), papers.Count()) << '\n';
    for (int i = 0; i < papers.Count(); ++i) {
        const TPaperInfo* paper = papers.Papers(i);
        out << Format(QStringLiteral("%d\t%s\t%s\t%d面\t%d x %d"), i, paper->PaperName(), paper->GroupName(),
                      paper->FaceCount(), paper->Width(), paper->Height())
            << '\n';
    }
    papers.Close();
    return 0;
}

// A new document as the program's New makes it.
int New(const QStringList& args, QTextStream& out) {
    const QString synopsis = QStringLiteral("new [--paper NAME] [--landscape] OUT");
    TNewDocumentOptions options;
    QStringList files;
    // "--paper" takes the next word as its value, and any other word not starting with "--" counts
    // as the output file.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QStringLiteral("--paper")) {
            if (i + 1 >= args.size())
                throw Exception(Format(QStringLiteral("--paper に用紙名がありません (%s)"), synopsis));
            options.PaperName = args[++i];
        } else if (a == QStringLiteral("--landscape")) {
            options.Landscape = true;
        } else if (a.startsWith(QStringLiteral("--"))) {
            throw Exception(Format(QStringLiteral("不明なオプションです: %s (%s)"), a, synopsis));
        } else {
            files << a;
        }
    }
    if (files.size() != 1) Usage(synopsis);
    TPapers papers;
    OpenCatalogue(papers);
    // An empty catalogue fails before a session is created, because a new document needs a paper
    // from it.
    if (papers.Count() == 0)
        throw Exception(Format(QStringLiteral("用紙カタログ %s に用紙がありません"), papers.FileName()));
    // An unknown paper name is refused up front, with a message naming it.
    if (options.PaperName && papers.IndexOfName(*options.PaperName) < 0)
        throw Exception(Format(QStringLiteral("用紙 \"%s\" は用紙カタログにありません"), *options.PaperName));
    TDocumentSession session(&papers, nullptr);
    session.NewDocument(options);
    // A failed save has told why on standard error.
    if (!session.SaveTo(files[0])) return 1;
    out << Format(QStringLiteral("%s を作成しました (用紙 %s)"), files[0],
                  session.Document().Paper()->PaperName())
        << '\n';
    return 0;
}

// Loads (upgrading older documents) and saves under the new name.
int Convert(const QStringList& args, QTextStream& out) {
    if (args.size() != 2) Usage(QStringLiteral("convert IN OUT"));
    // Every part is read first: a card that cannot be read would be copied
    // as damaged bytes, and OUT stays untouched.
    {
        TLabelData document;
        LoadDocument(document, args[0]);
        QStringList unreadable;
        // Each unreadable part gives one entry; the message shows the first one and the number of
        // the rest, so three parts read "first ほか 2 件".
        Reading(args[0], [&] { unreadable = document.UnreadableParts(); });
        if (!unreadable.isEmpty()) {
            QString message = Format(QStringLiteral("%s を変換できません: %s"), args[0], unreadable.front());
            if (unreadable.size() > 1)
                message += Format(QStringLiteral(" ほか %d 件"), int(unreadable.size() - 1));
            throw Exception(message);
        }
    }
    // The checking document was destroyed at the end of the block above; the session opens IN
    // again on its own.
    TDocumentSession session(nullptr, nullptr);
    if (!session.Open(args[0]) || !session.SaveTo(args[1])) return 1;
    out << Format(QStringLiteral("%s を %s に変換しました"), args[0], args[1]) << '\n';
    return 0;
}

// A 1-based number in 1..count; of names the file whose contents set count.
int NumberOf(const QString& option, const QString& text, int count, const QString& synopsis,
             const QString& of = QString()) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || text.startsWith(u'+')) {
        throw Exception(
            Format(QStringLiteral("%s の値 \"%s\" は番号ではありません (%s)"), option, text, synopsis));
    }
    if (n < 1 || n > count) {
        const QString message = Format(QStringLiteral("%s %d は範囲外です (1〜%d)"), option, n, count);
        throw Exception(of.isEmpty() ? message : Format(QStringLiteral("%s: %s"), of, message));
    }
    return n - 1;
}

int Export(const QStringList& args, QTextStream& out) {
    const QString synopsis =
        QStringLiteral("export FILE [--sheet N] [--card N] [--dpi N] OUT.bmp|OUT.jpg|OUT.png");
    QStringList files;
    // Sheet and card default to "1"; an empty dpiText means --dpi was not given.
    QString sheetText = QStringLiteral("1"), cardText = QStringLiteral("1"), dpiText;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QStringLiteral("--sheet") || a == QStringLiteral("--card") || a == QStringLiteral("--dpi")) {
            // The option then writes the next word into the slot it names, so a repeated option
            // keeps its last value.
            if (i + 1 >= args.size())
                throw Exception(Format(QStringLiteral("%s に番号がありません (%s)"), a, synopsis));
            (a == QStringLiteral("--sheet")  ? sheetText
             : a == QStringLiteral("--card") ? cardText
                                             : dpiText) = args[++i];
        } else if (a.startsWith(QStringLiteral("--"))) {
            throw Exception(Format(QStringLiteral("不明なオプションです: %s (%s)"), a, synopsis));
        } else {
            files << a;
        }
    }
    if (files.size() != 2) Usage(synopsis);
    const QString& output = files[1];
    // The suffix is lowered first, so "OUT.JPEG" is taken as JPEG.
    const QString suffix = QFileInfo(output).suffix().toLower();
    TCardImageFormat format;
    if (suffix == QStringLiteral("bmp"))
        format = TCardImageFormat::cfBitmap;
    else if (suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg"))
        format = TCardImageFormat::cfJpeg;
    else if (suffix == QStringLiteral("png"))
        format = TCardImageFormat::cfPng;
    else
        throw Exception(
            Format(QStringLiteral("出力ファイル %s の拡張子は .bmp か .jpg か .png にしてください"), output));
    // Without --dpi the card is as large as on screen at 100 %.
    const int dpi =
        dpiText.isEmpty() ? 0 : NumberOf(QStringLiteral("--dpi"), dpiText, kMaxExportDpi, synopsis) + 1;

    TLabelData document;
    LoadDocument(document, files[0]);
    // The sheet and card ranges can only be checked once the document is loaded, since they come
    // from its contents.
    const int sheet =
        NumberOf(QStringLiteral("--sheet"), sheetText, document.SheetCount(), synopsis, files[0]);
    Reading(files[0], [&] { document.SwitchSheet(sheet); });
    const TPaperInfo* paper = document.Paper();
    if (!paper)
        throw Exception(Format(QStringLiteral("%s のシート %d に用紙がありません"), files[0], sheet + 1));
    // Cards are counted by the faces of that sheet's paper, whether or not the design is shared.
    const int card = NumberOf(QStringLiteral("--card"), cardText, paper->FaceCount(), synopsis, files[0]);
    try {
        // A read error means the card itself could not be read, so its message names the document;
        // any other failure is reported with the sheet and card, 1-based.
        ExportCardImage(document, card, output, format, dpi);
    } catch (const EReadError& e) {
        // The card, not OUT, could not be read.
        throw Exception(Format(QStringLiteral("%s を読み込めません: %s"), files[0], e.Message()));
    } catch (const EWriteError&) {
        // A write error is passed on unchanged, with its own message.
        throw;
    } catch (const std::exception& e) {
        throw Exception(Format(QStringLiteral("%s のシート %d のカード %d を出力できません: %s"), files[0],
                               sheet + 1, card + 1, MessageOf(e)));
    }
    out << Format(QStringLiteral("%s を出力しました (シート %d, カード %d)"), output, sheet + 1, card + 1)
        << '\n';
    return 0;
}

// The file managers' thumbnailer: the stored preview of the first card (or
// the card drawn when there is none), as a PNG no larger than SIZE on either side.
int Thumbnail(const QStringList& args, QTextStream&) {
    const QString synopsis = QStringLiteral("thumbnail FILE OUT.png [SIZE]");
    if (args.size() != 2 && args.size() != 3) Usage(synopsis);
    // Without SIZE, the image is limited to 256 pixels on either side.
    int size = 256;
    if (args.size() == 3) {
        bool ok = false;
        size = args[2].toInt(&ok);
        if (!ok || size < 1 || size > 4096)
            throw Exception(
                Format(QStringLiteral("サイズ %s は 1 から 4096 の数で指定してください"), args[2]));
    }
    // A null image means the file stores no preview, so the first card is drawn instead.
    QImage image = DocumentFilePreview(args[0]);
    if (image.isNull()) {
        // No stored preview (a new document): the first card drawn as exported.
        TLabelData document;
        LoadDocument(document, args[0]);
        image = RenderCardImage(document, 0);
    }
    if (image.isNull())
        throw Exception(Format(QStringLiteral("「%s」からプレビューを読み込めませんでした"), args[0]));
    // Only shrinks, keeping the aspect ratio: a 910 x 550 image with SIZE 256 becomes 256 x 154,
    // and a smaller one is left as it is.
    if (image.width() > size || image.height() > size)
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Whole or not at all: a file manager must never cache half a picture.
    QSaveFile file(args[1]);
    // Nothing appears at OUT until commit() succeeds; any failed step leaves the earlier file, if
    // any, untouched.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        throw Exception(
            Format(QStringLiteral("「%s」に書き込めませんでした（%s）"), args[1], FileFailureReason(file)));
    return 0;
}

} // namespace

// Only info writes warnings to the notes stream, so it alone is wrapped as a TNotingHandler; the
// others take the output stream only.
void AddDocumentCommands(TBatchTool& tool) {
    tool.AddCommand(QStringLiteral("info"), QStringLiteral("info FILE"),
                    QStringLiteral("文書のシート、用紙、カードごとのオブジェクトを表示します"),
                    TBatchTool::TNotingHandler(Info));
    tool.AddCommand(QStringLiteral("dump"), QStringLiteral("dump FILE"),
                    QStringLiteral("文書のストレージ構成とコンポーネントストリームの内容を表示します"), Dump);
    tool.AddCommand(QStringLiteral("new"), QStringLiteral("new [--paper NAME] [--landscape] OUT"),
                    QStringLiteral("既定の用紙 (または NAME) で新規文書を作成します"), New);
    tool.AddCommand(QStringLiteral("convert"), QStringLiteral("convert IN OUT"),
                    QStringLiteral("文書を読み込み (旧版は変換し) OUT に保存します"), Convert);
    tool.AddCommand(QStringLiteral("papers"), QStringLiteral("papers"),
                    QStringLiteral("用紙カタログの用紙を一覧表示します"), Papers);
    tool.AddCommand(QStringLiteral("export"),
                    QStringLiteral("export FILE [--sheet N] [--card N] [--dpi N] OUT.bmp|OUT.jpg|OUT.png"),
                    QStringLiteral("シート N (1〜) のカード N (1〜) の名刺イメージを BMP、JPEG か PNG "
                                   "で、--dpi の解像度 (既定は画面と同じ) で出力します"),
                    Export);
    tool.AddCommand(QStringLiteral("thumbnail"), QStringLiteral("thumbnail FILE OUT.png [SIZE]"),
                    QStringLiteral(
                        "文書の最初のカードのプレビューを SIZE (既定 256) 以内の PNG で出力します"),
                    Thumbnail);
}

} // namespace vellum
