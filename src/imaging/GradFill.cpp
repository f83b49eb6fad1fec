/*
 * Renders a gradient as a square kGradMapSize-wide 24-bit picture and paints it into a canvas
 * rectangle. A TGradFill subclass chosen by kind supplies an index map, one table index per pixel,
 * computed from pixel position and angle. MakeGradTable supplies the colour table, interpolated
 * from the colour list and mirrored for the reversed kinds. Render looks up each pixel's index in
 * that table, and PaintGradation ties the steps together, resampling for printers and drawing with
 * a copy mode it restores afterwards.
 */
#include "imaging/GradFill.h"

#include "imaging/Resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellum {

namespace {

constexpr int64_t kOne = 65536; // 16.16 fixed point
constexpr int kLast = kGradMapSize - 1;
constexpr int kMaxPrintedSide = 4096;

int64_t Fixed(double v) { return int64_t(v * double(kOne)); } // truncating

// 2k/127 - 1 in 16.16, truncated.
int64_t GridCoord(int k) { return (int64_t(2 * k - kLast) * kOne) / kLast; }

// Keeps any index inside the colour table, including ones pushed past either end by rounding or
// geometry.
uint16_t ClampIndex(int64_t i) { return uint16_t(std::clamp<int64_t>(i, 0, kGradTableSize - 1)); }

struct TDirection {
    // Sin and Cos give the direction in 16.16; M is the larger of their magnitudes, used to
    // stretch projections so the corner lying furthest along the direction reaches the end of the
    // table.
    int64_t Sin, Cos, M;
};

// phi = 360 - angle degrees; m = max(|sin phi|, |cos phi|).
TDirection Direction(int angle) {
    // At angle 0, phi is 2π: the sine truncates to 0 and the cosine and M to 65536, so the
    // gradient runs along the vertical axis.
    const double phi = (360.0 - double(angle)) * std::numbers::pi / 180;
    const double s = std::sin(phi), c = std::cos(phi);
    return {Fixed(s), Fixed(c), Fixed(std::max(std::fabs(s), std::fabs(c)))};
}

uint8_t Channel(TColor c, int shift) { return uint8_t(c >> shift); }

} // namespace

// Kinds not listed in the switch fall through to the angled fill, so Create never returns null.
std::unique_ptr<TGradFill> TGradFill::Create(rgGradationKind kind) {
    switch (kind) {
    case rgGradationKind::rgkSimple:
        return std::make_unique<TGradFillAngled>();
    case rgGradationKind::rgkBoxToRim:
    case rgGradationKind::rgkBoxToCenter:
        return std::make_unique<TGradFillDiamond>(kind);
    case rgGradationKind::rgkCircleToRim:
    case rgGradationKind::rgkCircleToCenter:
        return std::make_unique<TGradFillCircle>(kind);
    case rgGradationKind::rgkConeClockwise:
    case rgGradationKind::rgkConeCounterClockwise:
        return std::make_unique<TGradFillCone>(kind);
    }
    return std::make_unique<TGradFillAngled>();
}

// These three kinds read the colour table from its far end, so the list's first colour lands where
// the unreversed map would put the table's end.
bool TGradFill::Reversed() const {
    return FKind == rgGradationKind::rgkBoxToRim || FKind == rgGradationKind::rgkCircleToRim ||
           FKind == rgGradationKind::rgkConeClockwise;
}

// Entry p interpolates at position q*(n-1)/kGradTableSize: with two colours and q at half the
// table, i is 0 and frac is half, giving the midpoint. The last entry stops one step short of the
// final colour, a single colour fills the whole table, and an empty list gives an all-zero table.
// Only the three low bytes are interpolated; the top byte stays zero.
TGradTable MakeGradTable(const std::vector<TColor>& colors, bool reversed) {
    TGradTable table{};
    const int64_t n = int64_t(colors.size());
    if (n == 0) return table;
    for (int p = 0; p < kGradTableSize; ++p) {
        const int64_t q = reversed ? kGradTableSize - 1 - p : p;
        const int64_t num = q * (n - 1);
        const size_t i = size_t(num / kGradTableSize);
        const int64_t frac = num % kGradTableSize;
        // The min keeps c1 in range for a single colour, where i is 0 and i+1 would overrun.
        const TColor c0 = colors[i], c1 = colors[std::min(i + 1, size_t(n - 1))];
        TColor out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int64_t a = Channel(c0, shift), b = Channel(c1, shift);
            out |= TColor(std::clamp<int64_t>(a + frac * (b - a) / kGradTableSize, 0, 255)) << shift;
        }
        table[size_t(p)] = out;
    }
    return table;
}

TGradTable TGradFill::Table(const std::vector<TColor>& colors) const {
    if (!Closed() || colors.empty()) return MakeGradTable(colors, Reversed());
    // The first colour again at the end closes the turn seamlessly.
    std::vector<TColor> closed = colors;
    closed.push_back(colors.front());
    return MakeGradTable(closed, Reversed());
}

TDIB TGradFill::Render(const std::vector<TColor>& colors, int angle) const {
    const TGradTable table = Table(colors);
    const TGradIndexMap map = IndexMap(angle);
    TDIB dib(kGradMapSize, kGradMapSize, 24);
    for (int j = 0; j < kGradMapSize; ++j) {
        uint8_t* row = dib.ScanLine(j);
        for (int k = 0; k < kGradMapSize; ++k, row += 3) {
            // Every map entry has passed through ClampIndex, so it is a valid table index.
            const TColor c = table[map[size_t(j * kGradMapSize + k)]];
            // The byte at shift 16 is written first, so each pixel's bytes are in reverse order to
            // TColor's.
            row[0] = uint8_t(c >> 16);
            row[1] = uint8_t(c >> 8);
            row[2] = uint8_t(c);
        }
    }
    return dib;
}

TGradIndexMap TGradFillAngled::IndexMap(int angle) const {
    const TDirection d = Direction(angle);
    TGradIndexMap map(size_t(kGradMapSize * kGradMapSize));
    for (int j = 0; j < kGradMapSize; ++j) {
        const int64_t v = GridCoord(j);
        for (int k = 0; k < kGradMapSize; ++k) {
            const int64_t u = GridCoord(k);
            // along is the pixel's position projected onto the direction, in 16.16, and M rescales
            // it so the far corner reaches ±1. At angle 45, corner k=0, j=kLast: Sin -46340, Cos
            // 46340, along 92680, scaled 65533, index 1023.
            const int64_t along = (u * d.Sin + v * d.Cos) / kOne;
            const int64_t scaled = along * d.M / kOne;
            map[size_t(j * kGradMapSize + k)] = ClampIndex(512 + 512 * scaled / kOne);
        }
    }
    return map;
}

TGradIndexMap TGradFillDiamond::IndexMap(int angle) const {
    const TDirection d = Direction(angle);
    TGradIndexMap map(size_t(kGradMapSize * kGradMapSize));
    for (int j = 0; j < kGradMapSize; ++j) {
        const int64_t v = GridCoord(j);
        for (int k = 0; k < kGradMapSize; ++k) {
            const int64_t u = GridCoord(k);
            // a and b are the distances along and across the direction, so max(a, b) is constant
            // on squares turned by the angle; the centre maps to index 0, and points on the
            // square's edges reach kGradTableSize, which ClampIndex holds to the last entry.
            const int64_t a = std::abs(u * d.Sin + v * d.Cos) / kOne;
            const int64_t b = std::abs(u * d.Cos - v * d.Sin) / kOne;
            const int64_t scaled = std::max(a, b) * d.M / kOne;
            map[size_t(j * kGradMapSize + k)] = ClampIndex(kGradTableSize * scaled / kOne);
        }
    }
    return map;
}

TGradIndexMap TGradFillCircle::IndexMap(int) const {
    TGradIndexMap map(size_t(kGradMapSize * kGradMapSize));
    for (int j = 0; j < kGradMapSize; ++j) {
        for (int k = 0; k < kGradMapSize; ++k) {
            // Distances are measured from the point between the four middle pixels and scaled by
            // 4096; the angle is ignored, dist 367831 maps to kGradTableSize, and anything beyond
            // that is held to the last entry.
            const double dx = k - 63.5, dy = j - 63.5;
            const int32_t dist = int32_t(Round(4096 * std::sqrt(dx * dx + dy * dy)));
            map[size_t(j * kGradMapSize + k)] = ClampIndex(MulDiv(dist, kGradTableSize, 367831));
        }
    }
    return map;
}

TGradIndexMap TGradFillCone::IndexMap(int angle) const {
    const int64_t halfTurn = Round(4096 * std::numbers::pi);
    const int64_t start = Round(4096 * double(angle) * std::numbers::pi / 180);
    TGradIndexMap map(size_t(kGradMapSize * kGradMapSize));
    for (int j = 0; j < kGradMapSize; ++j) {
        for (int k = 0; k < kGradMapSize; ++k) {
            const double dx = k - 63.5, dy = j - 63.5;
            // atan2(dx, dy) measures from the downward axis, so pixels straight below the centre
            // get 0 before start is added.
            int64_t value = Round(4096 * std::atan2(dx, dy)) + start;
            // C++ % keeps the sign, so the second add-and-mod folds negatives into [-halfTurn,
            // halfTurn): a value of -halfTurn-10 becomes halfTurn-10.
            value = ((value + halfTurn) % (2 * halfTurn) + 2 * halfTurn) % (2 * halfTurn) - halfTurn;
            const int32_t index = MulDiv(int32_t(value + halfTurn), kGradTableSize, int32_t(2 * halfTurn));
            map[size_t(j * kGradMapSize + k)] = ClampIndex(std::min(index, kGradTableSize - 1));
        }
    }
    return map;
}

void PaintGradation(TCanvas& canvas, const TRect& rect, const std::vector<TColor>& colors, int angle,
                    rgGradationKind kind, bool inverted) {
    // An empty colour list or rectangle paints nothing.
    if (colors.empty() || rect.IsEmpty()) return;
    // One colour paints as a flat gradient of itself.
    const std::vector<TColor> list = colors.size() == 1 ? std::vector<TColor>{colors[0], colors[0]} : colors;
    TDIB picture = TGradFill::Create(kind)->Render(list, angle);
    if (canvas.IsPrinter()) {
        // Printers would stretch blockily: resample smoothly to the area's
        // size in logical units (bounded, so huge areas stay affordable).
        const int w = std::min(rect.Width(), kMaxPrintedSide), h = std::min(rect.Height(), kMaxPrintedSide);
        picture = ResampleBitmap(picture, {0, 0, kGradMapSize, kGradMapSize}, w, h, TEdgeMode::emRepeat,
                                 TResampleFilter::rfLinear);
    }
    // The caller's copy mode is saved and put back after drawing, so inverted painting does not
    // carry over into later drawing.
    const TCopyMode mode = canvas.CopyMode();
    canvas.SetCopyMode(inverted ? TCopyMode::cmSrcInvert : TCopyMode::cmSrcCopy);
    picture.Draw(canvas, rect);
    canvas.SetCopyMode(mode);
}

} // namespace vellum
