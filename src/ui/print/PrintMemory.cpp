/*
 * Builds the print job from the remembered dialog choices and holds the single memory shared by
 * every print dialog of the run.
 */
#include "ui/print/PrintMemory.h"

#include "print/PrintPlan.h"

namespace vellum {

TPrintSpec TPrintMemory::Job(int cards, int selectedProfiles) const {
    TPrintSpec job;
    job.PrintFrame = Frame;
    job.CutLineKind = CutLines ? CutKind : TCutLineKind::clkNone;
    job.PrintPaperImage = PaperImage;
    job.Offset = Offset;
    job.Scale = Scale;
    job.AllFaces = AllFaces;
    job.FaceSelection = Selection;
    job.FixedProfile = FixedProfile;
    job.ProfilePerSheet = PerSheet;
    job.SheetsPerProfile = SheetsPerProfile;
    job.LabelsPerProfile = LabelsPerProfile;
    // Counting only selected cards applies only to per-label merging.
    job.CountSelectedOnly = CountSelectedOnly && !PerSheet;
    job.FirstProfile = FirstProfile;
    job.LastProfile = LastProfile;
    job.SelectedProfilesOnly = SelectedProfilesOnly;
    // PageCount first carries the requested count for RequiredSheets, then is replaced by its
    // computed sheet total.
    job.PageCount = Count;
    job.PageCount = RequiredSheets(job, cards, selectedProfiles);
    return job;
}

TPrintMemory& TPrintMemory::Current() {
    // A function-local static, created on first use and shared for the whole process.
    static TPrintMemory memory;
    return memory;
}

} // namespace vellum
