#pragma once
// The ghost list the program runs with: the changes of every ghost of one
// drag are one step in the undo history.

#include "editing/GhostList.h"

namespace vellum {

class TActionGhostList : public TGhostList {
public:
    // In one history group, closed also when a ghost fails.
    void Finish() override;
};

} // namespace vellum
