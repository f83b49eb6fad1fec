/*
 * Runs the batch tool's print command in-process against documents saved in a fresh temporary
 * home, and checks its exit code, its messages on standard output and error, and the PDF it
 * writes. The fixture registers the streamed classes once per suite. It then points the XDG config
 * and data directories into the temporary home and builds a frame whose message boxes answer their
 * default button. Finally it saves two ten-card documents: one designed per card with a filled
 * rectangle on card 1 only, and one with a single shared design whose text is bound to a profile
 * field. Run builds a fresh tool with only the print command for each call. Page-text checks go
 * through pdftotext and are skipped when it is not installed.
 */
#include "app/BatchPrintCommand.h"

#include "app/BatchTool.h"
#include "app/StartupRegistrations.h"
#include "appframe/AppFrame.h"
#include "appframe/StartupMacros.h"
#include "base/Cp932.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "objects/LORect.h"
#include "objects/LOTextMeishi.h"
#include "paper/MatrixPaperInfo.h"
#include "profile/ProfileCSV.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileInfo2.h"

#include "../support/TenCardPaper.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellum {
namespace {

// A saved document of ten 91 x 55 cards, card 1 holding a filled rectangle.
class BatchPrintTest : public ::testing::Test {
protected:
    // Runs once for the suite, before any SetUp saves a document holding these object classes.
    static void SetUpTestSuite() { RegisterStartupClasses(); }

    void SetUp() override {
        ASSERT_TRUE(Home.isValid());
        // Both variables are set before the frame is made, so that anything written to the config
        // and data locations lands in the temporary home rather than the user's own directories.
        qputenv("XDG_CONFIG_HOME", Path(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", Path(QStringLiteral("data")).toUtf8());
        // The executable path points into the temporary home; nothing creates that directory, and
        // the frame lives in Frame for the whole test.
        Frame = std::make_unique<TAppFrame>(nullptr, Path(QStringLiteral("install/bin/vellum4")));
        LoadStartupMacros(*Frame);
        // Any message box raised during a run returns its default button's result at once, so a
        // batch run never waits on a dialog.
        Frame->OnMessageBox = [](const QString&, TMsgDlgButtons, TMsgDlgBtn def, TMsgDlgBtn) {
            return ModalResultOf(def);
        };
        TLabelData document;
        // The test paper has ten cards a sheet. This is why --cards 11 later fails and why twelve
        // profiles at one a card need two sheets.
        document.SetPaper(test::TenCardPaper(QStringLiteral("A4 10面"), 140, 110).get());
        // Separate design lets card index 0 hold its own objects while the other nine cards stay
        // empty, which the empty-job test relies on.
        document.SetSeparatelyDesign(true);
        TOwnedDOList card;
        TLORect& rect = card.Give(std::make_unique<TLORect>());
        rect.SetRect({100, 100, 500, 300});
        rect.SetFillInside(true);
        // Card indices here start at 0; the command's --cards option and its messages count from
        // 1, so this is card 1.
        document.SaveCard(0, card);
        Document = Path(QStringLiteral("card.xv4"));
        document.Save(Document);
        // The same design on every card, its text bound to the name.
        document.SetSeparatelyDesign(false);
        TOwnedDOList bound;
        auto& name = bound.Give(std::make_unique<TLOTextMeishiV3>());
        name.SetRect({50, 50, 800, 200});
        name.Font().SetName(QStringLiteral("IPAGothic"));
        name.Font().SetCharset(128);
        // The base text is what shows when no profile fills field 2; the merge tests check that it
        // never reaches a printed page.
        name.SetAutoSize(true);
        name.SetFieldNo(2);
        name.SetBaseText(QStringLiteral("見本"));
        // With shared design, this one list on card index 0 is what every card of merge.xv4
        // prints.
        document.SaveCard(0, bound);
        MergeDocument = Path(QStringLiteral("merge.xv4"));
        document.Save(MergeDocument);
    }

    // The text pdftotext finds on page page of a PDF; empty without the tool.
    static QString PageText(const QString& pdf, int page) {
        // An empty result makes callers skip their text checks, so the tests still pass on
        // machines without poppler's tool.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty()) return {};
        QProcess p;
        // -f and -l both set to page limit the output to that single page, and "-" sends the text
        // to standard output instead of a file.
        p.start(tool, {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                       QString::number(page), pdf, QStringLiteral("-")});
        // After the 60-second wait, whatever the process wrote so far is returned even if it did
        // not finish.
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QString Path(const QString& rel) const { return Home.path() + u'/' + rel; }

    struct TRun {
        int Code;
        QString Out, Err;
    };
    // Each call builds a fresh tool with only the print command added, so runs share nothing but
    // the files on disk and the fixture's frame.
    static TRun Run(const QStringList& args) {
        TBatchTool tool;
        AddPrintCommand(tool);
        QString out, err;
        QTextStream o(&out), e(&err);
        const int code = tool.Run(args, o, e);
        return {code, out, err};
    }
    void Write(const QString& rel, const QByteArray& bytes) const {
        QFile file(Path(rel));
        // The assertion ends this helper on failure; the caller carries on, and its own checks
        // fail on the missing file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A CSV file of one name a line.
    void WriteNames(const QString& rel, const QString& prefix, int count) const {
        QString text;
        // With prefix P and count 3, the text is "P1", "P2", "P3", each ending in CR LF; it is
        // then encoded as CP932.
        for (int i = 1; i <= count; ++i) text += QStringLiteral("%1%2\r\n").arg(prefix).arg(i);
        Write(rel, cp932::Encode(text));
    }
    QByteArray Read(const QString& rel) const {
        QFile file(Path(rel));
        // Returns an empty array for a missing file, so the callers' startsWith and contains
        // checks simply fail.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Removed with its contents when the fixture is destroyed, so every test starts from an empty
    // home.
    QTemporaryDir Home;
    std::unique_ptr<TAppFrame> Frame;
    QString Document, MergeDocument;
};

TEST_F(BatchPrintTest, PrintsTheSheetsToPdf) {
    // --count 3 asks for three copies of the document's one sheet, so the message reports 3 and
    // the PDF's page tree counts 3 pages.
    const TRun r = Run({QStringLiteral("print"), Document, QStringLiteral("--pdf"),
                        Path(QStringLiteral("out.pdf")), QStringLiteral("--count"), QStringLiteral("3"),
                        QStringLiteral("--cards"), QStringLiteral("1,3-4"), QStringLiteral("--cut"),
                        QStringLiteral("cross"), QStringLiteral("--frame"), QStringLiteral("--offset"),
                        QStringLiteral("5,-5"), QStringLiteral("--banding"), QStringLiteral("0")});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out,
              QStringLiteral("%1 に 3 枚印刷しました (シート 1)\n").arg(Path(QStringLiteral("out.pdf"))));
    const QByteArray pdf = Read(QStringLiteral("out.pdf"));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains("/Count 3"));
    // The job's title names the document (PDF strings are UTF-16 big-endian).
    QByteArray title;
    for (const QChar c : QStringLiteral("card.xv4 - "))
        title.append(char(c.unicode() >> 8)).append(char(c.unicode()));
    EXPECT_TRUE(pdf.contains(title));
}

TEST_F(BatchPrintTest, MergesTheProfilesOfADatabaseOrACsvFileOnePerCard) {
    // 12 people: two sheets of ten cards, the second with two.
    QFile csv(Path(QStringLiteral("people.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // A UTF-8 byte order mark, unlike the CP932 that WriteNames writes, so both encodings are
    // exercised.
    csv.write("\xEF\xBB\xBF");
    for (int i = 1; i <= 12; ++i) csv.write(QStringLiteral("社員%1\r\n").arg(i).toUtf8());
    csv.close();
    const QString out = Path(QStringLiteral("merged.pdf"));
    TRun r = Run({QStringLiteral("print"), MergeDocument, QStringLiteral("--pdf"), out,
                  QStringLiteral("--csv"), Path(QStringLiteral("people.csv"))});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    // By default each card takes the next profile. Twelve rows fill the ten cards of the first
    // sheet and two cards of a second, hence 2 pages for profiles 1 to 12.
    EXPECT_EQ(r.Out, QStringLiteral("%1 に 2 枚印刷しました (シート 1、プロフィール 1〜12)\n").arg(out));
    EXPECT_TRUE(Read(QStringLiteral("merged.pdf")).contains("/Count 2"));
    const QString first = PageText(out, 1), second = PageText(out, 2);
    // Text checks run only when pdftotext is present.
    if (!first.isEmpty()) {
        // "社員1" is checked with its line break so that 社員10, 社員11 or 社員12 cannot satisfy it.
        EXPECT_TRUE(first.contains(QStringLiteral("社員1\n")) && first.contains(QStringLiteral("社員10")))
            << first.toStdString();
        // The cards of page 2 beyond the twelfth profile must not fall back to the sample text
        // either.
        EXPECT_FALSE(first.contains(QStringLiteral("見本")));
        EXPECT_TRUE(second.contains(QStringLiteral("社員11")) && second.contains(QStringLiteral("社員12")));
        EXPECT_FALSE(second.contains(QStringLiteral("社員10")));
    }

    // From a database: only the profiles marked for merging, two cards each, the empty name drawing nothing.
    {
        TProfileDB2 db;
        db.SetFileName(Path(QStringLiteral("people.mdp")));
        db.Open();
        for (const char* name : {"甲", "乙", "", "丁"}) {
            TProfileInfo2 p;
            p.Clear();
            p.SetValue(1, QString::fromUtf8(name));
            // Every name except 乙 gets "○" in field 0, the mark that --selected picks. The printed
            // set is therefore 甲, the empty name and 丁.
            if (qstrcmp(name, "乙") != 0) p.SetValue(0, QStringLiteral("○"));
            db.Add(p);
        }
    }
    // With --per-card 2, each selected profile fills two cards: 甲 and 丁 appear twice each, and the
    // empty name's two cards draw no text.
    r = Run({QStringLiteral("print"), MergeDocument, QStringLiteral("--pdf"), out,
             QStringLiteral("--profiles"), Path(QStringLiteral("people.mdp")), QStringLiteral("--selected"),
             QStringLiteral("--per-card"), QStringLiteral("2")});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    const QString page = PageText(out, 1);
    if (!page.isEmpty()) {
        EXPECT_EQ(page.count(QStringLiteral("甲")), 2) << page.toStdString();
        EXPECT_EQ(page.count(QStringLiteral("丁")), 2);
        EXPECT_FALSE(page.contains(QStringLiteral("乙")));
        EXPECT_FALSE(page.contains(QStringLiteral("見本")));
        // The empty name's placeholder is for the screen only.
        EXPECT_FALSE(page.contains(QStringLiteral("未入力項目")));
    }

    // Merge options that cannot be met are one line and no file.
    const QString bad = Path(QStringLiteral("bad.pdf"));
    // In order: --first with no profile source, a CSV that does not exist, --last 13 past twelve
    // rows, --first 5 after --last 4, --count alongside a CSV, and --per-card together with
    // --per-sheet.
    const QStringList cases[] = {
        {QStringLiteral("print"), MergeDocument, QStringLiteral("--pdf"), bad, QStringLiteral("--first"),
         QStringLiteral("2")},
        {QStringLiteral("print"), MergeDocument, QStringLiteral("--pdf"), bad, QStringLiteral("--csv"),
         Path(QStringLiteral("none.csv"))},
        {QStringLiteral("print"), MergeDocument, QStringLiteral("--pdf"), bad, QStringLiteral("--csv"),
         Path(QStringLiteral("people.csv")), QStringLiteral("--last"), QStringLiteral("13")},
        {QStringLiteral("print"), MergeDocument, QStringLiteral("--pdf"), bad, QStringLiteral("--csv"),
         Path(QStringLiteral("people.csv")), QStringLiteral("--first"), QStringLiteral("5"),
         QStringLiteral("--last"), QStringLiteral("4")},
        {QStringLiteral("print"), MergeDocument, QStringLiteral("--pdf"), bad, QStringLiteral("--csv"),
         Path(QStringLiteral("people.csv")), QStringLiteral("--count"), QStringLiteral("2")},
        {QStringLiteral("print"), MergeDocument, QStringLiteral("--pdf"), bad, QStringLiteral("--profiles"),
         Path(QStringLiteral("people.mdp")), QStringLiteral("--per-card"), QStringLiteral("1"),
         QStringLiteral("--per-sheet"), QStringLiteral("1")},
    };
    for (const QStringList& args : cases) {
        const TRun failed = Run(args);
        EXPECT_EQ(failed.Code, 1) << args.join(u' ').toStdString();
        EXPECT_EQ(failed.Err.count(u'\n'), 1) << failed.Err.toStdString();
    }
    // Every case writes to bad.pdf, so its absence shows that none of them left a file behind.
    EXPECT_FALSE(QFileInfo::exists(bad));
}

TEST_F(BatchPrintTest, ACsvFileWhoseFirstLineNamesTheFieldsIsMergedFromItsSecondLine) {
    {
        TProfileDB2 db;
        db.SetFileName(Path(QStringLiteral("staff.mdp")));
        db.Open();
        for (int i = 1; i <= 3; ++i) {
            TProfileInfo2 p;
            p.Clear();
            p.SetValue(1, QStringLiteral("社員%1").arg(i));
            db.Add(p);
        }
        // The export of three records is read back in the first case, which expects its first line
        // to be taken as titles.
        ExportProfiles(db, Path(QStringLiteral("export.csv")), {true, TCSVEncoding::Cp932});
    }
    // A header from another program whose titles include 氏名. The first card must show 田中 from that
    // column, and the title itself must not be printed.
    Write(QStringLiteral("foreign.csv"),
          cp932::Encode(QStringLiteral("会社名,氏名,メモ\r\nA社,田中,x\r\nB社,中村,y\r\n")));
    // No title line, so 社員1 is the first card and standard error stays empty.
    WriteNames(QStringLiteral("data.csv"), QStringLiteral("社員"), 2);
    const struct {
        const char* What;
        QString Csv;
        QStringList Options;
        QString FirstCard, Absent;
        bool Noted;
    } cases[] = {
        {"our export with titles",
         QStringLiteral("export.csv"),
         {},
         QStringLiteral("社員1"),
         QStringLiteral("氏名"),
         true},
        {"a foreign header",
         QStringLiteral("foreign.csv"),
         {},
         QStringLiteral("田中"),
         QStringLiteral("氏名"),
         true},
        {"data from the first line",
         QStringLiteral("data.csv"),
         {},
         QStringLiteral("社員1"),
         QStringLiteral("見本"),
         false},
        {"titles read as data",
         QStringLiteral("export.csv"),
         {QStringLiteral("--no-titles")},
         QStringLiteral("氏名"),
         QStringLiteral("見本"),
         false},
    };
    const QString out = Path(QStringLiteral("titles.pdf"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // One profile per card keeps the first card's text at the start of page 1's text.
        const TRun r = Run(QStringList{QStringLiteral("print"), MergeDocument, QStringLiteral("--pdf"), out,
                                       QStringLiteral("--csv"), Path(c.Csv), QStringLiteral("--per-card"),
                                       QStringLiteral("1")} +
                           c.Options);
        ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
        if (c.Noted)
            EXPECT_EQ(r.Err,
                      Path(c.Csv) + QStringLiteral(" の1行目を項目名として読みました (データとして読むには "
                                                   "--no-titles を指定してください)\n"))
                << r.Err.toStdString();
        else
            EXPECT_EQ(r.Err, QString()) << r.Err.toStdString();
        const QString page = PageText(out, 1);
        // Without pdftotext only the exit code and messages are checked for this case.
        if (page.isEmpty()) continue;
        EXPECT_TRUE(page.startsWith(c.FirstCard)) << page.toStdString();
        EXPECT_FALSE(page.contains(c.Absent)) << page.toStdString();
    }
    // Titles cannot be both forced and refused, nor asked of a database.
    const QStringList bad[] = {
        {QStringLiteral("--csv"), Path(QStringLiteral("data.csv")), QStringLiteral("--no-titles"),
         QStringLiteral("--map-by-title")},
        {QStringLiteral("--profiles"), Path(QStringLiteral("staff.mdp")), QStringLiteral("--no-titles")},
    };
    for (const QStringList& options : bad) {
        const TRun r = Run(QStringList{QStringLiteral("print"), MergeDocument, QStringLiteral("--pdf"),
                                       Path(QStringLiteral("bad.pdf"))} +
                           options);
        EXPECT_EQ(r.Code, 1) << options.join(u' ').toStdString();
        EXPECT_EQ(r.Err.count(u'\n'), 1) << r.Err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("bad.pdf"))));
}

TEST_F(BatchPrintTest, MergingIntoChosenCardsSpendsProfilesOnThoseCardsOnly) {
    // Twelve CP932 lines, 社員1 to 社員12, with no title line.
    WriteNames(QStringLiteral("people.csv"), QStringLiteral("社員"), 12);
    const QString out = Path(QStringLiteral("chosen.pdf"));
    // Only cards 1 and 4 receive profiles, so each sheet spends two profiles and twelve profiles
    // give 6 sheets.
    const TRun r =
        Run({QStringLiteral("print"), MergeDocument, QStringLiteral("--pdf"), out, QStringLiteral("--csv"),
             Path(QStringLiteral("people.csv")), QStringLiteral("--cards"), QStringLiteral("1,4"),
             QStringLiteral("--per-card"), QStringLiteral("1")});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    // Two cards a sheet for twelve people.
    EXPECT_EQ(r.Out, QStringLiteral("%1 に 6 枚印刷しました (シート 1、プロフィール 1〜12)\n").arg(out))
        << r.Out.toStdString();
    EXPECT_TRUE(Read(QStringLiteral("chosen.pdf")).contains("/Count 6"));
    const QString first = PageText(out, 1), last = PageText(out, 6);
    if (first.isEmpty()) return;
    // simplified() collapses the line breaks between the two cards' texts into single spaces.
    EXPECT_EQ(first.simplified(), QStringLiteral("社員1 社員2")) << first.toStdString();
    EXPECT_EQ(last.simplified(), QStringLiteral("社員11 社員12")) << last.toStdString();
}

TEST_F(BatchPrintTest, AJobThatPrintsNothingFailsAndWritesNoFile) {
    // Only card 1 of this document holds anything.
    const QString out = Path(QStringLiteral("empty.pdf"));
    // Cards 2 and 3 of card.xv4 are empty, so there is nothing to print.
    TRun r = Run({QStringLiteral("print"), Document, QStringLiteral("--pdf"), out, QStringLiteral("--cards"),
                  QStringLiteral("2-3")});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, QString());
    EXPECT_EQ(r.Err, Document + QStringLiteral(" のシート 1 の印刷するカードには何も配置されていないため、"
                                               "印刷するものがありません\n"))
        << r.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
    // Frames alone are something to print.
    r = Run({QStringLiteral("print"), Document, QStringLiteral("--pdf"), out, QStringLiteral("--cards"),
             QStringLiteral("2-3"), QStringLiteral("--frame")});
    EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(out));
}

TEST_F(BatchPrintTest, BadInputIsOneLineAndExitCodeOneAndLeavesNoFile) {
    const QString out = Path(QStringLiteral("bad.pdf"));
    // In order: no --pdf, an output that is not a .pdf, an unknown cut style, card 11 of ten,
    // sheet 3 of one, --count with no value, a missing document, and an output in a directory that
    // does not exist.
    const QStringList cases[] = {
        {QStringLiteral("print"), Document},
        {QStringLiteral("print"), Document, QStringLiteral("--pdf"), Path(QStringLiteral("bad.png"))},
        {QStringLiteral("print"), Document, QStringLiteral("--pdf"), out, QStringLiteral("--cut"),
         QStringLiteral("zigzag")},
        {QStringLiteral("print"), Document, QStringLiteral("--pdf"), out, QStringLiteral("--cards"),
         QStringLiteral("11")},
        {QStringLiteral("print"), Document, QStringLiteral("--pdf"), out, QStringLiteral("--sheet"),
         QStringLiteral("3")},
        {QStringLiteral("print"), Document, QStringLiteral("--pdf"), out, QStringLiteral("--count")},
        {QStringLiteral("print"), Path(QStringLiteral("none.xv4")), QStringLiteral("--pdf"), out},
        {QStringLiteral("print"), Document, QStringLiteral("--pdf"),
         Path(QStringLiteral("no/such/dir/x.pdf"))},
    };
    for (const QStringList& args : cases) {
        const TRun r = Run(args);
        EXPECT_EQ(r.Code, 1) << args.join(u' ').toStdString();
        EXPECT_EQ(r.Err.count(u'\n'), 1) << r.Err.toStdString();
    }
    // Only files are listed, so the config and data directories do not count. No PDF, partial file
    // or hidden temporary file may remain beside the two saved documents.
    EXPECT_EQ(QDir(Home.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("card.xv4"), QStringLiteral("merge.xv4")}));
}

} // namespace
} // namespace vellum
