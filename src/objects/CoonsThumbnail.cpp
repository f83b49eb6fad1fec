/*
 * Renders a preview of a distortion pattern. A copy of the pattern maps the unit square, in 10000
 * grid units, onto itself and warps nine vertical and five horizontal grid lines of 33 points
 * each. The bounds of all warped points then scale each line into the image inside a 3-pixel
 * margin. The outer lines make a filled outline, the inner lines are drawn over the fill, and the
 * outline is stroked last.
 */
#include "objects/CoonsThumbnail.h"

#include "objects/CoonsDistortion.h"
#include "platform/PainterCanvas.h"

#include <algorithm>
#include <vector>

namespace vellum {

namespace {

constexpr int32_t kUnit = 10000; // the unit square in grid units
constexpr int kColumns = 8;
constexpr int kRows = 4;
constexpr int kSteps = 32; // points along every grid line
constexpr int kMargin = 3;
constexpr TColor kFillColor = 0xF8E8D8;
constexpr TColor kGridColor = 0xC8A888;
constexpr TColor kOutlineColor = 0x603010;

std::vector<TPoint> GridLine(bool vertical, int32_t at) {
    std::vector<TPoint> line;
    for (int s = 0; s <= kSteps; ++s) {
        const int32_t along = int32_t(int64_t(kUnit) * s / kSteps);
        line.push_back(vertical ? TPoint{at, along} : TPoint{along, at});
    }
    return line;
}

} // namespace

QImage DrawCoonsThumbnail(const TCoonsDistortion& pattern, int width, int height) {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);

    // A copy, so setting its rectangles leaves the caller's pattern unchanged.
    TCoonsDistortion map;
    map.Assign(&pattern);
    map.SetSourceRect({0, 0, kUnit, kUnit});
    map.SetDestRect({0, 0, kUnit, kUnit});
    std::vector<std::vector<TPoint>> columns, rows;
    for (int c = 0; c <= kColumns; ++c)
        columns.push_back(GridLine(true, int32_t(int64_t(kUnit) * c / kColumns)));
    for (int r = 0; r <= kRows; ++r) rows.push_back(GridLine(false, int32_t(int64_t(kUnit) * r / kRows)));
    TRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (auto* lines : {&columns, &rows})
        for (std::vector<TPoint>& line : *lines) {
            map.TransformPoints(line);
            for (const TPoint& p : line) {
                bounds.Left = std::min(bounds.Left, p.X);
                bounds.Top = std::min(bounds.Top, p.Y);
                bounds.Right = std::max(bounds.Right, p.X);
                bounds.Bottom = std::max(bounds.Bottom, p.Y);
            }
        }

    // Shapes wider or taller than the square keep their proportions to it.
    const int64_t spanX = std::max<int64_t>(int64_t(bounds.Right) - bounds.Left, 1);
    const int64_t spanY = std::max<int64_t>(int64_t(bounds.Bottom) - bounds.Top, 1);
    // Spans and rooms are at least 1, so the scaling never divides by zero. Example: a 100 × 50
    // image has room 93 × 43, so the left bound maps to x 3 and the right bound to x 96.
    const int64_t roomX = std::max(image.width() - 2 * kMargin - 1, 1);
    const int64_t roomY = std::max(image.height() - 2 * kMargin - 1, 1);
    auto toPixels = [&](std::vector<TPoint> line) {
        for (TPoint& p : line) {
            p.X = int32_t(kMargin + (int64_t(p.X) - bounds.Left) * roomX / spanX);
            p.Y = int32_t(kMargin + (int64_t(p.Y) - bounds.Top) * roomY / spanY);
        }
        return line;
    };

    // A clockwise ring: top row, right column downwards, bottom row reversed, left column upwards;
    // each corner appears twice where two lines meet.
    std::vector<TPoint> outline = toPixels(rows.front());
    const std::vector<TPoint> right = toPixels(columns.back());
    const std::vector<TPoint> bottom = toPixels(rows.back());
    const std::vector<TPoint> left = toPixels(columns.front());
    outline.insert(outline.end(), right.begin(), right.end());
    outline.insert(outline.end(), bottom.rbegin(), bottom.rend());
    outline.insert(outline.end(), left.rbegin(), left.rend());

    TPainterCanvas canvas(image);
    // The fill goes down first without a pen, so grid and outline stay on top of it.
    canvas.SetPen({TPenStyle::psClear});
    canvas.SetBrush({TBrushStyle::bsSolid, kFillColor});
    canvas.Polygon(outline);
    TPen grid;
    grid.Color = kGridColor;
    canvas.SetPen(grid);
    // Inner lines only; the first and last of each set belong to the outline.
    for (size_t c = 1; c + 1 < columns.size(); ++c) canvas.Polyline(toPixels(columns[c]));
    for (size_t r = 1; r + 1 < rows.size(); ++r) canvas.Polyline(toPixels(rows[r]));
    TPen edge;
    edge.Color = kOutlineColor;
    canvas.SetPen(edge);
    // Repeats the first point so the stroked outline closes.
    outline.push_back(outline.front());
    canvas.Polyline(outline);
    return image;
}

} // namespace vellum
