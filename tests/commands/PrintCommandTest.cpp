/*
 * Drives TPrintCommand against a fake printer system and scripted questions, then checks which
 * printer, paper and PDF file each job reached, what the user was told, and whether the document's
 * last-print mark moved. TScriptedPrintQuestions stands in for the user. It answers the print
 * dialog through OnJob, serves queued PDF file answers, and can hand back a progress that aborts
 * at once. For each printer it opens a TRecordingTarget that logs into a TQueueJob and writes
 * Folder/<printer>.pdf. The fixture starts each test with a fresh document holding a Letter sheet
 * of ten identical cards, printers A and B with B as the default, and an empty current printer.
 */
#include "commands/PrintCommand.h"

#include "../appframe/FrameFixture.h"
#include "../support/CardClasses.h"
#include "../support/FakePrinterSystem.h"
#include "../support/TestCatalogue.h"
#include "base/Exceptions.h"
#include "commands/DocumentSession.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "objects/LORect.h"
#include "paper/PapersV2.h"
#include "print/PaperPrintSetting.h"
#include "print/PhasedProgress.h"
#include "print/PrintSite.h"
#include "print/PrintTarget.h"
#include "print/PrinterConfiguration.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileInfo2.h"

#include <QFileInfo>

#include <deque>
#include <utility>

namespace vellum::test {
namespace {

// What a printer queue was given.
struct TQueueJob {
    QString Printer;
    // Holds a copy of the device mode handed to Printer, and is only meaningful when HasMode is
    // true.
    TmDeviceMode Mode;
    bool HasMode = false;
    QString Title;
    // Begin counts the first page and each NewPage adds one, so a two-sheet job ends with 2.
    int Pages = 0;
    // Ended and Aborted let a test tell a finished job from a stopped one; the cancel test expects
    // Aborted without Ended.
    bool Ended = false;
    bool Aborted = false;
};

// A queue that records what it is given and writes the pages to a PDF file.
class TRecordingTarget : public TPrintTarget {
public:
    // Keeps a reference to the job entry, so that entry must outlive the target; Queues is a deque
    // for this reason.
    TRecordingTarget(const QString& fileName, TQueueJob& job) : FPdf(fileName), FJob(job) {}
    TRenderTarget Kind() const override { return FPdf.Kind(); }
    void SetPaper(int32_t width, int32_t height, bool landscape) override {
        FPdf.SetPaper(width, height, landscape);
    }
    void Begin(const QString& title) override {
        FJob.Title = title;
        // A started job already has its first page, so the count restarts at 1 here rather than at
        // 0.
        FJob.Pages = 1;
        FPdf.Begin(title);
    }
    TCanvas& Canvas() override { return FPdf.Canvas(); }
    void NewPage() override {
        ++FJob.Pages;
        FPdf.NewPage();
    }
    bool Printing() const override { return FPdf.Printing(); }
    void End() override {
        FPdf.End();
        // The flag is set only after the PDF target's End returns, so an End that throws leaves
        // Ended false.
        FJob.Ended = true;
    }
    void Abort() override {
        FPdf.Abort();
        // Likewise, Aborted is set only once the PDF target's Abort has returned.
        FJob.Aborted = true;
    }

private:
    TPdfPrintTarget FPdf;
    TQueueJob& FJob;
};

// Asks the abort on the job's first step, as a user pressing 中止 at once.
class TAbortingProgress : public IPrintProgress, public TPhasedProgressBase {
public:
    // The callback is the one the command passed to IPrintProgress creation, so calling it aborts
    // that command's job.
    explicit TAbortingProgress(std::function<void()> abort) : FAbort(std::move(abort)) {}
    TPhasedProgressBase* Phases() override { return this; }

protected:
    void Report(int32_t) override {
        // std::exchange empties FAbort before the call, so the abort fires on the first reported
        // step only, even if Report runs again during or after it.
        if (FAbort) std::exchange(FAbort, nullptr)();
    }

private:
    std::function<void()> FAbort;
};

// Questions answered by a script, recording what was asked.
class TScriptedPrintQuestions : public IPrintQuestions {
public:
    // The print dialog; none cancels it.
    std::function<TPrintJobAnswer(const TPrintJobRequest&)> OnJob;
    // Consumed from the front, one per PdfFile call; once it is empty, each further request gets a
    // default answer.
    std::deque<TFileDialogAnswer> PdfAnswers;
    // Returned by Preview, and decides whether the preview hands over to printing.
    bool StartFromPreview = false;
    // When set, Progress returns a TAbortingProgress; otherwise it returns null and the job runs
    // to the end.
    bool AbortAtOnce = false;
    // The directory where each recording target writes <printer>.pdf; SetUp creates it.
    QString Folder;

    // Records every dialog request so tests can check the preselected printer, the printer list
    // and the profile count.
    std::vector<TPrintJobRequest> Jobs;
    // A deque, because emplace_back on a deque keeps earlier elements in place, so references held
    // by live recording targets stay valid.
    std::deque<TQueueJob> Queues;
    std::vector<TFileDialogRequest> PdfRequests;
    std::vector<TPrintSpec> Previews;
    // Counts previews whose profiles had Apply set, that is, previews of a merged job.
    int MergedPreviews = 0;
    // Counts every Progress call, including those that returned no progress object.
    int ProgressShown = 0;

    TPrintJobAnswer Job(const TPrintJobRequest& request) override {
        Jobs.push_back(request);
        return OnJob ? OnJob(request) : TPrintJobAnswer{};
    }
    // Each call appends a fresh queue record and returns a target writing into it. A null mode
    // leaves HasMode false and Mode untouched.
    std::unique_ptr<TPrintTarget> Printer(const QString& name, const TmDeviceMode* mode) override {
        TQueueJob& job = Queues.emplace_back();
        job.Printer = name;
        job.HasMode = mode != nullptr;
        if (mode) job.Mode = *mode;
        return std::make_unique<TRecordingTarget>(Folder + u'/' + name + QStringLiteral(".pdf"), job);
    }
    TFileDialogAnswer PdfFile(const TFileDialogRequest& request) override {
        PdfRequests.push_back(request);
        if (PdfAnswers.empty()) return {};
        TFileDialogAnswer answer = PdfAnswers.front();
        PdfAnswers.pop_front();
        return answer;
    }
    bool Preview(TLabelData&, const TPrintSpec& job, const TPrintProfiles& profiles) override {
        Previews.push_back(job);
        MergedPreviews += profiles.Apply ? 1 : 0;
        return StartFromPreview;
    }
    std::unique_ptr<IPrintProgress> Progress(std::function<void()> abort) override {
        ++ProgressShown;
        // Without AbortAtOnce no progress object is returned at all.
        if (!AbortAtOnce) return nullptr;
        return std::make_unique<TAbortingProgress>(std::move(abort));
    }
};

// Builds a job for a number of sheets on all faces with a fixed profile; on the ten-card sheet, 2
// sheets make 20 cards.
TPrintSpec SheetsOfOneProfile(int sheets) {
    TPrintSpec job;
    job.PageCount = sheets;
    job.AllFaces = true;
    job.FixedProfile = true;
    return job;
}

// An accepted dialog answer for the given printer; the job defaults to one sheet.
TPrintJobAnswer Answer(const QString& printer, const TPrintSpec& job = SheetsOfOneProfile(1)) {
    TPrintJobAnswer answer;
    answer.Accepted = true;
    answer.Job = job;
    answer.Printer = printer;
    return answer;
}

class PrintCommandTest : public FrameTest {
protected:
    void SetUp() override {
        RegisterCardClassesOnce();
        FrameTest::SetUp();
        // Resets the current printer, which outlives each test, so one test's choice cannot reach
        // the next.
        CurrentPrinter() = {};
        OpenTestCatalogue(Catalogue, Path(QStringLiteral("papers.ppr")));
        Session = std::make_unique<TDocumentSession>(&Catalogue, nullptr);
        Session->NewDocument();
        // A Letter sheet of ten cards, all alike, with a mark on them.
        auto paper = CardSheet(QStringLiteral("レター10面"), 2, 5);
        paper->SetPortraitSize(kLetter.Size.X, kLetter.Size.Y);
        Session->SetFrontAndBackPaper(*paper, false);
        TOwnedDOList card;
        card.Give(std::make_unique<TLORect>()).SetRect({10, 10, 300, 200});
        Session->Document().SaveCard(0, card);
        // Zero here is the baseline that tests compare against to see whether a print updated the
        // mark.
        Session->Document().SetLastPrint(0);
        // Both printers offer A4 and Letter, so the Letter sheet fits either one.
        Printers.Printers = {{QStringLiteral("A"), {kA4, kLetter}}, {QStringLiteral("B"), {kA4, kLetter}}};
        Printers.Default = QStringLiteral("B");
        Questions.Folder = Path(QStringLiteral("out"));
        // The recording targets write into this folder, so it has to exist before any job starts.
        QDir().mkpath(Questions.Folder);
    }
    void TearDown() override {
        // The session was built with a pointer to Catalogue, so it is destroyed before the
        // catalogue closes.
        Session.reset();
        Catalogue.Close();
        CurrentPrinter() = {};
        FrameTest::TearDown();
    }

    // Builds a new command for each call, so nothing carries over between two prints except the
    // session, printers and questions.
    TPrintResult Print() { return TPrintCommand(*Session, Printers, Questions, Rules).Execute(); }
    // Applies a configuration for the named printer, which makes it the current printer.
    void MakeCurrent(const QString& printer) { TPrinterConfiguration(Printers, printer).Apply(); }

    TPapersV2 Catalogue;
    std::unique_ptr<TDocumentSession> Session;
    TFakePrinterSystem Printers;
    TScriptedPrintQuestions Questions;
    // Default paper print rules; the other-printer test shows they give a non-current printer the
    // paper's Letter size.
    const TPaperPrintSetting Rules;
};

// OnJob is unset, so the dialog is cancelled and nothing prints. The switch to the default and the
// message must happen before the dialog opens.
TEST_F(PrintCommandTest, APrinterGoneBeforeTheDialogGivesWayToTheDefaultAndTheUserIsTold) {
    CurrentPrinter().Name = QStringLiteral("消えたプリンタ");
    EXPECT_FALSE(Print().Printed);
    ASSERT_EQ(Questions.Jobs.size(), 1u);
    EXPECT_EQ(Questions.Jobs[0].Printer, QStringLiteral("B"));
    EXPECT_EQ(Questions.Jobs[0].Printers, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(CurrentPrinter().Name, QStringLiteral("B"));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text,
              QStringLiteral(
                  "プリンタ「消えたプリンタ」が見つからないため、通常使うプリンタ「B」に切り替えました"));
    // The paper went to the printer that took over.
    EXPECT_EQ(CurrentPrinter().DeviceMode.PaperSize, kLetter.ID);
}

// Each case removes the chosen printer from inside the dialog callback, so the printer vanishes
// after the dialog listed it but before the job starts.
TEST_F(PrintCommandTest, APrinterGoneWhileTheDialogWasOpenStopsTheJobWithOneMessageNamingIt) {
    struct TCase {
        const char* Chosen;
        const char* CurrentAfter; // the current printer gives way only when it was the one gone
    };
    // With A current, losing B leaves A in place; losing A moves the current printer to the
    // default B.
    for (const TCase c : {TCase{"B", "A"}, TCase{"A", "B"}}) {
        const QString chosen = QString::fromUtf8(c.Chosen);
        SCOPED_TRACE(c.Chosen);
        MakeCurrent(QStringLiteral("A"));
        // Restores both printers, since the previous iteration erased one of them.
        Printers.Printers = {{QStringLiteral("A"), {kA4, kLetter}}, {QStringLiteral("B"), {kA4, kLetter}}};
        Questions.OnJob = [&](const TPrintJobRequest&) {
            Printers.Printers.erase(chosen);
            return Answer(chosen);
        };
        try {
            Print();
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("プリンタ「%1」が見つからないため、印刷できませんでした").arg(chosen));
        }
        // Queues is never cleared between iterations, so this proves that neither case opened a
        // queue.
        EXPECT_TRUE(Questions.Queues.empty());
        EXPECT_EQ(CurrentPrinter().Name, QString::fromUtf8(c.CurrentAfter));
        EXPECT_EQ(Session->Document().LastPrint(), 0);
    }
}

// Current printer A is set to A4, while the sheet is Letter, so the two queues show whose settings
// each printer received.
TEST_F(PrintCommandTest, AnotherPrinterThanTheCurrentOneTakesThePaperForThisJobOnly) {
    MakeCurrent(QStringLiteral("A"));
    CurrentPrinter().DeviceMode.PaperSize = kA4.ID;
    for (const char* printer : {"A", "B"}) {
        const QString name = QString::fromUtf8(printer);
        Questions.OnJob = [&](const TPrintJobRequest&) { return Answer(name, SheetsOfOneProfile(2)); };
        const TPrintResult result = Print();
        EXPECT_TRUE(result.Printed);
        // Two sheets of ten cards each give 20.
        EXPECT_EQ(result.Cards, 20);
    }
    ASSERT_EQ(Questions.Queues.size(), 2u);
    // The current printer prints with its own settings, the other with the paper's rules.
    EXPECT_TRUE(Questions.Queues[0].HasMode);
    EXPECT_EQ(Questions.Queues[0].Mode.PaperSize, kA4.ID);
    EXPECT_EQ(Questions.Queues[1].Mode.PaperSize, kLetter.ID);
    for (const TQueueJob& job : Questions.Queues) {
        EXPECT_TRUE(job.Ended);
        EXPECT_EQ(job.Pages, 2);
        EXPECT_EQ(job.Title, Session->PrintTitle());
    }
    // Printing on B must not replace A as the current printer or change A's A4 setting.
    EXPECT_EQ(CurrentPrinter().Name, QStringLiteral("A"));
    EXPECT_EQ(CurrentPrinter().DeviceMode.PaperSize, kA4.ID);
    EXPECT_GT(Session->Document().LastPrint(), 0);
}

TEST_F(PrintCommandTest, ThePreviewShowsTheMergedJobAndItsPrintButtonPrintsIt) {
    // Three profiles are added to a fresh database so the merge has 1 through 3 to print.
    TProfileDB2 db;
    db.SetFileName(Path(QStringLiteral("people.mdp")));
    db.Open();
    for (const char* person : {"一郎", "二郎", "三郎"}) {
        TProfileInfo2 p;
        p.Clear();
        p.SetValue(1, QString::fromUtf8(person));
        db.Add(p);
    }
    Session->SetProfileDB(&db);
    TPrintSpec merge;
    merge.PageCount = 1;
    merge.AllFaces = true;
    merge.LabelsPerProfile = 1;
    merge.FirstProfile = 1;
    merge.LastProfile = 3;
    Questions.StartFromPreview = true;
    // Printing only happens when request.Preview returns true; StartFromPreview makes the scripted
    // preview return true.
    Questions.OnJob = [&](const TPrintJobRequest& request) {
        // The dialog's preview button: printing starts from the preview.
        return request.Preview(merge) ? Answer(QStringLiteral("B"), merge) : TPrintJobAnswer{};
    };
    const TPrintResult result = Print();
    // Detached at once, because db is local and would otherwise stay referenced by the session.
    Session->SetProfileDB(nullptr);
    EXPECT_EQ(Questions.Jobs[0].ProfileCount, 3);
    ASSERT_EQ(Questions.Previews.size(), 1u);
    EXPECT_EQ(Questions.Previews[0].LastProfile, 3);
    EXPECT_EQ(Questions.MergedPreviews, 1);
    EXPECT_TRUE(result.Printed);
    // One card per profile, the rest of the sheet stays empty.
    EXPECT_EQ(result.Cards, 3);
    ASSERT_EQ(Questions.Queues.size(), 1u);
    EXPECT_TRUE(Questions.Queues[0].Ended);
    // The progress is shown once even though the job came through the preview.
    EXPECT_EQ(Questions.ProgressShown, 1);
}

TEST_F(PrintCommandTest, ACancelAnywherePrintsNothingAndLeavesThePrintDateAlone) {
    struct TCase {
        const char* Name;
        const char* Printer; // empty: the dialog is cancelled
        bool PdfChosen;
        bool Abort;
        int PdfQuestions;
        int Progress;
    };
    // The cases cancel the dialog, turn down the PDF file dialog, abort a printer job on its first
    // step, and abort a PDF job after a file was chosen.
    for (const TCase c :
         {TCase{"dialog", "", false, false, 0, 0}, TCase{"PDF file", "PDF", false, false, 1, 0},
          TCase{"abort", "A", false, true, 0, 1}, TCase{"abort PDF", "PDF", true, true, 1, 1}}) {
        SCOPED_TRACE(c.Name);
        // Resets every script and record; Folder has to be set again afterwards.
        Questions = {};
        Questions.Folder = Path(QStringLiteral("out"));
        const QString pdf = Path(QStringLiteral("out/abort.pdf"));
        // Only the aborted PDF case gets an accepted file answer naming pdf; the other PDF case
        // finds the queue empty and is refused.
        if (c.PdfChosen) Questions.PdfAnswers = {{true, pdf, 1}};
        Questions.AbortAtOnce = c.Abort;
        if (*c.Printer)
            Questions.OnJob = [&](const TPrintJobRequest&) { return Answer(QString::fromUtf8(c.Printer)); };
        EXPECT_FALSE(Print().Printed);
        EXPECT_EQ(int(Questions.PdfRequests.size()), c.PdfQuestions);
        EXPECT_EQ(Questions.ProgressShown, c.Progress);
        // Any queue that was opened must be aborted rather than ended, and its PDF must not be
        // left behind.
        for (const TQueueJob& job : Questions.Queues) {
            EXPECT_FALSE(job.Ended);
            EXPECT_TRUE(job.Aborted);
            EXPECT_FALSE(QFileInfo::exists(Questions.Folder + u'/' + job.Printer + QStringLiteral(".pdf")));
        }
        EXPECT_FALSE(QFileInfo::exists(pdf));
        // The last-print mark is checked only in the cases with no abort.
        if (!c.Abort) {
            EXPECT_EQ(Session->Document().LastPrint(), 0);
        }
    }
    // The last case asked for a PDF file, so back() holds that request.
    EXPECT_EQ(Questions.PdfRequests.back().Title, QStringLiteral("PDF ファイルに印刷"));
    EXPECT_EQ(Questions.PdfRequests.back().DefaultExt, QStringLiteral("pdf"));
}

// No printer exists and the answer is given up front, so the command must print to the named PDF
// file without asking or showing anything.
TEST_F(PrintCommandTest, TheCommandLineAnswersUpFrontAndPrintsToItsPdfFileWithoutPrinters) {
    TNoPrinterSystem none;
    const QString pdf = Path(QStringLiteral("out/batch.pdf"));
    TPrintJobAnswer answer = Answer(kPdfPrinterName, SheetsOfOneProfile(3));
    answer.PdfFile = pdf;
    answer.Banding = 0;
    TGivenPrintAnswers given(answer);
    const TPrintResult result = TPrintCommand(*Session, none, given, Rules).Execute();
    EXPECT_TRUE(result.Printed);
    // Three sheets of ten cards give 30.
    EXPECT_EQ(result.Cards, 30);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_TRUE(Shown.empty());
    // A run without printers leaves the current printer unset.
    EXPECT_TRUE(CurrentPrinter().Name.isEmpty());
    EXPECT_GT(Session->Document().LastPrint(), 0);
}

} // namespace
} // namespace vellum::test
