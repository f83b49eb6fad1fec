/*
 * Checks the catalogue update end to end against a local scripted HTTP server: it fetches the
 * information file, downloads a plain or compressed update, merges it into a test catalogue and
 * reports progress and errors through a recording question object. The fixture builds a fresh test
 * catalogue per test, snapshots its bytes in `Before`, and provides helpers that build an update
 * catalogue stamped with number 9 and serve a matching information file. Failure tests compare the
 * file on disk with `Before` and check the temp directory is empty. One test kills a child process
 * mid-merge and checks that the catalogue still opens.
 */
#include "commands/CatalogueUpdate.h"

#include "../appframe/FrameFixture.h"
#include "../support/TestCatalogue.h"
#include "TestServer.h"
#include "base/Stream.h"
#include "core/CompressedStream.h"
#include "paper/PaperClasses.h"
#include "paper/PaperUpdate.h"
#include "paper/PapersV2.h"
#include "update/UpdaterInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace vellum::test {
namespace {

// An unreadable or missing file yields an empty array, so comparisons with `Before` still work
// after a failed open.
QByteArray ReadAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records what the window would show; cancels the download when asked to.
class TRecordedQuestions : public IUpdateQuestions {
public:
    // Cancelling is tied to the receiving status, so `Abort` happens while body bytes are arriving
    // rather than during connection.
    void DownloadProgress(int64_t received, int64_t total, const QString& status) override {
        Statuses << status;
        LastReceived = received;
        LastTotal = total;
        // `Update` is only set by `RunUpdate`, so a test building its own `TCatalogueUpdate` never
        // aborts.
        if (CancelAfterPacket && status == QStringLiteral("受信中...") && Update) Update->Abort();
    }
    void MergeProgress(int done, int total) override { Merged.push_back({done, total}); }
    bool ConfirmFileUpdate() override { return true; }

    QStringList Statuses;
    int64_t LastReceived = 0, LastTotal = 0;
    std::vector<std::pair<int, int>> Merged;
    bool CancelAfterPacket = false;
    TCatalogueUpdate* Update = nullptr;
};

class CatalogueUpdateTest : public FrameTest {
protected:
    void SetUp() override {
        // Paper classes are registered once per process however many tests run, through the static
        // initialiser.
        static const bool registered = (RegisterPaperClasses(), true);
        (void)registered;
        FrameTest::SetUp();
        QDir().mkpath(Path(QStringLiteral("tmp")));
        // Temporary files go to the test's own tmp directory, which `Temporaries()` lists to prove
        // every run cleans up after itself.
        qputenv("TMPDIR", Path(QStringLiteral("tmp")).toUtf8());
        CatalogueFile = Path(QStringLiteral("papers.ppr"));
        OpenTestCatalogue(Catalogue, CatalogueFile);
        // The catalogue is closed before the snapshot so `Before` holds the complete on-disk
        // bytes, then reopened writable for the update.
        Catalogue.Close();
        Before = ReadAll(CatalogueFile);
        Catalogue.Open(CatalogueFile, false);
        // A timeout of 1 is what the stall case relies on to end with a no-response error.
        FFrame->WriteInteger(QStringLiteral("UpdateTimeout"), 1);
    }
    void TearDown() override {
        Catalogue.Close();
        qunsetenv("TMPDIR");
        FrameTest::TearDown();
    }

    // A catalogue of papers fixed papers with update number 9, as bytes.
    QByteArray UpdateCatalogue(int papers = 1) {
        const QString file = Path(QStringLiteral("update-source.ppr"));
        // Removing any earlier source makes `Open` start an empty catalogue, so it holds exactly
        // `papers` entries.
        QFile::remove(file);
        TPapersV2 update;
        update.Open(file, false);
        for (int i = 0; i < papers; ++i) {
            auto paper = CardSheet(QStringLiteral("MT-%1").arg(i + 1), 1, 1);
            paper->SetReadOnly(true);
            update.Store(*paper);
        }
        TPaperUpdate stamp;
        // The stamp 9 matches `ServeInfo`'s default version, and tests read it back from the
        // merged catalogue.
        stamp.SetPPRNo(9);
        update.WriteUpdateInfo(stamp);
        update.Close();
        return ReadAll(file);
    }
    static QByteArray Compressed(const QByteArray& bytes) {
        TMemoryStream source(bytes), dest;
        CompressTo(source, dest);
        return dest.Data();
    }
    void ServeInfo(const QByteArray& fileName, int version = 9) {
        // The body is the marker line, then version and quoted date, then the file name; the name
        // is resolved against the info file's directory, so "cat0009.ppz" becomes
        // /ppr/cat0009.ppz.
        Server.Serve(QStringLiteral("/ppr/vellum4.vup"),
                     {200, "QUILLWORK VERSION UP FILE\r\n" + QByteArray::number(version) +
                               ",\"2026/12/01 09:00:00\"\r\n" + fileName + "\r\n"});
        FFrame->WriteString(QStringLiteral("PPRUpdaterURL"), Server.Url(QStringLiteral("/ppr/vellum4.vup")));
    }
    // Runs the internet path as the window does; true when merged.
    bool RunUpdate(TRecordedQuestions& questions) {
        TCatalogueUpdate update(Catalogue, questions);
        questions.Update = &update;
        update.Download().UpdaterURL = UpdaterUrlSetting(*FFrame);
        ApplyDownloadSettings(*FFrame, update.Download().Download());
        // `DownloadAndMerge` only runs when `FetchInfo` succeeded; a failure there already returns
        // false.
        return update.FetchInfo() && update.DownloadAndMerge();
    }
    QStringList Temporaries() const { return QDir(Path(QStringLiteral("tmp"))).entryList(QDir::Files); }
    bool HasPaper(const QString& name) const { return Catalogue.IndexOfName(name) >= 0; }

    TTestServer Server;
    TPapersV2 Catalogue;
    QString CatalogueFile;
    QByteArray Before;
};

TEST_F(CatalogueUpdateTest, MergesAPlainOrCompressedUpdate) {
    // The three names cover a plain file, a compressed one chosen by its .ppz suffix, and an
    // upper-case name that must still be treated as plain.
    for (const char* name : {"cat0009.ppr", "cat0009.ppz", "CAT0009.PPR"}) {
        SCOPED_TRACE(name);
        const QByteArray update = UpdateCatalogue();
        const bool compressed = QByteArray(name).endsWith(".ppz");
        Server.Serve(QStringLiteral("/ppr/") + QString::fromLatin1(name),
                     {200, compressed ? Compressed(update) : update});
        ServeInfo(name);
        TRecordedQuestions questions;
        ASSERT_TRUE(RunUpdate(questions));
        EXPECT_TRUE(Shown.empty());
        EXPECT_TRUE(HasPaper(QStringLiteral("MT-1")));
        // The catalogue's own paper must survive, so the update adds to it rather than replacing
        // it.
        EXPECT_TRUE(HasPaper(QStringLiteral("名刺10面")));
        EXPECT_EQ(Catalogue.UpdateInfo().PPRNo(), 9);
        EXPECT_EQ(questions.Statuses.front(), QStringLiteral("接続開始"));
        EXPECT_EQ(questions.Statuses.back(), QStringLiteral("受信終了"));
        EXPECT_EQ(questions.LastReceived, questions.LastTotal);
        ASSERT_FALSE(questions.Merged.empty());
        // One paper in the update gives a final merge progress of 1 of 1.
        EXPECT_EQ(questions.Merged.back(), std::make_pair(1, 1));
        EXPECT_TRUE(Temporaries().isEmpty()) << Temporaries().join(u' ').toStdString();
        Catalogue.Close();
        EXPECT_NE(ReadAll(CatalogueFile), Before);
        QFile::remove(CatalogueFile);
        // Deleting and reopening the test catalogue gives the next name a fresh starting point.
        OpenTestCatalogue(Catalogue, CatalogueFile);
    }
}

TEST_F(CatalogueUpdateTest, AnInformationFileWithoutNumberOrDateOffersNothing) {
    // Version 0 means no update is offered, so only the information file is requested.
    ServeInfo("cat0000.ppz", 0);
    TRecordedQuestions questions;
    TCatalogueUpdate update(Catalogue, questions);
    update.Download().UpdaterURL = UpdaterUrlSetting(*FFrame);
    ASSERT_TRUE(update.FetchInfo());
    EXPECT_FALSE(update.UpdateOffered());
    EXPECT_EQ(Server.Requests.size(), 1u);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(CatalogueUpdateTest, EveryFailureLeavesTheCatalogueAsItWasAndSaysWhy) {
    const QByteArray good = UpdateCatalogue();
    const struct {
        const char* what;
        bool infoMissing;
        TRoute update;
        bool cancel;
        const char* reason; // empty for a cancel, which is not told
    } cases[] = {
        {"info 404", true, {}, false, "サーバーがエラー 404 を返しました"},
        {"update 500", false, {500, "oops"}, false, "サーバーがエラー 500 を返しました"},
        {"cut short", false, {200, Compressed(good), TRoute::CutShort}, false, "途中"},
        {"garbage container",
         false,
         {200, "garbage, not a container"},
         false,
         "圧縮された用紙情報ファイルではありません"},
        {"garbage catalogue", false, {200, Compressed("garbage, not a catalogue")}, false, "読み込めません"},
        {"damaged container", false, {200, Compressed(good).left(60)}, false, "展開できません"},
        {"stall", false, {200, Compressed(good), TRoute::Stall}, false, "応答がありません"},
        {"cancel mid-body", false, {200, Compressed(good), TRoute::Slow}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shown.clear();
        ServeInfo("cat0009.ppz");
        // Serving 404 on the information path overrides the route `ServeInfo` just set.
        if (c.infoMissing) Server.Serve(QStringLiteral("/ppr/vellum4.vup"), {404, "not here"});
        Server.Serve(QStringLiteral("/ppr/cat0009.ppz"), c.update);
        TRecordedQuestions questions;
        questions.CancelAfterPacket = c.cancel;
        EXPECT_FALSE(RunUpdate(questions));
        if (*c.reason) {
            ASSERT_EQ(Shown.size(), 1u);
            EXPECT_TRUE(Shown[0].Text.contains(QString::fromUtf8(c.reason))) << Shown[0].Text.toStdString();
            EXPECT_TRUE(Shown[0].Text.contains(QStringLiteral("127.0.0.1"))) << Shown[0].Text.toStdString();
        } else {
            EXPECT_TRUE(Shown.empty());
        }
        EXPECT_FALSE(HasPaper(QStringLiteral("MT-1")));
        EXPECT_TRUE(Temporaries().isEmpty()) << Temporaries().join(u' ').toStdString();
        Catalogue.Close();
        // Whatever failed, the file bytes on disk must equal the snapshot taken in `SetUp`.
        EXPECT_EQ(ReadAll(CatalogueFile), Before);
        Catalogue.Open(CatalogueFile, false);
    }
}

TEST_F(CatalogueUpdateTest, FollowsAtMostFiveRedirects) {
    const QByteArray good = UpdateCatalogue();
    // /r0 → /r1 → … → /r6: from /r1 five redirects reach the update, from /r0 six.
    for (int i = 0; i < 6; ++i)
        Server.Serve(QStringLiteral("/r%1/cat0009.ppr").arg(i),
                     {302, "", TRoute::Whole, QStringLiteral("/r%1/cat0009.ppr").arg(i + 1).toLatin1()});
    // The six routes chain /r0 to /r6; only /r6 answers with the update.
    Server.Serve(QStringLiteral("/r6/cat0009.ppr"), {200, good});
    for (const int first : {1, 0}) {
        SCOPED_TRACE(first);
        Shown.clear();
        // "../r1/cat0009.ppr" is joined to /ppr/ and so requests /r1/cat0009.ppr.
        ServeInfo(QByteArray("../r") + QByteArray::number(first) + "/cat0009.ppr");
        TRecordedQuestions questions;
        EXPECT_EQ(RunUpdate(questions), first == 1);
        if (first == 0) {
            ASSERT_EQ(Shown.size(), 1u);
            EXPECT_TRUE(Shown[0].Text.contains(QStringLiteral("転送が多すぎます")))
                << Shown[0].Text.toStdString();
            // With six redirects the chain stops before /r6 is ever requested.
            EXPECT_FALSE(Server.Requests.back().startsWith("GET /r6/"));
        }
    }
}

TEST_F(CatalogueUpdateTest, GoesThroughTheProxyWithItsAccount) {
    const QByteArray good = UpdateCatalogue();
    Server.Serve(QStringLiteral("/ppr/cat0009.ppz"), {200, Compressed(good)});
    // The origin named in the settings does not exist: only the proxy answers.
    Server.Serve(QStringLiteral("/ppr/vellum4.vup"),
                 {200, "QUILLWORK VERSION UP FILE\r\n9,\"2026/12/01 09:00:00\"\r\ncat0009.ppz\r\n"});
    FFrame->WriteString(QStringLiteral("PPRUpdaterURL"),
                        QStringLiteral("http://update.invalid/ppr/vellum4.vup"));
    // The proxy expects Basic credentials of account:password; the colon inside the password is
    // kept as is.
    Server.RequireProxyAuthorization("Basic " + QByteArray("kato:pa:ss").toBase64());
    FFrame->WriteBool(QStringLiteral("ProxyUse"), false);
    FFrame->WriteString(QStringLiteral("ProxyAddress"), QStringLiteral("127.0.0.1"));
    FFrame->WriteString(QStringLiteral("ProxyPort"), QString::number(Server.Port()));
    FFrame->WriteBool(QStringLiteral("ProxyUseAccount"), true);
    FFrame->WriteString(QStringLiteral("ProxyAccount"), QStringLiteral("kato"));
    FFrame->WriteString(QStringLiteral("ProxyPassword"), ScrambleText(QStringLiteral("pa:ss")));
    // The setting is stored in scrambled form, and the updater must unscramble it before sending.
    EXPECT_EQ(FFrame->ReadString(QStringLiteral("ProxyPassword"), {}), ScrambleText(QStringLiteral("pa:ss")));

    TRecordedQuestions questions;
    EXPECT_TRUE(RunUpdate(questions));
    EXPECT_TRUE(Shown.empty());
    ASSERT_EQ(Server.Requests.size(), 2u);
    // The second request is the download, sent through the proxy with the full origin address in
    // its request line.
    EXPECT_TRUE(Server.Requests[1].startsWith("GET http://update.invalid/ppr/cat0009.ppz "));

    // A wrong password is refused by the proxy and said so.
    FFrame->WriteString(QStringLiteral("ProxyPassword"), ScrambleText(QStringLiteral("wrong")));
    Catalogue.Close();
    QFile::remove(CatalogueFile);
    // A fresh catalogue ensures a merge from the first run cannot hide the failure of the second.
    OpenTestCatalogue(Catalogue, CatalogueFile);
    Shown.clear();
    EXPECT_FALSE(RunUpdate(questions));
    // The proxy answers 407 to the wrong credentials; one message is shown and nothing is merged.
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_FALSE(HasPaper(QStringLiteral("MT-1")));
}

TEST_F(CatalogueUpdateTest, APickedFileIsCheckedBeforeItIsMerged) {
    const QByteArray good = UpdateCatalogue();
    const struct {
        const char* name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        {"plain.ppr", good, true},
        {"packed.ppz", Compressed(good), true},
        {"garbage.ppz", "garbage", false},
        {"broken.ppz", Compressed(good).left(80), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shown.clear();
        const QString file = Path(QString::fromLatin1(c.name));
        WriteFile(file, c.bytes);
        TRecordedQuestions questions;
        TCatalogueUpdate update(Catalogue, questions);
        TPaperUpdate stamp;
        ASSERT_EQ(update.PrepareFile(file, stamp), c.accepted);
        EXPECT_EQ(Shown.size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            // A rejected file's message names the path that was picked.
            EXPECT_TRUE(Shown[0].Text.contains(file));
            EXPECT_TRUE(Temporaries().isEmpty());
            continue;
        }
        // `PrepareFile` fills the stamp from the file before any merge, so the caller can see
        // update number 9.
        EXPECT_EQ(stamp.PPRNo(), 9);
        EXPECT_TRUE(update.MergePreparedFile());
        EXPECT_TRUE(HasPaper(QStringLiteral("MT-1")));
        EXPECT_TRUE(Temporaries().isEmpty());
        Catalogue.Close();
        QFile::remove(CatalogueFile);
        OpenTestCatalogue(Catalogue, CatalogueFile);
    }
}

// Run in a child process by the test below: merges over and over into the
// catalogue named by the environment, saving after each merge.
TEST(CatalogueMergeChild, MergesUntilKilled) {
    const QString file = qEnvironmentVariable("VELLUM_MERGE_CHILD");
    // Without the environment variable this test does nothing, so ordinary runs skip it.
    if (file.isEmpty()) GTEST_SKIP() << "run by KilledMergeLeavesTheCatalogueReadable";
    RegisterPaperClasses();
    const QString source = qEnvironmentVariable("VELLUM_MERGE_SOURCE");
    for (int round = 0;; ++round) {
        TPapersV2 catalogue;
        catalogue.Open(file, false);
        TPapersV2 update;
        update.Open(source, true);
        // "merging" is printed once, in the first round after the first paper, so the parent knows
        // a merge is under way before it kills the child.
        catalogue.MergeFrom(update, false, true, [round](int done, int) {
            if (round == 0 && done == 1) {
                std::fputs("merging\n", stdout);
                std::fflush(stdout);
            }
        });
        // Each round closes and so saves the catalogue, then merges again, keeping the file under
        // constant rewriting until the kill.
        catalogue.Close();
    }
}

TEST_F(CatalogueUpdateTest, AKilledMergeLeavesTheCatalogueReadable) {
    Catalogue.Close();
    const QString source = Path(QStringLiteral("big-update.ppr"));
    // 300 papers make each merge long enough for a kill to land mid-merge.
    WriteFile(source, UpdateCatalogue(300));
    // Different delays after the "merging" signal move the kill to different points of the merge
    // and save.
    for (int delayMs : {0, 7, 40, 150}) {
        SCOPED_TRACE(delayMs);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELLUM_MERGE_CHILD"), CatalogueFile);
        env.insert(QStringLiteral("VELLUM_MERGE_SOURCE"), source);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CatalogueMergeChild.MergesUntilKilled")});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        while (!out.contains("merging") && child.waitForReadyRead(20000))
            out += child.readAllStandardOutput();
        ASSERT_TRUE(out.contains("merging")) << out.toStdString();
        QThread::msleep(delayMs);
        child.kill();
        child.waitForFinished(10000);

        TPapersV2 after;
        // After the kill the catalogue must still open read-only and keep its original paper.
        ASSERT_NO_THROW(after.Open(CatalogueFile, true));
        EXPECT_TRUE(after.IndexOfName(QStringLiteral("名刺10面")) >= 0);
        const int count = after.Count();
        // Either no merge is visible (3 papers) or a whole one is (3 + 300 = 303); any other count
        // means a partly written merge.
        EXPECT_TRUE(count == 3 || count == 303) << count;
        after.Close();
    }
    // The fixture's catalogue is reopened so `TearDown` closes it as in every other test.
    Catalogue.Open(CatalogueFile, false);
}

} // namespace
} // namespace vellum::test
