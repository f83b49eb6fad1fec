/*
 * Runs the profile commands against the profile database and the document session: CSV import and
 * export, copying the database file to a new name, and choosing the document's profile. Each
 * command first gets its file or options through FDialogs or a dialog and returns false on any
 * cancel. Long work runs under a TfrmProgress, which OnProgress may see before the work begins.
 * Any std::exception is shown through Report and becomes a false result. The import and export
 * dialogs run through the members RunImportDialog and AskExportOptions, which the constructor sets
 * to the modal defaults.
 */
#include "ui/ProfileCommands.h"

#include "appframe/AppFrame.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "commands/DocumentSession.h"
#include "commands/FileDialogs.h"
#include "document/LabelData.h"
#include "profile/ProfileCSV.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileInfo2.h"
#include "ui/CSVImportForm.h"
#include "ui/CSVImportRun.h"
#include "ui/ProductForm.h"
#include "ui/ProgressForm.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellum {
namespace {

// The key under which ExportCSV reads and writes the titles choice through the app frame.
const QString kTitleSetting = QStringLiteral("CSVOutputTitle");

// titles is both the preset and the answer; a cancelled dialog returns false and leaves it
// untouched.
bool AskTitles(QWidget* parent, bool& titles) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmCSVExport"));
    dialog.setWindowTitle(QStringLiteral("CSV形式の出力"));
    auto* box = new QCheckBox(QStringLiteral("項目名も出力(&I)"), &dialog);
    box->setChecked(titles);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(box);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    titles = box->isChecked();
    return true;
}

} // namespace

TProfileCommands::TProfileCommands(QWidget* window, IFileDialogs& dialogs, TProfileDB2& db,
                                   TDocumentSession& session)
    : FWindow(window), FDialogs(dialogs), FDB(db), FSession(session) {
    // Defaults only: the commands call these members instead of showing the dialogs directly, so
    // either can be replaced before a command runs.
    RunImportDialog = [](TfrmCSVImport& dialog) { return dialog.exec() == QDialog::Accepted; };
    AskExportOptions = [window](bool& titles) { return AskTitles(window, titles); };
}

QString TProfileCommands::CSVFilter() {
    return QStringLiteral("CSVﾌｧｲﾙ(*.CSV)|*.CSV|CSV UTF-8(*.CSV)|*.CSV|すべてのﾌｧｲﾙ(*.*)|*.*");
}

// When error is an Exception, its own Message is shown; otherwise what() is read as UTF-8. With no
// app frame the error is shown nowhere.
void TProfileCommands::Report(const std::exception& error) const {
    const auto* e = dynamic_cast<const Exception*>(&error);
    if (TAppFrame* frame = AppFrame())
        frame->MessageBoxFmt(QStringLiteral("%s"), mbOK, mbOK, mbOK,
                             e ? e->Message() : QString::fromUtf8(error.what()));
}

bool TProfileCommands::ImportCSV() {
    TFileDialogRequest request;
    request.Title = QStringLiteral("CSVデータの読み込み");
    request.Filter = QStringLiteral("CSVﾌｧｲﾙ(*.CSV)|*.CSV|すべてのﾌｧｲﾙ(*.*)|*.*");
    request.DefaultExt = QStringLiteral("CSV");
    const TFileDialogAnswer answer = FDialogs.OpenFile(request);
    // A cancelled dialog, an empty name or a path that is not a regular file ends the command
    // before anything is read.
    if (!answer.Accepted || answer.FileName.isEmpty() || !QFileInfo(answer.FileName).isFile()) return false;
    TCSVData data;
    try {
        LoadCSVFile(data, answer.FileName);
    } catch (const std::exception& e) {
        Report(e);
        return false;
    }
    TfrmCSVImport dialog(data, FWindow);
    if (!RunImportDialog(dialog)) return false;
    TfrmProgress progress(QStringLiteral("CSVデータの読み込み"),
                          QStringLiteral("CSVデータを読み込んでいます。"),
                          QStringLiteral("CSVデータの読み込みを中止します。\r\nよろしいですか？"), FWindow);
    progress.show();
    if (OnProgress) OnProgress(progress);
    bool ok = true;
    try {
        RunCSVImport(FDB, data, {dialog.SkipFirstLine(), dialog.ClearFirst(), dialog.Mapping()}, progress);
    } catch (const std::exception& e) {
        ok = false;
        // The progress window is hidden first so the error message is not left behind it.
        progress.hide();
        Report(e);
    }
    // Whatever was stored before a failure or cancel stays; the document follows the database.
    try {
        FSession.TakeFirstProfile();
    } catch (const std::exception& e) {
        Report(e);
        return false;
    }
    // Stays false after an import failure, even though the session has taken the database's first
    // profile.
    return ok;
}

bool TProfileCommands::ExportCSV() {
    TAppFrame* frame = AppFrame();
    // Without an app frame the choice starts unchecked and is not stored.
    bool titles = frame && frame->ReadBool(kTitleSetting, false);
    if (!AskExportOptions(titles)) return false;
    // Stored as soon as the options are confirmed, whatever the file dialog answers next.
    if (frame) frame->WriteBool(kTitleSetting, titles);
    TFileDialogRequest request;
    request.Title = QStringLiteral("CSVデータの出力");
    request.Filter = CSVFilter();
    request.DefaultExt = QStringLiteral("CSV");
    const TFileDialogAnswer answer = FDialogs.SaveFile(request);
    if (!answer.Accepted || answer.FileName.isEmpty()) return false;
    TfrmProgress progress(QStringLiteral("CSVデータの出力"), QStringLiteral("CSVデータを出力しています。"),
                          QStringLiteral("CSVデータの出力を中止します。\r\nよろしいですか？"), FWindow);
    progress.show();
    if (OnProgress) OnProgress(progress);
    try {
        ExportProfiles(FDB, answer.FileName,
                       {titles, answer.FilterIndex == 2 ? TCSVEncoding::Utf8 : TCSVEncoding::Cp932},
                       {[&progress](int done, int total) { progress.SetProgress(done, total); },
                        [&progress] { return progress.Cancelled(); }});
    } catch (const std::exception& e) {
        progress.hide();
        Report(e);
        return false;
    }
    return true;
}

bool TProfileCommands::SaveProfileFile() {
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
    // selected stays -1 unless the product dialog picked a profile; yes holds the dialog's own
    // result.
    const bool yes = TfrmProduct::Execute(FDB, document.Profile().Guid(), selected, FWindow, &FDialogs);
    if (selected < 0) return false;
    try {
        // If the dialog was not confirmed and the document's profile is still in the database,
        // nothing changes; if that profile has gone from the database, the selection replaces it
        // anyway.
        if (!yes && FDB.IndexOf(document.Profile()) >= 0) return false;
        TProfileInfo2 chosen;
        FDB.Read(selected, chosen);
        document.SetProfile(chosen);
        document.SetModified(true);
    } catch (const std::exception& e) {
        Report(e);
        return false;
    }
    return true;
}

} // namespace vellum
