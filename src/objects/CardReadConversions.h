#pragma once
// What becomes of objects as a card is read: one-colour library
// illustrations load as alpha masks, a background's stored figure becomes an
// alpha mask above it; and a card holding only a blank background is stored
// empty.

#include <memory>

namespace vellum {

class TDOList;
class TDrawObject;
class TLOAlphaMask;
class TLOBackImageV3;
class TLOImageV3;
class TOwnedDOList;

// The mask a one-colour library illustration (category 0 or 4, a
// transparent colour, no filter) is read as; none for any other image.
std::unique_ptr<TLOAlphaMask> AlphaMaskFromImage(const TLOImageV3& image);
// The stored figure of a background as a mask, taken off the background;
// none when it has no figure set or the figure's rectangle is flat.
std::unique_ptr<TLOAlphaMask> SplitFigure(TLOBackImageV3& background);
// For an object just appended to the list of a card being read: an image is
// replaced by its mask (object then points at the mask), a background's
// figure is inserted just after it.
void ConvertReadObject(TOwnedDOList& list, TDrawObject*& object);
// A list of exactly one plain background.
bool StoresAsEmptyCard(const TDOList& list);

} // namespace vellum
