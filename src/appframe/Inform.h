#pragma once
// A report of work done, told through the frame's message box like any
// message, but marked so the box shows the information icon rather than an
// error's.

#include <QString>

namespace vellum {

class TAppFrame;

// Shows text (no macro expansion: it may hold file names) with an OK button.
void Inform(TAppFrame& frame, const QString& text);
// True while such a report is being shown (message boxes run on the GUI thread only).
bool Informing();

} // namespace vellum
