/*
 * Runs ImportProfiles as a background job and waits for it, passing its progress to the progress
 * window and stopping it on the window's cancel.
 */
#include "ui/CSVImportRun.h"

#include "base/BackgroundJobs.h"
#include "ui/ProgressForm.h"

#include <QScopeGuard>

#include <atomic>
#include <memory>

namespace vellum {

int RunCSVImport(TProfileDB2& db, TCSVData& data, const TCSVImportOptions& options, TfrmProgress& progress) {
    // Set on this thread the moment the user confirms, even before the import starts.
    auto stop = std::make_shared<std::atomic<bool>>(progress.Cancelled());
    progress.OnCancel = [stop] { *stop = true; };
    // Cleared on any exit, a raise included, so the window no longer sets this run's flag.
    const auto forget = qScopeGuard([&progress] { progress.OnCancel = nullptr; });
    TBackgroundJobs jobs;
    return jobs.RunAndWait<int>(
        [&db, &data, options, stop](TJobControl& control) {
            return ImportProfiles(db, data, options,
                                  {[&control](int done, int total) { control.Progress(done, total); },
                                   [&control, stop] { return *stop || control.Cancelled(); }});
        },
        [&progress](int done, int total) { progress.SetProgress(done, total); });
}

} // namespace vellum
