/*
 * Answers the profile commands' questions for the main window: each opens a Qt dialog parented to
 * FWindow and turns its result into what IProfileQuestions returns. Import and export options go
 * through the RunImportDialog and AskExportOptions hooks set in the constructor, Progress wraps a
 * TfrmProgress that is shown at once, and ManageProfiles hands over to TfrmProduct::Execute with
 * the shared file dialogs.
 */
#include "ui/profile/ProfileDialogs.h"

#include "profile/ProfileCSV.h"
#include "ui/profile/CSVImportForm.h"
#include "ui/profile/ProductForm.h"
#include "ui/widgets/ProgressForm.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellum {
namespace {

// titles gives the starting check state and is written only on OK; Cancel leaves it as it was.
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

// Owns its progress form by value: shown when built, gone when the returned pointer is destroyed.
class TProgressWindow : public IWorkProgress {
public:
    TProgressWindow(const QString& title, const QString& text, const QString& cancelQuestion, QWidget* parent)
        : FForm(title, text, cancelQuestion, parent) {
        FForm.show();
    }
    void SetProgress(int done, int total) override { FForm.SetProgress(done, total); }
    bool Cancelled() const override { return FForm.Cancelled(); }
    void Hide() override { FForm.hide(); }
    TfrmProgress& Form() { return FForm; }

private:
    TfrmProgress FForm;
};

} // namespace

TProfileDialogs::TProfileDialogs(QWidget* window, IFileDialogs& dialogs)
    : FWindow(window), FDialogs(dialogs) {
    RunImportDialog = [](TfrmCSVImport& dialog) { return dialog.exec() == QDialog::Accepted; };
    // window is captured by value, so the hook keeps working after the constructor returns.
    AskExportOptions = [window](bool& titles) { return AskTitles(window, titles); };
}

bool TProfileDialogs::ImportOptions(TCSVData& data, TCSVImportOptions& options) {
    TfrmCSVImport dialog(data, FWindow);
    if (!RunImportDialog(dialog)) return false;
    // options is filled only after "開始", in the order skip first line, clear first, mapping.
    options = {dialog.SkipFirstLine(), dialog.ClearFirst(), dialog.Mapping()};
    return true;
}

bool TProfileDialogs::ExportOptions(bool& titles) { return AskExportOptions(titles); }

std::unique_ptr<IWorkProgress> TProfileDialogs::Progress(const QString& title, const QString& text,
                                                         const QString& cancelQuestion) {
    auto progress = std::make_unique<TProgressWindow>(title, text, cancelQuestion, FWindow);
    // The hook sees each form before the caller gets the progress.
    if (OnProgress) OnProgress(progress->Form());
    return progress;
}

bool TProfileDialogs::ManageProfiles(TProfileDB2& db, const TGUID& wanted, int& selected) {
    return TfrmProduct::Execute(db, wanted, selected, FWindow, &FDialogs);
}

} // namespace vellum
