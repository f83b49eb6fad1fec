#pragma once
// What the program's units register at start-up, in this order: the
// persistent classes streams create objects from, and the designers.

namespace vellum {

void RegisterStartupClasses();
// The object creator is registered last of the object unit's designers.
void RegisterStartupDesigners();
// Process-wide services of the libraries: the picture formats, the drawing
// objects' blend path and the report of objects that fail to paint.
void InstallStartupServices();
// The curve geometry and text snapping the curve ghosts bend arcs and texts with.
void InstallCurveGeometry();
// The text kinds' card hooks: date fields refreshed as a card is read, bound
// texts' field numbers for the document's renumbering. Installed once.
void InstallTextCardHooks();

} // namespace vellum
