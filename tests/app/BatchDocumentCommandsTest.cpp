/*
 * Runs the batch tool's frame and document commands in process against a saved two-sheet document,
 * then checks their output, exit codes and the files they leave. Before building the frame, the
 * fixture points the configuration and data homes into a temporary folder. It records message
 * boxes instead of showing them and saves the test document there. Run builds a new tool for each
 * call, so commands share only the environment and the files on disk. Success is exit code 0 with
 * output on the out stream; each refusal checked here is exit code 1 with exactly one line on the
 * error stream. One test instead starts the built tool as a child process to see what it does to
 * the user's settings file.
 */
#include "app/BatchDocumentCommands.h"

#include "app/BatchTool.h"
#include "app/StartupRegistrations.h"
#include "appframe/AppFrame.h"
#include "appframe/StartupMacros.h"
#include "base/Stream.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "objects/LORect.h"
#include "paper/ImagePaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/Papers.h"
#include "platform/RegistryStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vellum {
namespace {

// Exit code and the text of both streams from one in-process tool run.
struct TRun {
    int Code;
    QString Out, Err;
};

// A portrait sheet of 2100 x 2970 in 0.1 mm units, with columns x rows cards of 910 x 550. For
// example, 2 x 5 gives the ten front cards info lists, and 1 x 2 gives the back's two.
std::unique_ptr<TMatrixPaperInfo> TestPaper(const QString& name, int columns, int rows) {
    auto paper = std::make_unique<TMatrixPaperInfo>();
    paper->SetPortraitSize(2100, 2970);
    paper->FaceWidth = 910;
    paper->FaceHeight = 550;
    paper->FaceCountX = columns;
    paper->FaceCountY = rows;
    paper->SetPaperName(name);
    paper->SetGroupName(QStringLiteral("名刺"));
    return paper;
}

// A frame over fresh user folders and a saved document: the front designed
// card by card with a filled rectangle on card 2, the back turned to
// landscape with one design for both its cards.
class BatchDocumentTest : public ::testing::Test {
protected:
    // Done once for the suite, before any fixture saves or loads a document.
    static void SetUpTestSuite() { RegisterStartupClasses(); }

    void SetUp() override {
        ASSERT_TRUE(Home.isValid());
        // Both variables are set before the frame is made, so its settings and user data resolve
        // under Home; the child processes in the settings test inherit them too.
        qputenv("XDG_CONFIG_HOME", Path(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", Path(QStringLiteral("data")).toUtf8());
        // InstallShippedCatalogue writes the shipped catalogue beside this path, under
        // install/share, where the papers test expects it to be found.
        Frame = std::make_unique<TAppFrame>(nullptr, Path(QStringLiteral("install/bin/vellum4")));
        LoadStartupMacros(*Frame);
        // Every box is recorded in Boxes and answered with its default button, so no command waits
        // on a dialog.
        Frame->OnMessageBox = [this](const QString& text, TMsgDlgButtons, TMsgDlgBtn def, TMsgDlgBtn) {
            Boxes << text;
            return ModalResultOf(def);
        };

        TLabelData document;
        document.SetPaper(TestPaper(QStringLiteral("テスト用紙"), 2, 5).get());
        // The front is designed card by card, so card 2 can differ from cards 1 and 10 in info's
        // listing.
        document.SetSeparatelyDesign(true);
        TOwnedDOList card;
        TLORect& rect = card.Give(std::make_unique<TLORect>());
        // Filled, in 0.1 mm units, centred on (300, 200); export samples pixels inside and outside
        // this area.
        rect.SetRect({100, 100, 500, 300});
        rect.SetFillInside(true);
        // A second, default rectangle, so card 2 lists two TLORect objects.
        card.Give(std::make_unique<TLORect>());
        // Index 1 is the card info prints as カード 2.
        document.SaveCard(1, card);
        // Sheet 1 is the back; the paper and design settings that follow apply to it only.
        document.SwitchSheet(1);
        const auto turned = TestPaper(QStringLiteral("横の用紙"), 1, 2);
        // Landscape swaps the size, so info shows 2970 x 2100 and 向き: 横 for the back.
        turned->SetLandscape(true);
        document.SetPaper(turned.get());
        // With one design for both cards, the back lists a single カード 1 line, so that line appears
        // twice in the whole listing.
        document.SetSeparatelyDesign(false);
        document.SwitchSheet(0);
        Document = Path(QStringLiteral("card.lbl"));
        document.Save(Document);
    }

    // Every file a test makes lives under Home and goes away with the fixture.
    QString Path(const QString& rel) const { return Home.path() + u'/' + rel; }

    // Static, so calls share no fixture members; each gets a fresh tool with the frame and
    // document commands added and writes into strings.
    static TRun Run(const QStringList& args) {
        TBatchTool tool;
        AddFrameCommands(tool);
        AddDocumentCommands(tool);
        QString out, err;
        QTextStream o(&out), e(&err);
        const int code = tool.Run(args, o, e);
        return {code, out, err};
    }

    // The shipped catalogue the program home is seeded from.
    QString InstallShippedCatalogue() {
        // The same layout as the frame's install/bin/vellum4, with share in place of bin.
        const QString shipped = Path(QStringLiteral("install/share/vellum4/vellum4.ppr"));
        QDir().mkpath(QFileInfo(shipped).absolutePath());
        TPapers papers;
        papers.Open(shipped, false);
        // Two papers, so papers reports (2 件); each is 2100 x 2970, and 2 x 5 shows as 10面.
        papers.Store(*TestPaper(QStringLiteral("A4 10面"), 2, 5));
        papers.Store(*TestPaper(QStringLiteral("A4 1面"), 1, 1));
        papers.Close();
        return shipped;
    }

    QTemporaryDir Home;
    std::unique_ptr<TAppFrame> Frame;
    QString Document;
    QStringList Boxes;
};

TEST_F(BatchDocumentTest, InfoListsSheetsPapersAndCards) {
    const TRun r = Run({QStringLiteral("info"), Document});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    const QStringList lines = r.Out.split(u'\n');
    const QStringList expected{
        QStringLiteral("シート数: 2"),
        QStringLiteral("シート 1: 表面"),
        QStringLiteral("  用紙: テスト用紙"),
        QStringLiteral("  用紙サイズ: 2100 x 2970 (0.1mm)"),
        QStringLiteral("  面数: 10"),
        QStringLiteral("  向き: 縦"),
        QStringLiteral("  個別デザイン: はい"),
        QStringLiteral("  カード 1: オブジェクト 0"),
        QStringLiteral("  カード 2: オブジェクト 2 (TLORect, TLORect)"),
        QStringLiteral("  カード 10: オブジェクト 0"),
        QStringLiteral("シート 2: 裏面"),
        QStringLiteral("  用紙: 横の用紙"),
        QStringLiteral("  用紙サイズ: 2970 x 2100 (0.1mm)"),
        QStringLiteral("  向き: 横"),
        QStringLiteral("  個別デザイン: いいえ"),
    };
    // Each expected line only has to appear somewhere; the order and the cards between 2 and 10 go
    // unchecked.
    for (const QString& line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << r.Out.toStdString();
    // The front paper has 2 x 5 = 10 cards, so no card 11 may be listed.
    EXPECT_FALSE(lines.contains(QStringLiteral("  カード 11: オブジェクト 0")));
    // The back's one design.
    EXPECT_EQ(lines.count(QStringLiteral("  カード 1: オブジェクト 0")), 2) << r.Out.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("  カード 2: オブジェクト 2 (TLORect, TLORect)")), 1);
    // Card 2 must show its stored objects, not an empty list.
    EXPECT_FALSE(lines.contains(QStringLiteral("  カード 2: オブジェクト 0")));
    EXPECT_TRUE(r.Err.isEmpty());
}

TEST_F(BatchDocumentTest, DumpShowsTheTreeAndReadableComponentStreams) {
    // Compressed cards are shown unpacked; an image paper's design is an
    // object list.
    {
        TLabelData document;
        document.Load(Document);
        // Card 2 is stored compressed, and dump must show it as 圧縮 with its unpacked size.
        document.CompressCard(1);
        TImagePaperInfo image;
        image.SetPaperName(QStringLiteral("テスト用紙"));
        TOwnedDOList design;
        design.Give(std::make_unique<TLORect>());
        // The image paper's design holds one more rectangle. With card 2's two, dump shows TLORect
        // three times.
        image.SetDesign(0, std::move(design));
        document.SetImagePaperInfo(&image);
        document.Save(Document);
    }
    const TRun r = Run({QStringLiteral("dump"), Document});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith(QStringLiteral("ストレージ構成:\n\\ (ルート, ")));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("(ストレージ, "))) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("(ストリーム, "))) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("(圧縮, 展開後 "))) << r.Out.toStdString();
    // The card's objects and the design's, with their properties.
    EXPECT_EQ(r.Out.count(QStringLiteral("TLORect")), 3) << r.Out.toStdString();
    EXPECT_TRUE(
        r.Out.contains(QStringLiteral("PaperImages\\$00000001 ==\nオブジェクト数 1\nobject <>: TLORect")))
        << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("FillInside"))) << r.Out.toStdString();
    EXPECT_FALSE(r.Out.contains(QStringLiteral("!! "))) << r.Out.toStdString();
}

TEST_F(BatchDocumentTest, ExportWritesTheCardAsBitmapOrJpeg) {
    // Without --dpi, every format is 344 x 208, which matches 910 x 96 / 254 ≈ 343.9 and 550 x 96
    // / 254 ≈ 207.9. With --dpi 600 the same sums give about 2149.6 x 1299.2, listed as 2150 x
    // 1300.
    const struct {
        const char* Name;
        int Dpi; // 0: no --dpi
        QSize Size;
    } cases[] = {{"card.bmp", 0, {344, 208}},
                 {"card.JPG", 0, {344, 208}},
                 {"card.png", 0, {344, 208}},
                 {"print.png", 300, {1075, 650}}, // 910 x 550 units of 0.1 mm at 300 dpi
                 {"print.jpg", 600, {2150, 1300}}};
    for (const auto& c : cases) {
        const QString out = Path(QString::fromLatin1(c.Name));
        QStringList args{QStringLiteral("export"),
                         Document,
                         QStringLiteral("--sheet"),
                         QStringLiteral("1"),
                         QStringLiteral("--card"),
                         QStringLiteral("2"),
                         out};
        // Dpi 0 in the table means leave the option out; --dpi 0 itself is refused as 範囲外.
        if (c.Dpi) args << QStringLiteral("--dpi") << QString::number(c.Dpi);
        const TRun r = Run(args);
        ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
        QImage image;
        ASSERT_TRUE(image.load(out)) << c.Name;
        EXPECT_EQ(image.size(), c.Size) << c.Name;
        // The filled rectangle (black by default) around (300, 200) units.
        const auto at = [&](int x, int y) {
            return image.pixel(x * c.Size.width() / 344, y * c.Size.height() / 208);
        };
        // The loose thresholds leave room for JPEG's lossy colours.
        EXPECT_LT(qGray(at(113, 76)), 60) << c.Name;
        EXPECT_GT(qGray(at(300, 180)), 200) << c.Name;
        // Only PNG output is checked for stored resolution: dots per metre is dpi / 0.0254, so 300
        // dpi gives 11811.
        if (c.Dpi && QString::fromLatin1(c.Name).endsWith(QStringLiteral(".png"))) {
            EXPECT_EQ(image.dotsPerMeterX(), int(std::lround(c.Dpi / 0.0254))) << c.Name;
        }
    }
}

TEST_F(BatchDocumentTest, BadInputIsOneLineAndExitCodeOne) {
    const QString corrupt = Path(QStringLiteral("corrupt.lbl"));
    {
        QFile f(corrupt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Eight given bytes and 600 filler bytes: the file exists, so it must fail as を読み込めません
        // rather than が見つかりません.
        QByteArray bytes = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\x7F');
        f.write(bytes);
    }
    const QString missing = Path(QStringLiteral("none.lbl"));
    const QString out = Path(QStringLiteral("out.bmp"));
    // The cards cover missing arguments, non-numbers and out-of-range values. Card 0 and 11 are
    // outside ten, sheet 3 is outside two, and dpi 0 and 1201 are out of range.
    const struct {
        QStringList Args;
        const char* Expect; // in the message
    } cases[] = {
        {{"info", missing}, "が見つかりません"},
        {{"dump", missing}, "が見つかりません"},
        {{"export", missing, out}, "が見つかりません"},
        {{"info", corrupt}, "を読み込めません"},
        {{"dump", corrupt}, "を読み込めません"},
        {{"export", corrupt, out}, "を読み込めません"},
        {{"info"}, "使い方"},
        {{"dump", Document, "x"}, "使い方"},
        {{"papers", "x"}, "使い方"},
        {{"export", Document}, "使い方"},
        {{"export", Document, "--sheet", "x", out}, "番号ではありません"},
        {{"export", Document, "--card", "0", out}, "範囲外"},
        {{"export", Document, "--card", "11", out}, "範囲外"},
        {{"export", Document, "--sheet", "3", out}, "範囲外"},
        {{"export", Document, out, "--card"}, "番号がありません"},
        {{"export", Document, "--scale", "2", out}, "不明なオプション"},
        {{"export", Document, Path("out.gif")}, "拡張子"},
        {{"export", Document, "--dpi", "0", out}, "範囲外"},
        {{"export", Document, "--dpi", "1201", out}, "範囲外"},
        {{"export", Document, Path("none/out.bmp")}, "保存できません"},
    };
    // Every failure must be exit code 1 and exactly one newline-terminated line on stderr
    // containing the expected fragment.
    for (const auto& c : cases) {
        const TRun r = Run(c.Args);
        const std::string args = c.Args.join(u' ').toStdString();
        EXPECT_EQ(r.Code, 1) << args;
        EXPECT_EQ(r.Err.count(u'\n'), 1) << args << ": " << r.Err.toStdString();
        EXPECT_TRUE(r.Err.endsWith(u'\n')) << args;
        EXPECT_TRUE(r.Err.contains(QString::fromUtf8(c.Expect))) << args << ": " << r.Err.toStdString();
    }
    // No case, the unwritable none/out.bmp included, leaves out.bmp behind.
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(BatchDocumentTest, PapersListsTheCatalogueSeededFromTheShippedData) {
    // No catalogue anywhere: the start-up message.
    TRun r = Run({QStringLiteral("papers")});
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("アプリケーションに必要なファイル"))) << r.Err.toStdString();

    const QString shipped = InstallShippedCatalogue();
    // The shipped bytes are kept so the test can show below that listing leaves the shipped file
    // as it was; an unopenable file yields an empty array.
    const QByteArray before = [&] {
        QFile f(shipped);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // With the shipped file in place, papers must now succeed.
    r = Run({QStringLiteral("papers")});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("(2 件)"))) << r.Out.toStdString();
    // Each row is a tab, then the name, group, card count and portrait size.
    EXPECT_TRUE(r.Out.contains(QStringLiteral("\tA4 10面\t名刺\t10面\t2100 x 2970\n")))
        << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("\tA4 1面\t名刺\t1面\t2100 x 2970\n"))) << r.Out.toStdString();
    // The user's copy is the one read, and neither file is written.
    EXPECT_TRUE(QFile::exists(Frame->Expand(QStringLiteral("$(PaperInfo)"))));
    QFile f(shipped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(BatchDocumentTest, NewAndConvertMakeDocumentsAsTheProgramDoes) {
    InstallShippedCatalogue();
    const QString made = Path(QStringLiteral("new.xv4"));
    TRun r = Run({QStringLiteral("new"), made});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    {
        TLabelData d;
        d.Load(made);
        EXPECT_EQ(d.Paper()->PaperName(), QStringLiteral("A4 10面"));
        EXPECT_FALSE(d.Paper()->Landscape());
        // Sheet 1 is the back, laid out from the front's offsets.
        d.SwitchSheet(1);
        // The back is the front seen from behind: 2100 - 2 x 910.
        EXPECT_EQ(dynamic_cast<const TMatrixPaperInfo&>(*d.Paper()).LeftOffset, 280);
    }
    r = Run({QStringLiteral("new"), QStringLiteral("--paper"), QStringLiteral("A4 1面"),
             QStringLiteral("--landscape"), made});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    {
        TLabelData d;
        d.Load(made);
        EXPECT_EQ(d.Paper()->PaperName(), QStringLiteral("A4 1面"));
        EXPECT_TRUE(d.Paper()->Landscape());
    }
    r = Run({QStringLiteral("new"), QStringLiteral("--paper"), QStringLiteral("ない"), made});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err.count(u'\n'), 1);

    // Any document converts, here one under another extension.
    const QString converted = Path(QStringLiteral("converted.xv4"));
    r = Run({QStringLiteral("convert"), Document, converted});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    {
        TLabelData d;
        d.Load(converted);
        TOwnedDOList objects;
        // Index 1 is card 2, the one saved with two rectangles.
        d.LoadCard(1, objects);
        EXPECT_EQ(objects.Count(), 2);
    }
    const QString corrupt = Path(QStringLiteral("corrupt.xv4"));
    QFile f(corrupt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a document");
    f.close();
    r = Run({QStringLiteral("convert"), corrupt, Path(QStringLiteral("x.xv4"))});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err.count(u'\n'), 1) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.startsWith(corrupt + QStringLiteral(" を読み込めません"))) << r.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.xv4"))));
}

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray ReadBytes(const QString& fileName) {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT here returns only from this helper, not from the calling test.
void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    QFile f(fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Flipped bytes inside one compressed card, elsewhere and cut-off files:
// convert fails rather than write a damaged copy and leaves OUT alone; info
// and export succeed or say in one Japanese line which file they cannot read.
TEST_F(BatchDocumentTest, DamagedDocumentsNeverConvertAndAlwaysSayWhichFile) {
    const QString good = Path(QStringLiteral("three.xv4"));
    QByteArray card2;
    {
        TLabelData document;
        document.SetPaper(TestPaper(QStringLiteral("テスト用紙"), 2, 5).get());
        document.SetSeparatelyDesign(true);
        // Three cards with differing rectangles, the middle one unfilled, so each card's stored
        // bytes differ.
        for (int i = 0; i < 3; ++i) {
            TOwnedDOList card;
            TLORect& rect = card.Give(std::make_unique<TLORect>());
            rect.SetRect({100 + 40 * i, 100, 500, 300 + 20 * i});
            rect.SetFillInside(i != 1);
            document.SaveCard(i, card);
        }
        document.Save(good);
        // Card index 1's stream as stored, read back so its bytes can be found in the file image.
        card2 = document.CardStream(1, false, false)->ReadAll();
    }
    const QByteArray image = ReadBytes(good);
    // The card's stored bytes as they lie in the file (as far as they run on unbroken).
    const qsizetype start = image.indexOf(card2.left(64));
    ASSERT_GE(start, 0);
    qsizetype length = 0;
    while (length < card2.size() && image[start + length] == card2[length]) ++length;
    ASSERT_GE(length, 40);

    struct TCase {
        QByteArray Bytes;
        std::string What;
    };
    std::vector<TCase> cases;
    // One case for each matching card byte, inverted with ^ 0xFF, named "card byte k" so refusals
    // inside the card can be counted.
    for (qsizetype k = 0; k < length; ++k) {
        QByteArray b = image;
        b[start + k] = char(b[start + k] ^ 0xFF);
        cases.push_back({b, "card byte " + std::to_string(k)});
    }
    // A fixed seed gives the same 200 changes every run; 1 + random() % 255 is 1..255, so the
    // chosen byte always changes.
    std::mt19937 random(18);
    for (int n = 0; n < 200; ++n) {
        const auto at = qsizetype(random() % uint32_t(image.size()));
        QByteArray b = image;
        b[at] = char(b[at] ^ (1 + random() % 255));
        cases.push_back({b, "byte " + std::to_string(at)});
    }
    // Truncations in steps of a fortieth of the file, starting with the empty file.
    for (qsizetype cut = 0; cut < image.size(); cut += image.size() / 40)
        cases.push_back({image.left(cut), "cut at " + std::to_string(cut)});

    const QString bad = Path(QStringLiteral("bad.xv4"));
    const QString out = Path(QStringLiteral("out.xv4"));
    const QString bitmap = Path(QStringLiteral("out.bmp"));
    // OUT is refilled with this text before each case, so an untouched OUT reads back equal to it.
    const QByteArray old("the previous output");
    // Hiragana, katakana and the common CJK ideographs: a message with none of them fails the
    // check.
    const QRegularExpression japanese(QStringLiteral("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}]"));
    int refusedInsideCard = 0;
    for (const TCase& c : cases) {
        WriteBytes(bad, c.Bytes);
        WriteBytes(out, old);
        // A failing command must print one line that names the damaged file and holds Japanese
        // text.
        const auto oneLineNamingTheFile = [&](const TRun& r, const char* command) {
            EXPECT_EQ(r.Err.count(u'\n'), 1) << command << ", " << c.What << ": " << r.Err.toStdString();
            EXPECT_TRUE(r.Err.contains(bad)) << command << ", " << c.What << ": " << r.Err.toStdString();
            EXPECT_TRUE(r.Err.contains(japanese)) << command << ", " << c.What << ": " << r.Err.toStdString();
        };
        const TRun converted = Run({QStringLiteral("convert"), bad, out});
        // A convert that succeeds must have written a readable document, so info on the copy exits
        // 0.
        if (converted.Code == 0) {
            const TRun info = Run({QStringLiteral("info"), out});
            EXPECT_EQ(info.Code, 0) << c.What << ": " << info.Err.toStdString();
        } else {
            EXPECT_EQ(converted.Code, 1) << c.What;
            oneLineNamingTheFile(converted, "convert");
            EXPECT_EQ(ReadBytes(out), old) << c.What;
            // Only flips inside the card's bytes are counted.
            if (c.What.starts_with("card")) ++refusedInsideCard;
        }
        // Info and export may succeed where convert refuses; only their failures are checked for
        // form.
        for (const QStringList& args : {QStringList{QStringLiteral("info"), bad},
                                        QStringList{QStringLiteral("export"), bad, QStringLiteral("--card"),
                                                    QStringLiteral("2"), bitmap}}) {
            const TRun r = Run(args);
            if (r.Code != 0) oneLineNamingTheFile(r, args[0].toLatin1().constData());
        }
    }
    // Most flips inside the deflate data are caught by zlib's checks.
    EXPECT_GT(refusedInsideCard, length / 2);
}

// The tool itself, run as a user's script would: the user's settings file
// stays as it was unless --settings asks for the recent lists.
TEST_F(BatchDocumentTest, TwentyRunsLeaveTheSettingsFileAlone) {
    InstallShippedCatalogue();
    ASSERT_EQ(Run({QStringLiteral("papers")}).Code, 0); // seeds the program home
    // The registry is made writable so the default paper can be stored, giving the settings file
    // content to compare.
    Frame->Registry().SetReadOnly(false);
    Frame->WriteString(QStringLiteral("DefaultPaperName"), QStringLiteral("A4 1面"));
    // The child processes inherit the environment set in SetUp, so they see this same file.
    const QString settings = TRegistryStore::DefaultFileName();
    const QByteArray before = ReadBytes(settings);
    ASSERT_FALSE(before.isEmpty());
    const QStringList folderBefore = QDir(QFileInfo(settings).absolutePath()).entryList(QDir::Files);
    // Bytes, folder listing and modification time are all compared, so a same-bytes rewrite or a
    // file left beside it would also fail.
    const QDateTime stamp = QFileInfo(settings).lastModified();

    // Runs the built tool as a child process; a run still going after 60 s fails the expectation.
    const auto tool = [](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(VELLUM_BATCH_TOOL), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    const QString made = Path(QStringLiteral("made.xv4"));
    int runs = 0;
    // Four rounds of five commands, one failing on a missing input each round, make the twenty
    // runs.
    for (int i = 0; i < 4; ++i) {
        const QString copy = Path(QStringLiteral("copy%1.xv4").arg(i));
        EXPECT_EQ(tool({QStringLiteral("new"), made}), 0);
        EXPECT_EQ(tool({QStringLiteral("convert"), made, copy}), 0);
        EXPECT_EQ(tool({QStringLiteral("info"), copy}), 0);
        EXPECT_EQ(tool({QStringLiteral("export"), Document, QStringLiteral("--card"), QStringLiteral("2"),
                        Path(QStringLiteral("card.bmp"))}),
                  0);
        EXPECT_EQ(tool({QStringLiteral("convert"), Path(QStringLiteral("none.xv4")), copy}), 1);
        runs += 5;
    }
    EXPECT_EQ(runs, 20);
    EXPECT_EQ(ReadBytes(settings), before);
    EXPECT_EQ(QFileInfo(settings).lastModified(), stamp);
    EXPECT_EQ(QDir(QFileInfo(settings).absolutePath()).entryList(QDir::Files), folderBefore);

    // Asked for, the recent list takes the document by its absolute name.
    EXPECT_EQ(tool({QStringLiteral("--settings"), QStringLiteral("convert"), made,
                    Path(QStringLiteral("kept.xv4"))}),
              0);
    // With --settings, convert may write the recent list, so the file changes.
    EXPECT_NE(ReadBytes(settings), before);
    TRegistryStore reread(settings);
    const QString key = Frame->Expand(QStringLiteral("$(OpenFileHistory)"));
    EXPECT_EQ(reread.ReadString(key, QStringLiteral("Item0")), Path(QStringLiteral("kept.xv4")));
}

TEST_F(BatchDocumentTest, HelpListsEveryCommand) {
    const TRun r = Run({QStringLiteral("--help")});
    EXPECT_EQ(r.Code, 0);
    // Each command's synopsis must appear verbatim in the help text.
    for (const char* synopsis :
         {"new [--paper NAME] [--landscape] OUT", "convert IN OUT", "info FILE", "dump FILE", "papers",
          "export FILE [--sheet N] [--card N] [--dpi N] OUT.bmp|OUT.jpg|OUT.png", "expand TEXT"})
        EXPECT_TRUE(r.Out.contains(QString::fromUtf8(synopsis))) << synopsis;
}

} // namespace
} // namespace vellum
