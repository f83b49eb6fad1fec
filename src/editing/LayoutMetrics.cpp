/*
 * Computes the card editor's zoom, length and guide numbers, with lengths in 0.1 mm logical units
 * and zooms in percent.
 */
#include "editing/LayoutMetrics.h"

#include <algorithm>
#include <cstdlib>

namespace vellum {

int NextZoomStep(int scale, int direction) {
    if (direction > 0) {
        // Scanning up returns the first larger step: 120 goes to 150, and 400 stays 400.
        for (int step : kZoomSteps)
            if (step > scale) return step;
    } else if (direction < 0) {
        // Scanning down returns the first smaller step, so 120 goes to 100; direction 0 keeps the
        // scale.
        for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
            if (*it < scale) return *it;
    }
    return scale;
}

int FitZoom(int width, int height, int32_t logWidth, int32_t logHeight, int dpi) {
    if (logWidth <= 0 || logHeight <= 0 || dpi <= 0) return 100;
    // Logical units are 0.1 mm: 254 of them to the inch.
    const int64_t byWidth = int64_t(std::max(width, 1)) * 254 * 100 / (int64_t(logWidth) * dpi);
    const int64_t byHeight = int64_t(std::max(height, 1)) * 254 * 100 / (int64_t(logHeight) * dpi);
    return int(std::clamp<int64_t>(std::min(byWidth, byHeight), 1, 10000));
}

QString FormatLength(int32_t units) {
    // Sign and magnitude are split so that -5 writes as -0.5mm.
    const int64_t a = std::llabs(int64_t(units));
    return QStringLiteral("%1%2.%3mm")
        .arg(units < 0 ? QStringLiteral("-") : QString())
        .arg(a / 10)
        .arg(a % 10);
}

// Rounds half up to whole millimetres: 124 becomes 120 and 125 becomes 130.
int32_t GuidePosition(int32_t v, bool exact) { return exact ? v : (v + 5) / 10 * 10; }

bool GuideOnCard(TPoint guide, TPoint cardSize) {
    // A non-zero X marks a vertical guide; otherwise only Y is checked.
    if (guide.X != 0) return guide.X >= 0 && guide.X <= cardSize.X;
    return guide.Y >= 0 && guide.Y <= cardSize.Y;
}

QString GuideHint(TPoint guide, TPoint cardSize) {
    if (!GuideOnCard(guide, cardSize)) return QStringLiteral("ｶﾞｲﾄﾞ削除");
    if (guide.X != 0)
        return QStringLiteral("左から%1 右から%2")
            .arg(FormatLength(guide.X), FormatLength(cardSize.X - guide.X));
    return QStringLiteral("上から%1 下から%2").arg(FormatLength(guide.Y), FormatLength(cardSize.Y - guide.Y));
}

} // namespace vellum
