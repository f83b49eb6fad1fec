/*
 * Decides, for each sheet and card position, whether a card prints and which 0-based profile it
 * gets. It also counts the sheets a job needs. TPrintSite's constructor passes
 * EffectiveProfileRange's range to BuildPrintPlan. RequiredSheets reaches a count by arithmetic
 * instead of building a plan.
 */
#include "print/PrintPlan.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "paper/MatrixPaperInfo.h"

#include <algorithm>

namespace vellum {

int BackSideCard(const TPaperInfo& paper, int j) {
    return paper.Landscape() ? MirrorCardRows(paper, j) : MirrorCardInRow(paper, j);
}

void EffectiveProfileRange(const TPrintSpec& job, int selectedProfiles, int32_t& first, int32_t& last) {
    if (job.SelectedProfilesOnly) {
        first = 1;
        last = std::max(0, selectedProfiles);
    } else {
        first = job.FirstProfile;
        last = job.LastProfile;
    }
}

TPrintPlan BuildPrintPlan(const TPrintSpec& job, const TPlanSource& source, int32_t first, int32_t last) {
    const int cards = std::max(0, source.Cards);
    // A paper's face count comes from a file: what no sheet holds is refused before it is planned.
    if (int64_t(std::max(0, job.PageCount)) * cards > kMaxPlannedFaces)
        throw Exception(
            Format(QStringLiteral("印刷する面が多すぎます (%d 枚 × %d 面)"), job.PageCount, cards));
    TPrintPlan plan(size_t(std::max(0, job.PageCount)), std::vector<TPrintCell>(size_t(cards)));
    const int32_t labels = std::max(1, job.LabelsPerProfile);
    const int32_t sheetsPer = std::max(1, job.SheetsPerProfile);
    // Positions to fill: first 1, last 3 and 2 labels give 6. An empty range such as 1..0 gives 0.
    const int64_t slots = int64_t(last - first + 1) * labels;
    int32_t profile = first - 1;
    int64_t count = 0;
    // Every sheet asks the same of the document: asked once per position.
    std::vector<int> cardAt(size_t(cards), 0);
    std::vector<bool> content(size_t(cards), false);
    for (int j = 0; j < cards; ++j) {
        const int i = source.CardAt ? source.CardAt(j) : j;
        cardAt[size_t(j)] = i;
        content[size_t(j)] = (source.HasContent && source.HasContent(i)) ||
                             (job.PrintPaperImage && source.HasDesign && source.HasDesign(j));
    }
    for (int s = 0; s < job.PageCount; ++s) {
        for (int j = 0; j < cards; ++j) {
            const bool selected = job.IsSelected(cardAt[size_t(j)]);
            if (selected && content[size_t(j)]) {
                TPrintCell& cell = plan[size_t(s)][size_t(j)];
                // Every sheet but the last prints all its selected cards with content. On the last
                // sheet a cell prints only while count is below slots. Take 4 positions, 2 labels
                // and range 1..3 over 2 sheets. Sheet 2 prints positions 0 and 1 with profile 2;
                // count then reaches 6, so positions 2 and 3 stay blank.
                cell.Print =
                    job.FixedProfile || job.ProfilePerSheet || s + 1 < job.PageCount || count < slots;
                if (cell.Print && !job.FixedProfile) cell.Profile = profile;
            }
            if (job.FixedProfile || job.ProfilePerSheet) continue;
            // A position without content still takes a slot, unless only selected cards count and
            // it is not selected.
            const bool counts = !job.CountSelectedOnly || selected;
            if (counts) {
                ++count;
                if (count % labels == 0) ++profile;
            }
        }
        if (!job.FixedProfile && job.ProfilePerSheet && (s + 1) % sheetsPer == 0) ++profile;
    }
    return plan;
}

bool PlanPrintsCards(const TPrintPlan& plan) {
    return std::any_of(plan.begin(), plan.end(), [](const std::vector<TPrintCell>& sheet) {
        return std::any_of(sheet.begin(), sheet.end(), [](const TPrintCell& cell) { return cell.Print; });
    });
}

int RequiredSheets(const TPrintSpec& job, int cards, int selectedProfiles) {
    if (job.FixedProfile) return job.PageCount;
    int64_t n = job.SelectedProfilesOnly ? selectedProfiles : int64_t(job.LastProfile) - job.FirstProfile + 1;
    if (n < 1) n = 0;
    if (job.ProfilePerSheet) return int(std::min<int64_t>(n * std::max(1, job.SheetsPerProfile), INT32_MAX));
    int64_t f = std::max(0, cards);
    if (job.CountSelectedOnly && !job.AllFaces) {
        f = 0;
        for (int i = 0; i < cards; ++i) f += job.IsSelected(i) ? 1 : 0;
    }
    // No card to count: nothing can be printed, instead of dividing by zero.
    if (f == 0) return 0;
    // The ceiling of slots over counted cards. 10 cards and 25 profiles of 1 label give (10 + 25 -
    // 1) / 10 = 3 sheets.
    return int(std::min<int64_t>((f + n * std::max(1, job.LabelsPerProfile) - 1) / f, INT32_MAX));
}

} // namespace vellum
