#pragma once
// What the program's units register at start-up, in this order: the
// persistent classes streams create objects from, and the designers.

namespace vellum {

void RegisterStartupClasses();
// The object creator is registered last of the object unit's designers.
void RegisterStartupDesigners();
// Process-wide services of the libraries (the install points listed in
// docs/ARCHITECTURE.md), after the frame is loaded: the image size limit is
// read from its settings.
void InstallStartupServices();

} // namespace vellum
