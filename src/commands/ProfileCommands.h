#pragma once
// The main window's commands on the profile database: CSV import with the
// column mapping, CSV export, the backup copy of the database and the
// profile manager. Files are asked through the file dialogs, everything
// else through the profile questions, which the window answers with its
// dialogs and tests with scripts.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vellum {

class IFileDialogs;
class TCSVData;
class TDocumentSession;
class TProfileDB2;
struct TCSVImportOptions;
struct TGUID;

// The progress window of a long piece of work, which asks it whether to stop.
class IWorkProgress {
public:
    virtual ~IWorkProgress() = default;
    virtual void SetProgress(int done, int total) = 0;
    // The user asked to stop (and confirmed it).
    virtual bool Cancelled() const = 0;
    // Before a failure is told.
    virtual void Hide() = 0;
};

class IProfileQuestions {
public:
    virtual ~IProfileQuestions() = default;
    // How the CSV lines go into the database; false cancels.
    virtual bool ImportOptions(TCSVData& data, TCSVImportOptions& options) = 0;
    // "CSV形式の出力": whether the field names go first; false cancels.
    virtual bool ExportOptions(bool& titles) = 0;
    // Shown until freed; cancelQuestion confirms a cancel.
    virtual std::unique_ptr<IWorkProgress> Progress(const QString& title, const QString& text,
                                                    const QString& cancelQuestion) = 0;
    // The profile manager with the profile wanted shown first; selected: the
    // position shown at the end, -1 when the database is not open. True when
    // closed through "選択する".
    virtual bool ManageProfiles(TProfileDB2& db, const TGUID& wanted, int& selected) = 0;
};

class TProfileCommands {
public:
    // None is owned; all outlive the commands.
    TProfileCommands(IFileDialogs& dialogs, IProfileQuestions& questions, TProfileDB2& db,
                     TDocumentSession& session);

    // False when cancelled or failed (the user has been told why).
    bool ImportCSV();
    bool ExportCSV();
    // vCard files (3.0 or 4.0, UTF-8): contacts in as new profiles, every profile out.
    bool ImportVCard();
    bool ExportVCard();
    bool SaveProfileFile();
    // The profile manager on the document's profile; true when the document
    // took the chosen profile (closed with "選択する", or with "閉じる" while
    // its own profile is not in the database).
    bool ManageProfiles();

    // The CSV file filter: cp932 first, then UTF-8, then every file.
    static QString CSVFilter();
    // vCard 3.0 first, then 4.0, then every file.
    static QString VCardFilter();

private:
    void Report(const std::exception& error) const;
    // Runs an import that returns its report: the progress hidden, then the report or the
    // failure told; the document takes the first profile whatever was stored. False on failure.
    bool RunImportAndReport(IWorkProgress* progress, const std::function<QString()>& import);

    IFileDialogs& FDialogs;
    IProfileQuestions& FQuestions;
    TProfileDB2& FDB;
    TDocumentSession& FSession;
};

} // namespace vellum
