#pragma once
// Splitting texts of several lines into one text object per line.

#include "editing/ActionList.h"

namespace vellum {

class TDOList;
class TDrawSite;
struct TStyleToolSpec;

// Each selected text of more than one line gets one new text per line,
// stacked down its placement, styled as the tool bar then as the first
// text; the new texts are added as one undo step and selected, the sources
// stay. False when no text had more than one line.
bool SplitTextObjects(TDrawSite& site, const TDOList& selected, const TStyleToolSpec& tool,
                      TActionList& history = ActionList());

} // namespace vellum
