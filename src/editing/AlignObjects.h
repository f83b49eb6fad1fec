#pragma once
// Lining objects up with each other and placing them on the card, each as
// one undo step of forced change records.

#include "base/Numerics.h"
#include "editing/ActionList.h"

#include <QString>

namespace vellum {

class TDOList;
class TRegion;

// The undo caption of both commands.
QString AlignCaption();

// Aligns (0 left, 1 right, 2 top, 3 bottom edges, 4 horizontal, 5 vertical
// centres) or spaces evenly (6 horizontally, 7 vertically) the objects that
// have bounds, against the union of their bounds. Fewer than two such
// objects: nothing happens. Returns whether a step was recorded.
bool AlignObjects(const TDOList& objects, int type, TActionList& history = ActionList());

// Places each object that has bounds on a card of cardSize: 0-3 against the
// left, right, top or bottom edge of face (the card's shape in card units),
// 4 centred vertically, 5 horizontally, 6 turned to face the card centre
// (objects that rotate), 7 turned across it.
bool PlaceObjects(const TDOList& objects, int mode, TPoint cardSize, const TRegion& face,
                  TActionList& history = ActionList());

// The angle that turns an object at centre towards (mode 6) or across
// (mode 7) the card centre; 0 for an object straight above it in mode 6.
int FacingAngle(TPoint centre, TPoint cardCentre, bool across);

} // namespace vellum
