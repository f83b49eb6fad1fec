/*
 * Provides the profile database's file commands: CSV and vCard import and export, copying the
 * database file, and choosing the document's profile. Each command asks IFileDialogs for a file
 * and IProfileQuestions for options and a progress window, then calls the profile library. Imports
 * run as a background job while this thread passes on progress and turns a confirmed cancel into a
 * shared stop flag. RunImportAndReport then hides the progress window, shows the result, and has
 * the document take the database's first profile. Errors are shown through Report and make the
 * command return false.
 */
#include "commands/ProfileCommands.h"

#include "appframe/AppFrame.h"
#include "appframe/Inform.h"
#include "base/BackgroundJobs.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "commands/DocumentSession.h"
#include "commands/FileDialogs.h"
#include "document/LabelData.h"
#include "profile/CSVData.h"
#include "profile/ProfileCSV.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileInfo2.h"
#include "profile/ProfileVCard.h"

#include <QFileInfo>

#include <atomic>
#include <memory>

namespace vellum {
namespace {

// Keeps the CSV export's titles choice between runs.
const QString kTitleSetting = QStringLiteral("CSVOutputTitle");

// The transfer reports to the progress window and stops when it was cancelled.
TCSVTransferHooks Reporting(IWorkProgress* progress) {
    // Without a progress window the transfer gets default hooks.
    if (!progress) return {};
    return {[progress](int done, int total) { progress->SetProgress(done, total); },
            [progress] { return progress->Cancelled(); }};
}

// The import runs on the thread pool while the window's events run; the
// progress window is told and asked on this thread only, and a confirmed
// cancel stops the import after the row being stored.
int RunImport(TProfileDB2& db, TCSVData& data, const TCSVImportOptions& options, IWorkProgress* progress) {
    // The flag starts true when the window was already cancelled, so the import stops at its first
    // check.
    auto stop = std::make_shared<std::atomic<bool>>(progress && progress->Cancelled());
    TBackgroundJobs jobs;
    return jobs.RunAndWait<int>(
        [&db, &data, options, stop](TJobControl& control) {
            return ImportProfiles(db, data, options,
                                  {[&control](int done, int total) { control.Progress(done, total); },
                                   [&control, stop] { return *stop || control.Cancelled(); }});
        },
        [progress, stop](int done, int total) {
            if (!progress) return;
            progress->SetProgress(done, total);
            if (progress->Cancelled()) *stop = true;
        });
}

} // namespace

TProfileCommands::TProfileCommands(IFileDialogs& dialogs, IProfileQuestions& questions, TProfileDB2& db,
                                   TDocumentSession& session)
    : FDialogs(dialogs), FQuestions(questions), FDB(db), FSession(session) {}

// The second entry is the UTF-8 choice: ExportCSV compares FilterIndex with 2, so the entries must
// keep this order.
QString TProfileCommands::CSVFilter() {
    return QStringLiteral("CSVﾌｧｲﾙ(*.CSV)|*.CSV|CSV UTF-8(*.CSV)|*.CSV|すべてのﾌｧｲﾙ(*.*)|*.*");
}

void TProfileCommands::Report(const std::exception& error) const {
    // The program's own Exception shows its message; any other exception shows its what() text
    // decoded as UTF-8.
    const auto* e = dynamic_cast<const Exception*>(&error);
    if (TAppFrame* frame = AppFrame())
        frame->MessageBoxFmt(QStringLiteral("%s"), mbOK, mbOK, mbOK,
                             e ? e->Message() : QString::fromUtf8(error.what()));
}

// import returns the text to show; ok records whether it succeeded, but the document is refreshed
// either way.
bool TProfileCommands::RunImportAndReport(IWorkProgress* progress, const std::function<QString()>& import) {
    bool ok = true;
    try {
        const QString text = import();
        // The progress window is hidden before the result or error box appears.
        if (progress) progress->Hide();
        if (TAppFrame* frame = AppFrame()) Inform(*frame, text);
    } catch (const std::exception& e) {
        ok = false;
        if (progress) progress->Hide();
        Report(e);
    }
    // Whatever was stored before a failure or cancel stays; the document follows the database.
    try {
        // A failure here is reported as well and makes the command return false, even after a
        // successful import.
        FSession.TakeFirstProfile();
    } catch (const std::exception& e) {
        Report(e);
        return false;
    }
    return ok;
}

bool TProfileCommands::ImportCSV() {
    TFileDialogRequest request;
    request.Title = QStringLiteral("CSVデータの読み込み");
    request.Filter = QStringLiteral("CSVﾌｧｲﾙ(*.CSV)|*.CSV|すべてのﾌｧｲﾙ(*.*)|*.*");
    request.DefaultExt = QStringLiteral("CSV");
    const TFileDialogAnswer answer = FDialogs.OpenFile(request);
    // A name that is not an existing regular file, such as a folder, ends the command without a
    // message.
    if (!answer.Accepted || answer.FileName.isEmpty() || !QFileInfo(answer.FileName).isFile()) return false;
    TCSVData data;
    try {
        // A load error ends the command before any options are asked for.
        LoadCSVFile(data, answer.FileName);
    } catch (const std::exception& e) {
        Report(e);
        return false;
    }
    TCSVImportOptions options;
    // Declining the options ends the command before a progress window appears or the database
    // changes.
    if (!FQuestions.ImportOptions(data, options)) return false;
    const std::unique_ptr<IWorkProgress> progress =
        FQuestions.Progress(QStringLiteral("CSVデータの読み込み"),
                            QStringLiteral("CSVデータを読み込んでいます。"),
                            QStringLiteral("CSVデータの読み込みを中止します。\r\nよろしいですか？"));
    // The lambda runs inside RunImportAndReport's try block, so errors from the import or the
    // quote check are reported there.
    return RunImportAndReport(progress.get(), [&] {
        const int added = RunImport(FDB, data, options, progress.get());
        const QString name = QFileInfo(answer.FileName).fileName();
        QString text = Format(QStringLiteral("%sから%d件のプロフィールを読み込みました。"), name, added);
        // The unclosed-quote check gets the added count, and any lines it returns are appended as
        // a note.
        const std::vector<int> unclosed = UnclosedQuoteLines(data, options, added);
        if (!unclosed.empty()) text += QStringLiteral("\r\n") + UnclosedQuoteNote(name, unclosed);
        return text;
    });
}

bool TProfileCommands::ExportCSV() {
    TAppFrame* frame = AppFrame();
    // Without a frame, the titles choice starts false and is not stored.
    bool titles = frame && frame->ReadBool(kTitleSetting, false);
    if (!FQuestions.ExportOptions(titles)) return false;
    // The choice is saved before the file is asked for, so it stays even when the save dialog is
    // cancelled.
    if (frame) frame->WriteBool(kTitleSetting, titles);
    TFileDialogRequest request;
    request.Title = QStringLiteral("CSVデータの出力");
    request.Filter = CSVFilter();
    request.DefaultExt = QStringLiteral("CSV");
    const TFileDialogAnswer answer = FDialogs.SaveFile(request);
    if (!answer.Accepted || answer.FileName.isEmpty()) return false;
    const std::unique_ptr<IWorkProgress> progress =
        FQuestions.Progress(QStringLiteral("CSVデータの出力"), QStringLiteral("CSVデータを出力しています。"),
                            QStringLiteral("CSVデータの出力を中止します。\r\nよろしいですか？"));
    try {
        // FilterIndex 2, the CSV UTF-8 entry, writes UTF-8; every other entry, including all
        // files, writes CP932.
        ExportProfiles(FDB, answer.FileName,
                       {titles, answer.FilterIndex == 2 ? TCSVEncoding::Utf8 : TCSVEncoding::Cp932},
                       Reporting(progress.get()));
    } catch (const std::exception& e) {
        if (progress) progress->Hide();
        Report(e);
        return false;
    }
    return true;
}

QString TProfileCommands::VCardFilter() {
    // As in CSVFilter, FilterIndex 2 picks the second entry, which here is vCard 4.0.
    return QStringLiteral("vCard 3.0(*.vcf)|*.vcf;*.VCF|vCard 4.0(*.vcf)|*.vcf;*.VCF|すべてのﾌｧｲﾙ(*.*)|*.*");
}

bool TProfileCommands::ImportVCard() {
    TFileDialogRequest request;
    request.Title = QStringLiteral("vCardの読み込み");
    request.Filter = QStringLiteral("vCard(*.vcf)|*.vcf;*.VCF|すべてのﾌｧｲﾙ(*.*)|*.*");
    request.DefaultExt = QStringLiteral("vcf");
    const TFileDialogAnswer answer = FDialogs.OpenFile(request);
    if (!answer.Accepted || answer.FileName.isEmpty() || !QFileInfo(answer.FileName).isFile()) return false;
    const std::unique_ptr<IWorkProgress> progress =
        FQuestions.Progress(QStringLiteral("vCardの読み込み"), QStringLiteral("vCardを読み込んでいます。"),
                            QStringLiteral("vCardの読み込みを中止します。\r\nよろしいですか？"));
    return RunImportAndReport(progress.get(), [&] {
        // The file is read inside RunImportAndReport's try block, so a read error is reported like
        // an import error.
        const QByteArray bytes = ReadVCardFile(answer.FileName);
        // This uses the same stop-flag scheme as RunImport: the worker checks the flag, and the
        // progress relay sets it on a confirmed cancel.
        auto stop = std::make_shared<std::atomic<bool>>(progress && progress->Cancelled());
        TBackgroundJobs jobs;
        TProfileDB2& db = FDB;
        IWorkProgress* shown = progress.get();
        const TVCardImportReport report = jobs.RunAndWait<TVCardImportReport>(
            [&db, &bytes, stop](TJobControl& control) {
                return ImportVCardProfiles(
                    db, bytes, false, [&control](int done, int total) { control.Progress(done, total); },
                    [&control, stop] { return *stop || control.Cancelled(); });
            },
            [shown, stop](int done, int total) {
                if (!shown) return;
                shown->SetProgress(done, total);
                if (shown->Cancelled()) *stop = true;
            });
        const QString name = QFileInfo(answer.FileName).fileName();
        QString text =
            Format(QStringLiteral("%sから%d件のプロフィールを読み込みました。"), name, report.Added);
        if (report.Ignored > 0)
            text += Format(QStringLiteral("\r\n対応する項目のない情報%d件は読み込みませんでした。"),
                           report.Ignored);
        if (report.Damaged > 0)
            text += Format(QStringLiteral("\r\n読めない行または終わりのない連絡先が%d件ありました。"),
                           report.Damaged);
        // At most ten refused contacts are listed, one per line; with 13 refused, ten lines appear
        // followed by a note of 3 more.
        for (const QString& refused : report.Refused.mid(0, 10))
            text += QStringLiteral("\r\n") + refused + u'。';
        if (report.Refused.size() > 10)
            text += Format(QStringLiteral("\r\nほか%d件の連絡先を読み込めませんでした。"),
                           int(report.Refused.size()) - 10);
        return text;
    });
}

bool TProfileCommands::ExportVCard() {
    TFileDialogRequest request;
    request.Title = QStringLiteral("vCardの出力");
    request.Filter = VCardFilter();
    request.DefaultExt = QStringLiteral("vcf");
    const TFileDialogAnswer answer = FDialogs.SaveFile(request);
    if (!answer.Accepted || answer.FileName.isEmpty()) return false;
    const std::unique_ptr<IWorkProgress> progress =
        FQuestions.Progress(QStringLiteral("vCardの出力"), QStringLiteral("vCardを出力しています。"),
                            QStringLiteral("vCardの出力を中止します。\r\nよろしいですか？"));
    try {
        IWorkProgress* shown = progress.get();
        // The export runs on this thread with direct callbacks, and the window is asked for a
        // cancel each time the export checks.
        const int written = ExportVCardProfiles(
            FDB, answer.FileName, answer.FilterIndex == 2 ? TVCardVersion::v40 : TVCardVersion::v30,
            [shown](int done, int total) {
                if (shown) shown->SetProgress(done, total);
            },
            [shown] { return shown && shown->Cancelled(); });
        // A negative count returns false without a message.
        return written >= 0;
    } catch (const std::exception& e) {
        if (progress) progress->Hide();
        Report(e);
        return false;
    }
}

bool TProfileCommands::SaveProfileFile() {
    // The filter and default extension follow the open database file's suffix; for example,
    // data.vpf offers *.vpf.
    const QString ext = QFileInfo(FDB.FileName()).suffix();
    TFileDialogRequest request;
    request.Title = QStringLiteral("プロフィールファイルの保存");
    request.Filter =
        Format(QStringLiteral("%sﾌﾟﾛﾌｨｰﾙﾃﾞｰﾀ(*.%s)|*.%s"), Expand(QStringLiteral("$(AppName)")), ext, ext);
    request.DefaultExt = ext;
    const TFileDialogAnswer answer = FDialogs.SaveFile(request);
    if (!answer.Accepted || answer.FileName.isEmpty()) return false;
    try {
        FDB.CopyTo(answer.FileName);
    } catch (const std::exception& e) {
        Report(e);
        return false;
    }
    return true;
}

bool TProfileCommands::ManageProfiles() {
    TLabelData& document = FSession.Document();
    int selected = -1;
    // selected stays -1 when nothing was picked, which ends the command without changing the
    // document.
    const bool yes = FQuestions.ManageProfiles(FDB, document.Profile().Guid(), selected);
    if (selected < 0) return false;
    try {
        // On a no answer the document keeps its profile if the database still holds it; a profile
        // no longer in the database is replaced anyway.
        if (!yes && FDB.IndexOf(document.Profile()) >= 0) return false;
        TProfileInfo2 chosen;
        FDB.Read(selected, chosen);
        document.SetProfile(chosen);
        // Marking the document modified makes the new profile an unsaved change.
        document.SetModified(true);
    } catch (const std::exception& e) {
        Report(e);
        return false;
    }
    return true;
}

} // namespace vellum
