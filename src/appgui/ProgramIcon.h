#pragma once
// The program's icon for its windows and dialogs, drawn from the same SVG
// as the installed icon theme entry.

#include <QIcon>

namespace vellum {

// Every fixed size from 16 to 256 pixels, so a window at any scale factor
// gets a crisp picture without an icon-engine plug-in.
QIcon ProgramIcon();

} // namespace vellum
