#pragma once
// The PDF a print shop takes: every card (or every profile of a merge) on a
// page of its own at the trim size plus a bleed on every side, objects that
// touch the card's edge carried out into the bleed, and Japanese crop marks
// (トンボ) at the trim's corners and the middle of each side.

#include "base/Numerics.h"

#include <QString>

#include <functional>

namespace vellum {

class TDOList;
class TLabelData;

inline constexpr int32_t kDefaultBleed = 30; // 3 mm
inline constexpr int32_t kMaxBleed = 100;

struct TPrintShopOptions {
    int32_t Bleed = kDefaultBleed; // 0.1 mm
    int Dpi = 1200;
    // Each page a card of the one design with profile n of ProfileCount applied.
    int ProfileCount = 0;
    std::function<void(const TDOList& objects, int profile)> ApplyProfile;
};

// A shape or picture touching a trim edge (within half a millimetre) or
// beyond it reaches bleed further out on that side (texts and codes stay as
// they are); the objects' frames are changed.
void ExtendIntoBleed(const TDOList& objects, const TRect& trim, int32_t bleed);

// Writes the file whole or not at all; the number of pages. Raises with the
// file's name when it cannot be written, or when the document has no card
// with anything on it.
int ExportPrintShopPdf(TLabelData& document, const QString& fileName, const TPrintShopOptions& options);

} // namespace vellum
