/*
 * Keeps a stroke as two parallel lists, points and point kinds (move, line, Bézier, with a close
 * flag). It builds rectangles, ellipses and rounded rectangles from them and replays the figures
 * onto a canvas or an antialiased line renderer. Replay walks the kinds and calls a TReplayTarget.
 * TCanvasReplay hands lines and curves to the canvas in logical units. TAntialiasedReplay maps
 * each point to device pixels for a TAALineRec and has curves flattened first. Every setter keeps
 * both lists the same length, which Replay relies on because it reads kinds by point index.
 */
#include "objects/Stroke.h"

#include "core/Transformer.h"
#include "imaging/AALine.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>

namespace vellum {

namespace {

// The usual factor for drawing a quarter circle as one cubic: the control points sit this fraction
// of the radius from the ends. SetEllipse and SetRoundRect scale it by half the width, height or
// diameter.
constexpr double BezierCircle = 0.5522847;
// FlattenBezier samples t = 1/63 up to 62/63 and then the end point, so a curve becomes at most 63
// line segments.
constexpr int FlattenSteps = 63;
// The largest gap, in logical units, that Subdivide leaves between points of a straight edge.
constexpr double SubdivideStep = 8;
// Closing kinds: the point is drawn as the end of its line or curve, then a line runs back to the
// figure's start.
constexpr uint8_t PT_LINECLOSE = PT_LINETO | PT_CLOSEFIGURE;
constexpr uint8_t PT_BEZIERCLOSE = PT_BEZIERTO | PT_CLOSEFIGURE;

// Sums in 64 bits so two large coordinates cannot overflow; the division truncates toward zero, so
// Mid(-3, 0) is -1.
int32_t Mid(int32_t a, int32_t b) { return int32_t((int64_t(a) + b) / 2); }

// Where a replay goes; mapping tells which points share a device pixel.
class TReplayTarget {
public:
    explicit TReplayTarget(const TCanvas& mapping) : Mapping(mapping) {}
    virtual ~TReplayTarget() = default;
    virtual void MoveTo(TPoint p) = 0;
    virtual void LineTo(TPoint p) = 0;
    // By default each point of a run goes to LineTo, so the antialiased target puts a dot on every
    // vertex of a polyline.
    virtual void PolyLineTo(const std::vector<TPoint>& run) {
        for (const TPoint& p : run) LineTo(p);
    }
    // Does nothing by default, because Replay has already drawn the closing line to the figure's
    // start before calling it.
    virtual void CloseFigure() {}
    // A cubic from p0; by default flattened into lines.
    virtual void BezierTo(TPoint p0, TPoint p1, TPoint p2, TPoint p3);
    // Used only through LPtoDP, to turn logical points into device pixels.
    const TCanvas& Mapping;
};

// Forwards figures in logical units. A curve goes to PolyBezierTo from the pen's current point,
// which the previous call has just left at the curve's first point.
class TCanvasReplay : public TReplayTarget {
public:
    explicit TCanvasReplay(TCanvas& canvas) : TReplayTarget(canvas), FCanvas(canvas) {}
    void MoveTo(TPoint p) override { FCanvas.MoveTo(p.X, p.Y); }
    void LineTo(TPoint p) override { FCanvas.LineTo(p.X, p.Y); }
    void PolyLineTo(const std::vector<TPoint>& run) override { FCanvas.PolyLineTo(run); }
    void CloseFigure() override { FCanvas.CloseFigure(); }
    // The canvas keeps the curve and flattens it finer than logical units:
    // whole units turn a thick frame's corners into steps.
    void BezierTo(TPoint, TPoint p1, TPoint p2, TPoint p3) override { FCanvas.PolyBezierTo({p1, p2, p3}); }

private:
    TCanvas& FCanvas;
};

// Each vertex gets a dot after its line, so joins are round.
class TAntialiasedReplay : public TReplayTarget {
public:
    TAntialiasedReplay(TAALineRec& line, const TCanvas& mapping) : TReplayTarget(mapping), FLine(line) {}
    // A move draws no dot, so a lone move leaves nothing on the map.
    void MoveTo(TPoint p) override {
        const TPoint d = Mapping.LPtoDP(p);
        FLine.MoveTo(d.X, d.Y);
    }
    // TAALineRec receives device pixels, not logical units.
    void LineTo(TPoint p) override {
        const TPoint d = Mapping.LPtoDP(p);
        FLine.LineTo(d.X, d.Y);
        FLine.Dot(d.X, d.Y);
    }

private:
    TAALineRec& FLine;
};

// Lines from p0 along the cubic to p3, skipping points on the device pixel already reached.
void FlattenBezier(TReplayTarget& target, TPoint p0, TPoint p1, TPoint p2, TPoint p3) {
    // Starts from p0's pixel. If every sample and p3 land on that pixel, the curve emits no line
    // at all.
    TPoint last = target.Mapping.LPtoDP(p0);
    auto lineTo = [&](TPoint p) {
        const TPoint d = target.Mapping.LPtoDP(p);
        // The test compares device pixels, but the target still receives the logical point.
        if (d == last) return;
        last = d;
        target.LineTo(p);
    };
    for (int j = 1; j < FlattenSteps; ++j) {
        const double t = double(j) / FlattenSteps;
        const double s = 1 - t;
        const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, e = t * t * t;
        // The four weights always sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8, 1/8. Coordinates
        // are rounded half to even.
        lineTo({int32_t(RoundHalfEven(a * p0.X + b * p1.X + c * p2.X + e * p3.X)),
                int32_t(RoundHalfEven(a * p0.Y + b * p1.Y + c * p2.Y + e * p3.Y))});
    }
    // The curve ends exactly on p3 unless p3 shares the last emitted pixel.
    lineTo(p3);
}

void TReplayTarget::BezierTo(TPoint p0, TPoint p1, TPoint p2, TPoint p3) {
    FlattenBezier(*this, p0, p1, p2, p3);
}

// Walks the figures; a point of unknown kind ends the walk and closes the figure.
void Replay(const std::vector<TPoint>& points, const std::vector<uint8_t>& kinds, TReplayTarget& target) {
    // Kinds are read by point index, so kinds must have at least as many entries as points.
    const size_t n = points.size();
    // Remembered at each move; the closing kinds draw a line back to it.
    TPoint start;
    size_t i = 0;
    while (i < n) {
        const uint8_t kind = kinds[i];
        if (kind == PT_MOVETO) {
            start = points[i];
            target.MoveTo(start);
            ++i;
        } else if (kind == PT_LINETO) {
            // Consecutive line points go out as one run, so the canvas gets a single polyline
            // call.
            std::vector<TPoint> run;
            while (i < n && kinds[i] == PT_LINETO) run.push_back(points[i++]);
            target.PolyLineTo(run);
        } else if (kind == PT_LINECLOSE) {
            // The closing point's own line comes first, then the line back to start. That second
            // line has zero length when the figure already ends at its start, as in SetRoundRect.
            target.LineTo(points[i]);
            target.LineTo(start);
            target.CloseFigure();
            ++i;
        } else if (kind == PT_BEZIERTO && i + 2 < n && i > 0) {
            target.BezierTo(points[i - 1], points[i], points[i + 1], points[i + 2]);
            // Only the third point's kind decides closing; SetEllipse puts the close flag on that
            // point.
            if (kinds[i + 2] == PT_BEZIERCLOSE) {
                target.LineTo(start);
                target.CloseFigure();
            }
            i += 3;
        } else {
            // Also reached for a curve at index 0 or with fewer than three points left; everything
            // after it is ignored.
            target.CloseFigure();
            return;
        }
    }
}

// The points strictly between from and to, at most 8 units apart.
void AddIntermediates(TStroke& out, TPoint from, TPoint to) {
    const double dx = double(to.X) - from.X, dy = double(to.Y) - from.Y;
    const double length = std::hypot(dx, dy);
    double remaining = length;
    double at = 0;
    // Stops once 8 or fewer units remain. A 20-unit edge gets points at 8 and 16, a 16-unit edge
    // only at 8, and an edge of 8 units or zero length gets none, so length is never divided by
    // zero.
    while (remaining > SubdivideStep) {
        at += SubdivideStep;
        remaining -= SubdivideStep;
        out.AddPoint(int32_t(Round(from.X + dx * at / length)), int32_t(Round(from.Y + dy * at / length)),
                     PT_LINETO);
    }
}

} // namespace

const TClassInfo& TStroke::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TStroke, TPersistent>("TStroke", [](auto&) {});
    return info;
}

void TStroke::SetCount(int n) {
    // Negative counts clamp to zero, and both lists are resized together so their lengths stay
    // equal.
    const size_t size = size_t(std::max(n, 0));
    FPoints.resize(size);
    FKinds.resize(size);
}

void TStroke::AddPoint(int32_t x, int32_t y, uint8_t kind) {
    FPoints.push_back({x, y});
    FKinds.push_back(kind);
}

void TStroke::AppendPath(const TCanvas& canvas) {
    std::vector<TPoint> points;
    std::vector<uint8_t> kinds;
    canvas.GetPath(points, kinds);
    // The shorter list sets how many points are taken, which keeps this stroke's two lists the
    // same length.
    const size_t n = std::min(points.size(), kinds.size());
    for (size_t i = 0; i < n; ++i) AddPoint(points[i].X, points[i].Y, kinds[i]);
}

// Top left, top right, bottom right, bottom left; Replay's closing line completes the left edge.
void TStroke::SetRect(const TRect& r) {
    Clear();
    AddPoint(r.Left, r.Top, PT_MOVETO);
    AddPoint(r.Right, r.Top, PT_LINETO);
    AddPoint(r.Right, r.Bottom, PT_LINETO);
    AddPoint(r.Left, r.Bottom, PT_LINECLOSE);
}

void TStroke::SetEllipse(const TRect& r) {
    // For r = (0, 0, 100, 60): centre (50, 30), a = round(27.6) = 28, b = round(16.6) = 17. The
    // figure starts at (100, 30) and runs over the top, left and bottom back to it.
    const int32_t cx = Mid(r.Left, r.Right), cy = Mid(r.Top, r.Bottom);
    const auto a = int32_t(Round(r.Width() * BezierCircle / 2));
    const auto b = int32_t(Round(r.Height() * BezierCircle / 2));
    Clear();
    AddPoint(r.Right, cy, PT_MOVETO);
    const TPoint arcs[] = {{r.Right, cy - b}, {cx + a, r.Top},    {cx, r.Top},      {cx - a, r.Top},
                           {r.Left, cy - b},  {r.Left, cy},       {r.Left, cy + b}, {cx - a, r.Bottom},
                           {cx, r.Bottom},    {cx + a, r.Bottom}, {r.Right, cy + b}};
    // Eleven curve points plus the closing one make four triples, the form Replay consumes.
    for (const TPoint& p : arcs) AddPoint(p.X, p.Y, PT_BEZIERTO);
    AddPoint(r.Right, cy, PT_BEZIERCLOSE);
}

void TStroke::SetRoundRect(const TRect& r, int32_t cornerDiameter) {
    // q is the corner radius and k its control offset: d = 20 gives q = 10 and k = round(5.52) =
    // 6. An odd d loses its half unit in q.
    const int32_t d = cornerDiameter, q = d / 2;
    const auto k = int32_t(Round(d * BezierCircle / 2));
    const int32_t cx = Mid(r.Left, r.Right), cy = Mid(r.Top, r.Bottom);
    const int32_t L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    Clear();
    AddPoint(R, T + q, PT_MOVETO);
    // Each edge is its midpoint and its end, each corner one curve.
    const struct {
        TPoint P;
        uint8_t Kind;
    } points[] = {
        {{R, T + q - k}, PT_BEZIERTO}, {{R - q + k, T}, PT_BEZIERTO}, {{R - q, T}, PT_BEZIERTO},
        {{cx, T}, PT_LINETO},          {{L + q, T}, PT_LINETO},       {{L + q - k, T}, PT_BEZIERTO},
        {{L, T + q - k}, PT_BEZIERTO}, {{L, T + q}, PT_BEZIERTO},     {{L, cy}, PT_LINETO},
        {{L, B - q}, PT_LINETO},       {{L, B - q + k}, PT_BEZIERTO}, {{L + q - k, B}, PT_BEZIERTO},
        {{L + q, B}, PT_BEZIERTO},     {{cx, B}, PT_LINETO},          {{R - q, B}, PT_LINETO},
        {{R - q + k, B}, PT_BEZIERTO}, {{R, B - q + k}, PT_BEZIERTO}, {{R, B - q}, PT_BEZIERTO},
        {{R, cy}, PT_LINETO},          {{R, T + q}, PT_LINECLOSE},
    };
    for (const auto& p : points) AddPoint(p.P.X, p.P.Y, p.Kind);
}

TRect TStroke::GetBounds() const {
    if (FPoints.empty()) return {};
    TRect r{FPoints[0].X, FPoints[0].Y, FPoints[0].X, FPoints[0].Y};
    // Every stored point counts, Bézier control points included, so a curved figure's box can be
    // larger than the drawn curve.
    for (const TPoint& p : FPoints) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

void TStroke::Draw(TCanvas& canvas) const {
    // With no points, the canvas still gets one zero-length closed figure at the origin.
    if (FPoints.empty()) {
        canvas.MoveTo(0, 0);
        canvas.LineTo(0, 0);
        canvas.CloseFigure();
        return;
    }
    TCanvasReplay target(canvas);
    Replay(FPoints, FKinds, target);
}

void TStroke::DrawAntialiased(TDIB& map, const TCanvas& mapping) const {
    // The DIB is wrapped in an alpha-map line renderer and drawn through the TAALineRec overload.
    TAALineAlphaMap line(map);
    DrawAntialiased(line, mapping);
}

// The empty stroke's stand-in figure of Draw would leave a dot at the origin.
void TStroke::DrawAntialiased(TAALineRec& line, const TCanvas& mapping) const {
    // An empty stroke draws nothing here, since Replay's loop is never entered.
    TAntialiasedReplay target(line, mapping);
    Replay(FPoints, FKinds, target);
}

// Through Draw, an empty stroke selects the zero-length figure at the origin rather than an empty
// path.
void TStroke::SelectAsPath(TCanvas& canvas) const {
    canvas.BeginPath();
    Draw(canvas);
    canvas.EndPath();
}

void TStroke::Subdivide() {
    if (FPoints.empty()) return;
    // Only straight edges are split; move and curve points are copied as they are. Building into a
    // separate stroke keeps FPoints[i - 1] the unsplit previous point.
    TStroke out;
    TPoint start = FPoints[0];
    const size_t n = FPoints.size();
    for (size_t i = 0; i < n; ++i) {
        const TPoint p = FPoints[i];
        const uint8_t kind = FKinds[i];
        if (kind == PT_LINETO || kind == PT_LINECLOSE) {
            // The first point has no predecessor to measure from.
            if (i > 0) AddIntermediates(out, FPoints[i - 1], p);
            out.AddPoint(p.X, p.Y, PT_LINETO);
            if (kind == PT_LINECLOSE) {
                // The closing edge is split too, and the close flag moves to the last point added.
                // Replay then draws that point and the short rest of the edge back to start. When
                // the closing edge is 8 units or shorter, nothing is added and p keeps the flag.
                AddIntermediates(out, p, start);
                out.FKinds.back() = PT_LINECLOSE;
            }
        } else {
            if (kind == PT_MOVETO) start = p;
            out.AddPoint(p.X, p.Y, kind);
        }
    }
    FPoints = std::move(out.FPoints);
    FKinds = std::move(out.FKinds);
}

// Only the points move; the kinds stay, so curves remain curves.
void TStroke::Transform(const TTransformer& transformer) { transformer.TransformPoints(FPoints); }

void TStroke::Assign(const TPersistent* source) {
    // A source of any other class, or null, leaves this stroke unchanged.
    if (const auto* s = dynamic_cast<const TStroke*>(source)) {
        FPoints = s->FPoints;
        FKinds = s->FKinds;
    }
}

} // namespace vellum
