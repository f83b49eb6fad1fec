#pragma once
// A paper's pre-printed design under a card's objects, as the sheet shows it.

namespace vellum {

class TImagePaperInfo;
class TOwnedDOList;
class TPaperInfo;

// Appends copies of card's design, turned with a landscape sheet and put on
// the design layer.
void AppendPaperDesign(const TImagePaperInfo& info, const TPaperInfo& paper, int card, TOwnedDOList& objects);

} // namespace vellum
