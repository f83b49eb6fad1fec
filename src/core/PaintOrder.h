#pragma once
// The order a card's objects are painted in. The editor, printing, the
// preview, image export, the sheet view and thumbnails all stack a card's
// objects through this one function, so no output can stack them otherwise.

namespace vellum {

class TDOList;

// The visible objects of backToFront (the first at the bottom, as a card is
// read and as a draw site keeps its children), bottom first: an object of a
// higher layer group above every one of a lower group, else as listed.
TDOList PaintOrder(const TDOList& backToFront);

} // namespace vellum
