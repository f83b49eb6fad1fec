/*
 * Runs the ghost list's Finish inside one history group, which takes its first record's caption.
 */
#include "editing/ActionGhostList.h"

#include "editing/ActionList.h"

namespace vellum {

void TActionGhostList::Finish() {
    const TActionGroupScope group(QString{});
    TGhostList::Finish();
}

} // namespace vellum
