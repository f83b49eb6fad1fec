#pragma once
// The sheet that measures a printer's print position: a 1 mm grid over the
// whole sheet, every 10 mm stronger, and a cross at each corner of every
// card. Printed on the card paper, the distance from a cross to the cut
// corner, read on the grid, is the correction to enter.

#include "base/Numerics.h"

#include <QString>

namespace vellum {

class TCanvas;
class TPaperInfo;
class TPrintTarget;

// Crosses reach this far each way from a card corner (5.0 mm).
inline constexpr int32_t kCalibrationCrossArm = 50;

// On a canvas mapped to logical units with (0, 0) at the sheet's corner.
void DrawCalibrationSheet(TCanvas& canvas, const TPaperInfo& paper);
// One page on target, shifted by offset (0.1 mm) as a job would be.
// Raises the target's errors; a failed page is dropped.
void PrintCalibrationSheet(TPrintTarget& target, const TPaperInfo& paper, TPoint offset,
                           const QString& title);

} // namespace vellum
