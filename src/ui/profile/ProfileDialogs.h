#pragma once
// The window's answers to the profile commands: the CSV column mapping, the
// export options, the progress window and the profile manager. Each dialog
// runs through a replaceable hook so tests can answer it.

#include "commands/ProfileCommands.h"

#include <functional>

class QWidget;

namespace vellum {

class IFileDialogs;
class TfrmCSVImport;
class TfrmProgress;

class TProfileDialogs : public IProfileQuestions {
public:
    // Neither is owned; window parents the dialogs.
    TProfileDialogs(QWidget* window, IFileDialogs& dialogs);

    bool ImportOptions(TCSVData& data, TCSVImportOptions& options) override;
    bool ExportOptions(bool& titles) override;
    std::unique_ptr<IWorkProgress> Progress(const QString& title, const QString& text,
                                            const QString& cancelQuestion) override;
    bool ManageProfiles(TProfileDB2& db, const TGUID& wanted, int& selected) override;

    // Shows the mapping dialog; true for "開始".
    std::function<bool(TfrmCSVImport& dialog)> RunImportDialog;
    // The options of "CSV形式の出力"; false when cancelled.
    std::function<bool(bool& titles)> AskExportOptions;
    // Each progress window as it opens.
    std::function<void(TfrmProgress& progress)> OnProgress;

private:
    QWidget* FWindow;
    IFileDialogs& FDialogs;
};

} // namespace vellum
