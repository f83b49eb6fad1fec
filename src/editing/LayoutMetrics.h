#pragma once
// The numbers of the card editor: zoom steps, lengths as the status bar and
// the guide hints write them, where a dragged guide lands.

#include "base/Numerics.h"

#include <QString>

#include <cstdint>

namespace vellum {

// The fixed zooms in percent, smallest first.
inline constexpr int kZoomSteps[] = {25, 50, 75, 100, 150, 200, 400};

// The next larger (direction > 0) or smaller step from scale; scale itself
// when there is none in that direction.
int NextZoomStep(int scale, int direction);
// The largest zoom (percent) at which a card of the logical size (0.1 mm)
// fits width x height pixels at dpi; 100 for a card without extent.
int FitZoom(int width, int height, int32_t logWidth, int32_t logHeight, int dpi);

// 0.1 mm as "-12.3mm": sign, millimetres, one decimal.
QString FormatLength(int32_t units);
// A dragged guide's position: whole millimetres unless exact.
int32_t GuidePosition(int32_t v, bool exact);
// The hint shown while a guide is dragged: the distances to both card edges
// ("左から%s 右から%s" for a vertical guide (x, 0), "上から%s 下から%s" for a
// horizontal one), or "ｶﾞｲﾄﾞ削除" when it lies off the card and would go.
QString GuideHint(TPoint guide, TPoint cardSize);
// True when the guide lies on the card (edges included).
bool GuideOnCard(TPoint guide, TPoint cardSize);

} // namespace vellum
