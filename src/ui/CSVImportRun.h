#pragma once
// Runs a CSV import on the thread pool while its progress window stays live.

#include "profile/ProfileCSV.h"

namespace vellum {

class TProfileDB2;
class TfrmProgress;

// Imports as ImportProfiles does, showing how far it is in progress; the
// window's confirmed cancel stops it after the row being stored. db and data
// are the import's until it returns. Returns the number of profiles added;
// raises what the import raised.
int RunCSVImport(TProfileDB2& db, TCSVData& data, const TCSVImportOptions& options, TfrmProgress& progress);

} // namespace vellum
