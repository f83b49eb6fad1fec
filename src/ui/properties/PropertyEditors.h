#pragma once
// The property dialogs of the object kinds, registered as designers in one
// place, so that a new dialog joins the window program without touching it.

#include <functional>

namespace vellum {

class TLabelData;

// document: the open document, whose profile bound texts and photos show and
// which the field dialog's batch mode works on; none while no window is open.
void RegisterPropertyEditors(const std::function<TLabelData*()>& document);

} // namespace vellum
