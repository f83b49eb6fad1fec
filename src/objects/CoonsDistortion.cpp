/*
 * Implements a Coons-patch warp of the unit square. Each of four edges holds points at uniform
 * parameters 0 to 1, with a smooth flag per point. Adjacent edges share their corner points;
 * SetEdgePoint keeps those corners in step, and Neighbour uses them to walk past an edge's end
 * onto the next edge. TransformPoint turns a point into unit coordinates of the source rectangle,
 * evaluates the four edges with Evaluate, blends them with the corners that Prepare caches under a
 * lock, and scales the result into the destination. Data writes the stored blob, and SetData takes
 * one only after IsValidData accepts it.
 */
#include "objects/CoonsDistortion.h"

#include "base/Extended.h"
#include "base/Stream.h"
#include "objects/Stroke.h"

#include <QtEndian>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace vellum {

namespace {

constexpr int kHeaderSize = 16 + 4 * 4;
// Bytes per point, though the blob stores all coordinate pairs before all flag bytes.
constexpr int kPointSize = 2 * 10 + 1; // x, y and the flag byte
// Pattern coordinates live on the unit square; anything this far off is damage.
constexpr long double kMaxCoordinate = 1e6L;

// Whether long double is the x87 extended format itself, so values pass unchanged.
constexpr bool kNativeExtended = LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384;

// On a native x87 long double the first 10 bytes are the value itself; elsewhere it passes through
// double, losing the extra precision.
void PutExtended(QByteArray& out, long double value) {
    if constexpr (kNativeExtended) {
        char bytes[sizeof(long double)] = {};
        std::memcpy(bytes, &value, sizeof value);
        out.append(bytes, 10);
    } else {
        const std::array<uint8_t, 10> bytes = DoubleToExtended(double(value));
        out.append(reinterpret_cast<const char*>(bytes.data()), 10);
    }
}

// Finite, normal encodings within range only: infinities, NaNs and the
// encodings the processor refuses (unnormals, pseudo-denormals) are damage.
bool GetExtended(const char* bytes, long double& value) {
    const auto* b = reinterpret_cast<const uint8_t*>(bytes);
    // The 15-bit exponent is in bytes 8 and 9 with the sign masked off; the explicit integer bit
    // is the top bit of byte 7.
    const int exponent = ((b[9] & 0x7F) << 8) | b[8];
    const bool integerBit = (b[7] & 0x80) != 0;
    if (exponent == 0x7FFF) return false;
    if ((exponent != 0) != integerBit) {
        // A zero exponent with a clear integer bit is zero or a denormal; all else is malformed.
        return false;
    }
    if constexpr (kNativeExtended) {
        long double v = 0;
        std::memcpy(&v, bytes, 10);
        value = v;
    } else {
        value = ExtendedToDouble(b);
    }
    return std::fabs(value) <= kMaxCoordinate;
}

// n = 5 gives 0, 0.25, 0.5, 0.75, 1; a single point sits at 0.
long double Parameter(int i, int n) { return n > 1 ? static_cast<long double>(i) / (n - 1) : 0; }

// The edge and index where a boundary walk continues past an edge's end, and
// how the neighbour's parameter reads on this edge (offset + scale * t).
struct TContinuation {
    int Edge;
    int Index;
    long double Offset;
    long double Scale;
};

// Top and bottom run left to right, right and left top to bottom, and adjacent edges share their
// corner points, so a walk lands one past the neighbour's shared corner. With five points on each
// edge, top index 5 gives right index 1 at t = 1.25, and right index -1 gives top index 3 at t =
// -0.25.
TContinuation Continue(int edge, int i, const int counts[4]) {
    const int n = counts[edge];
    const int nt = counts[ceTop], nr = counts[ceRight], nb = counts[ceBottom], nl = counts[ceLeft];
    switch (edge) {
    case ceTop:
        return i < 0 ? TContinuation{ceLeft, -i, 0, -1} : TContinuation{ceRight, i - n + 1, 1, 1};
    case ceRight:
        return i < 0 ? TContinuation{ceTop, nt + i - 1, -1, 1}
                     : TContinuation{ceBottom, nb + nr - i - 2, 2, -1};
    case ceBottom:
        return i < 0 ? TContinuation{ceLeft, nl - 1 + i, -1, 1}
                     : TContinuation{ceRight, nr + nb - i - 2, 2, -1};
    default:
        return i < 0 ? TContinuation{ceTop, -i, 0, -1} : TContinuation{ceBottom, i - n + 1, 1, 1};
    }
}

// The other edge holding an edge's first or last point, and its index there.
bool CornerPartner(int edge, bool first, const int counts[4], int& otherEdge, int& otherIndex) {
    // Top's first is left's first and top's last is right's first; right's last is bottom's last;
    // bottom's first is left's last.
    auto lastOf = [&](int e) { return counts[e] - 1; };
    switch (edge) {
    case ceTop:
        otherEdge = first ? ceLeft : ceRight;
        otherIndex = 0;
        break;
    case ceRight:
        otherEdge = first ? ceTop : ceBottom;
        otherIndex = lastOf(otherEdge);
        break;
    case ceBottom:
        otherEdge = first ? ceLeft : ceRight;
        otherIndex = lastOf(otherEdge);
        break;
    default:
        otherEdge = first ? ceTop : ceBottom;
        otherIndex = 0;
        break;
    }
    return otherIndex >= 0 && otherIndex < counts[otherEdge];
}

// The identity square's point at parameter t of an edge.
TCoonsPoint IdentityPoint(int edge, long double t) {
    switch (edge) {
    case ceTop:
        return {t, 0};
    case ceRight:
        return {1, t};
    case ceBottom:
        return {t, 1};
    default:
        return {0, t};
    }
}

bool ValidEdge(int edge) { return edge >= ceTop && edge <= ceLeft; }

// Trunc toward zero of a device coordinate, saturated to the 32-bit range.
int32_t ToUnits(long double offset, long double scaled, int32_t original) {
    // Truncated before the offset is added: with offset 100, 42.7 gives 142 and -0.7 gives 100.
    const long double value = offset + std::trunc(scaled);
    if (std::isnan(value)) return original;
    if (value >= static_cast<long double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<long double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

} // namespace

const TClassInfo& TCoonsDistortion::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TCoonsDistortion, TTransformer>("TCoonsDistortion", [](auto& b) {
            TDefinedProperty data;
            data.Name = QStringLiteral("Data");
            data.ReadBinary = [](TPersistent& o, TStream& s) {
                static_cast<TCoonsDistortion&>(o).SetData(s.ReadAll());
            };
            data.WriteBinary = [](const TPersistent& o, TStream& s) {
                s.WriteBytes(static_cast<const TCoonsDistortion&>(o).Data());
            };
            b.Defined(std::move(data));
        });
    return info;
}

TCoonsDistortion::TCoonsDistortion() : FGuid(CreateGUID()) {}

int TCoonsDistortion::EdgeCount(int edge) const {
    return ValidEdge(edge) ? int(FEdges[size_t(edge)].Points.size()) : 0;
}

void TCoonsDistortion::SetEdgeCount(int edge, int n) {
    if (!ValidEdge(edge) || n < 0 || n == EdgeCount(edge)) return;
    TEdge& e = FEdges[size_t(edge)];
    // Kept points keep their values and added ones start at (0, 0), but every flag is cleared and
    // all parameters are recomputed.
    e.Points.resize(size_t(n));
    e.Smooth.assign(size_t(n), 0);
    e.Params.resize(size_t(n));
    for (int i = 0; i < n; ++i) e.Params[size_t(i)] = Parameter(i, n);
    FDirty = true;
}

TCoonsPoint TCoonsDistortion::GetEdgePoint(int edge, int i) const {
    if (!ValidEdge(edge)) return {};
    const int n = EdgeCount(edge);
    if (i >= 0 && i < n) return FEdges[size_t(edge)].Points[size_t(i)];
    TCoonsPoint p;
    long double t = 0;
    // Stays (0, 0) when the walk overshoots the neighbour as well.
    Neighbour(edge, i, p, t);
    return p;
}

bool TCoonsDistortion::Neighbour(int edge, int i, TCoonsPoint& p, long double& t) const {
    const int counts[4] = {EdgeCount(ceTop), EdgeCount(ceRight), EdgeCount(ceBottom), EdgeCount(ceLeft)};
    const TContinuation c = Continue(edge, i, counts);
    if (c.Index < 0 || c.Index >= counts[c.Edge]) return false;
    const TEdge& e = FEdges[size_t(c.Edge)];
    p = e.Points[size_t(c.Index)];
    t = c.Offset + c.Scale * e.Params[size_t(c.Index)];
    return true;
}

void TCoonsDistortion::SetEdgePoint(int edge, int i, TCoonsPoint p) {
    const int n = EdgeCount(edge);
    if (i < 0 || i >= n) return;
    FEdges[size_t(edge)].Points[size_t(i)] = p;
    FDirty = true;
    // The partner's own call sees FLinking and returns, so a corner is copied one hop and never
    // back.
    if (FLinking) return;
    const int counts[4] = {EdgeCount(ceTop), EdgeCount(ceRight), EdgeCount(ceBottom), EdgeCount(ceLeft)};
    FLinking = true;
    // A one-point edge shares both of its ends.
    for (const bool first : {true, false}) {
        // For a one-point edge index 0 is both ends, so both partners are updated.
        if (i != (first ? 0 : n - 1)) continue;
        int otherEdge = 0, otherIndex = 0;
        if (CornerPartner(edge, first, counts, otherEdge, otherIndex)) SetEdgePoint(otherEdge, otherIndex, p);
    }
    FLinking = false;
}

bool TCoonsDistortion::EdgeSmooth(int edge, int i) const {
    if (i < 0 || i >= EdgeCount(edge)) return false;
    return FEdges[size_t(edge)].Smooth[size_t(i)] != 0;
}

void TCoonsDistortion::SetEdgeSmooth(int edge, int i, bool smooth) {
    if (i < 0 || i >= EdgeCount(edge)) return;
    FEdges[size_t(edge)].Smooth[size_t(i)] = smooth ? 1 : 0;
    FDirty = true;
}

void TCoonsDistortion::Reset() {
    for (int edge = ceTop; edge <= ceLeft; ++edge) SetEdgeCount(edge, 0);
}

TCoonsDistortion::TExtent TCoonsDistortion::MakeExtent(const TRect& rect) {
    TExtent e;
    e.Rect = rect;
    e.Width = static_cast<long double>(rect.Right) - rect.Left;
    e.Height = static_cast<long double>(rect.Bottom) - rect.Top;
    // Zero size gives reciprocal 0 rather than a division by zero; IsActive refuses such
    // rectangles anyway.
    e.RWidth = e.Width != 0 ? 1 / e.Width : 0;
    e.RHeight = e.Height != 0 ? 1 / e.Height : 0;
    return e;
}

void TCoonsDistortion::SetSourceRect(const TRect& rect) { FSource = MakeExtent(rect); }

void TCoonsDistortion::SetDestRect(const TRect& rect) { FDest = MakeExtent(rect); }

bool TCoonsDistortion::IsIdentity() const {
    for (const TEdge& e : FEdges)
        if (!e.Points.empty()) return false;
    return true;
}

bool TCoonsDistortion::IsActive() const {
    return !IsIdentity() && FSource.Width != 0 && FSource.Height != 0 && FDest.Width != 0 &&
           FDest.Height != 0;
}

void TCoonsDistortion::ApplyRatio(int percent) {
    const long double b = static_cast<long double>(percent) / 100;
    for (int edge = ceTop; edge <= ceLeft; ++edge) {
        const int n = EdgeCount(edge);
        const bool all = edge == ceTop || edge == ceBottom;
        // Right and left skip their ends. Those corners were already moved through top and bottom,
        // whose SetEdgePoint copies them across, and moving them again would apply the ratio
        // twice. Example, 50 percent: a top point (0.5, -0.2) at parameter 0.5 moves to (0.5,
        // -0.1).
        for (int i = all ? 0 : 1; i < (all ? n : n - 1); ++i) {
            const TCoonsPoint id = IdentityPoint(edge, Parameter(i, n));
            const TCoonsPoint p = GetEdgePoint(edge, i);
            SetEdgePoint(edge, i, {id.X + b * (p.X - id.X), id.Y + b * (p.Y - id.Y)});
        }
    }
    FDirty = true;
}

// Corner order matches the blend in TransformPoint: top-left, top-right, bottom-right,
// bottom-left; it is called only with FPrepareLock held.
void TCoonsDistortion::Prepare() const {
    // The segment parameters are uniform and set with the counts; only the corners are cached.
    FCorners = {GetEdgePoint(ceTop, 0), GetEdgePoint(ceRight, 0),
                GetEdgePoint(ceBottom, EdgeCount(ceBottom) - 1), GetEdgePoint(ceLeft, EdgeCount(ceLeft) - 1)};
    FDirty = false;
}

TCoonsPoint TCoonsDistortion::Evaluate(int edge, long double t) const {
    const TEdge& e = FEdges[size_t(edge)];
    const int n = int(e.Points.size());
    const auto& P = e.Points;
    const auto& T = e.Params;
    int j = 0;
    while (!(j >= n - 2 || T[size_t(j + 1)] >= t)) ++j;
    // The point nearest t, ties going to j + 1.
    const int q = t - T[size_t(j)] >= T[size_t(j + 1)] - t ? j + 1 : j;
    if (e.Smooth[size_t(q)]) {
        TCoonsPoint before, after;
        long double tBefore = 0, tAfter = 0;
        bool known = true;
        if (q > 0) {
            before = P[size_t(q - 1)];
            tBefore = T[size_t(q - 1)];
        } else {
            // At an edge's end the outer neighbour comes from the adjacent edge, with its
            // parameter mapped onto this edge.
            known = Neighbour(edge, q - 1, before, tBefore);
        }
        if (q < n - 1) {
            after = P[size_t(q + 1)];
            tAfter = T[size_t(q + 1)];
        } else {
            known = known && Neighbour(edge, q + 1, after, tAfter);
        }
        if (known && tAfter != tBefore) {
            const TCoonsPoint& c = P[size_t(q)];
            const TCoonsPoint m1{(before.X + c.X) / 2, (before.Y + c.Y) / 2};
            const TCoonsPoint m2{(c.X + after.X) / 2, (c.Y + after.Y) / 2};
            // s runs 0 to 1 between the midpoints' parameters (tBefore + T[q]) / 2 and (T[q] +
            // tAfter) / 2, along a quadratic Bézier from m1 to m2 with the point as control.
            // Example, five points, q = 2, t = 0.5: s = 0.5, giving 0.25 m1 + 0.5 c + 0.25 m2.
            const long double s = (2 * t - T[size_t(q)] - tBefore) / (tAfter - tBefore);
            const long double a = (1 - s) * (1 - s), m = 2 * s * (1 - s), z = s * s;
            return {a * m1.X + m * c.X + z * m2.X, a * m1.Y + m * c.Y + z * m2.Y};
        }
    }
    // Linear on segment j; also the fallback when a smooth point's outer neighbour is unknown.
    const TCoonsPoint& p0 = P[size_t(j)];
    const TCoonsPoint& p1 = P[size_t(j + 1)];
    const long double dt = T[size_t(j + 1)] - T[size_t(j)];
    if (dt == 0) return {(p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2};
    const long double f = (t - T[size_t(j)]) / dt;
    return {p0.X + f * (p1.X - p0.X), p0.Y + f * (p1.Y - p0.Y)};
}

void TCoonsDistortion::TransformPoint(TPoint& p) const {
    if (!IsActive()) return;
    // A shape still being built (an edge without a segment) has no patch.
    for (const TEdge& e : FEdges)
        if (e.Points.size() < 2) return;
    // Corners are copied out under the lock, so the blend uses one consistent set while another
    // caller may be preparing.
    std::array<TCoonsPoint, 4> corners;
    {
        std::lock_guard<std::mutex> lock(FPrepareLock);
        if (FDirty) Prepare();
        corners = FCorners;
    }
    // Fractions of the source's width and height; points outside the source give values outside 0
    // to 1.
    const long double u = (static_cast<long double>(p.X) - FSource.Rect.Left) * FSource.RWidth;
    const long double v = (static_cast<long double>(p.Y) - FSource.Rect.Top) * FSource.RHeight;
    const TCoonsPoint top = Evaluate(ceTop, u), bottom = Evaluate(ceBottom, u);
    const TCoonsPoint left = Evaluate(ceLeft, v), right = Evaluate(ceRight, v);
    const TCoonsPoint &p00 = corners[0], &p10 = corners[1], &p11 = corners[2], &p01 = corners[3];
    auto blend = [&](auto coord) {
        // Sum of the interpolations between opposite edges, minus the bilinear interpolation of
        // the corners; with straight edges on the square's sides this returns (u, v).
        return (1 - v) * coord(top) + v * coord(bottom) + (1 - u) * coord(left) + u * coord(right) -
               (1 - u) * (1 - v) * coord(p00) - u * (1 - v) * coord(p10) - u * v * coord(p11) -
               (1 - u) * v * coord(p01);
    };
    const long double sx = blend([](const TCoonsPoint& c) { return c.X; });
    const long double sy = blend([](const TCoonsPoint& c) { return c.Y; });
    // The 0.01 lifts results a hair short of a whole unit, such as 41.99999 for 42, before
    // truncation.
    p.X = ToUnits(FDest.Rect.Left, sx * FDest.Width + 0.01L, p.X);
    p.Y = ToUnits(FDest.Rect.Top, sy * FDest.Height + 0.01L, p.Y);
}

void TCoonsDistortion::TransformStroke(TStroke& stroke) const { stroke.Transform(*this); }

void TCoonsDistortion::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TCoonsDistortion*>(source);
    if (!other) {
        TTransformer::Assign(source);
        return;
    }
    if (other == this) return;
    FGuid = other->FGuid;
    FEdges = other->FEdges;
    FSource = other->FSource;
    FDest = other->FDest;
    // Only the source's lock is taken, around its lazily written cache, so FDirty and FCorners
    // come from one state; FLinking is not copied.
    std::lock_guard<std::mutex> lock(other->FPrepareLock);
    FDirty = other->FDirty;
    FCorners = other->FCorners;
}

QByteArray TCoonsDistortion::Data() const {
    // Four two-point edges give 32 + 8 × 20 + 8 = 200 bytes; the identity gives the 32-byte header
    // alone.
    QByteArray out = FGuid.ToBytes();
    for (const TEdge& e : FEdges) {
        char count[4];
        qToLittleEndian<int32_t>(int32_t(e.Points.size()), count);
        out.append(count, 4);
    }
    for (const TEdge& e : FEdges)
        for (const TCoonsPoint& p : e.Points) {
            PutExtended(out, p.X);
            PutExtended(out, p.Y);
        }
    for (const TEdge& e : FEdges)
        for (const uint8_t smooth : e.Smooth) out.append(char(smooth ? 1 : 0));
    return out;
}

namespace {

// The four counts of a blob when they fit its length exactly and describe
// either the identity or four edges of at least two points each.
bool CheckCounts(const QByteArray& blob, int counts[4]) {
    if (blob.size() < kHeaderSize) return false;
    // Each count is bounded by the points the blob can hold. Example: 200 bytes hold (200 - 32) /
    // 21 = 8 points, which counts 2, 2, 2, 2 fill exactly.
    const int64_t available = (int64_t(blob.size()) - kHeaderSize) / kPointSize;
    int64_t total = 0;
    for (int edge = 0; edge < 4; ++edge) {
        counts[edge] = qFromLittleEndian<int32_t>(blob.constData() + 16 + 4 * edge);
        if (counts[edge] < 0 || counts[edge] > available) return false;
        total += counts[edge];
    }
    if (kHeaderSize + total * kPointSize != blob.size()) return false;
    if (total == 0) return true;
    for (int edge = 0; edge < 4; ++edge)
        if (counts[edge] < 2) return false;
    return true;
}

} // namespace

bool TCoonsDistortion::IsValidData(const QByteArray& blob) {
    int counts[4];
    if (!CheckCounts(blob, counts)) return false;
    const int64_t points = (blob.size() - kHeaderSize) / kPointSize;
    // Checks every x and y, 10 bytes each from the header on; flag bytes are not checked, and any
    // non-zero flag byte reads as set.
    for (int64_t k = 0; k < 2 * points; ++k) {
        long double value = 0;
        if (!GetExtended(blob.constData() + kHeaderSize + 10 * k, value)) return false;
    }
    return true;
}

void TCoonsDistortion::SetData(const QByteArray& blob) {
    if (!IsValidData(blob)) {
        Reset();
        FDirty = true;
        return;
    }
    int counts[4];
    // Only fills counts; it passes, as IsValidData has just checked the same blob.
    CheckCounts(blob, counts);
    // A GUID that FromBytes refuses leaves the current one.
    if (std::optional<TGUID> guid = TGUID::FromBytes(QByteArrayView(blob).first(16))) FGuid = *guid;
    const char* at = blob.constData() + kHeaderSize;
    for (int edge = 0; edge < 4; ++edge) {
        // Dropping to 0 first makes the second call act even for an unchanged count, so flags and
        // parameters are always reset.
        SetEdgeCount(edge, 0);
        SetEdgeCount(edge, counts[edge]);
    }
    // Points go in raw: corners are shared by construction of the blob.
    for (TEdge& e : FEdges)
        for (TCoonsPoint& p : e.Points) {
            // Results unchecked, since every coordinate was validated; writing straight into the
            // vectors bypasses SetEdgePoint's corner linking.
            GetExtended(at, p.X);
            GetExtended(at + 10, p.Y);
            at += 20;
        }
    for (TEdge& e : FEdges)
        for (uint8_t& smooth : e.Smooth) smooth = *at++ != 0 ? 1 : 0;
    FDirty = true;
}

} // namespace vellum
