#pragma once
// Toolbar looks of the windows' commands, by action name: the desktop theme's
// icons by their freedesktop names (Breeze where the desktop has none), and
// icons drawn for the program where no theme has one (orientation, design
// mode, front and back sheet).

#include <QIcon>
#include <QString>

class QAction;

namespace vellum {

// Null when the command has no icon.
QIcon ActionIcon(const QString& actionName);

// Sets an action's toolbar text and tooltip from its caption without the
// accelerator and the ellipsis ("保存(&S)" → "保存"), and its icon.
void DecorateAction(QAction& action);

} // namespace vellum
