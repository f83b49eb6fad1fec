/*
 * Implements the canvas state machine. Logical points pass through the integer mapping into
 * backend units (device pixels times SubPixels), rounded once, and become TDevicePath figures.
 * While a path is open (BeginPath to EndPath) figures are appended to FPath; otherwise they go
 * straight to DoFigure through Emit. Each clip change stores a QRegion in device pixels and, on
 * sub-pixel canvases, matching QPainterPath shapes in units, then takes a fresh serial and calls
 * DoClipChanged. SaveDC and RestoreDC copy the whole TState, so mapping, clip and pen position
 * come back together.
 */
#include "platform/Canvas.h"

#include <QPainterPathStroker>
#include <QPolygon>

#include <atomic>
#include <cmath>
#include <numbers>

namespace vellum {

namespace {

// n / d rounded to the nearest integer, halves away from zero.
int64_t RoundDiv(int64_t n, int64_t d) {
    // Makes the divisor positive so one rounding rule serves every sign: 7/2 gives (7+1)/2 = 4 and
    // -7/2 gives -((7+1)/2) = -4. The extent setters refuse zero and SetSubPixels keeps FSubPixels
    // at least 1, so the divisors used here stay non-zero.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

// Saturates instead of wrapping when a mapped value leaves the 32-bit range.
int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// One axis of (v - fromOrg) * toExt / fromExt + toOrg, worked in 64 bits and rounded only once at
// the end. For example v = 10, fromOrg = 0, fromExt = 3, toExt = 2, toOrg = 5 gives RoundDiv(20,
// 3) = 7, plus 5, which is 12.
int32_t MapAxis(int64_t v, int64_t fromOrg, int64_t fromExt, int64_t toExt, int64_t toOrg) {
    return Clamp32(RoundDiv((v - fromOrg) * toExt, fromExt) + toOrg);
}

TRect Normalized(TRect r) { return NormalizeRect(r); }

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// llround rounds halves away from zero, the same rule as RoundDiv.
TPoint RoundPoint(QPointF p) { return {Clamp32(std::llround(p.x())), Clamp32(std::llround(p.y()))}; }

// The elements of a QPainterPath with its curves kept, rounded to pixels.
TDevicePath FromPainterPathElements(const QPainterPath& path) {
    // Qt stores a cubic as one CurveToElement (the first control point) and two
    // CurveToDataElements. Each becomes a PT_BEZIERTO point, which gives the triples that
    // ToPainterPath reads back.
    TDevicePath out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            out.Add(RoundPoint(e), PT_MOVETO);
            break;
        case QPainterPath::LineToElement:
            out.Add(RoundPoint(e), PT_LINETO);
            break;
        case QPainterPath::CurveToElement:
        case QPainterPath::CurveToDataElement:
            out.Add(RoundPoint(e), PT_BEZIERTO);
            break;
        }
    }
    return out;
}

// Flags the last point of the last figure; an empty path is left alone.
void CloseLast(TDevicePath& path) {
    if (!path.Kinds.empty()) path.Kinds.back() |= PT_CLOSEFIGURE;
}

} // namespace

QPainterPath TDevicePath::ToPainterPath(TFillMode fillMode) const {
    QPainterPath path;
    path.setFillRule(fillMode == TFillMode::fmWinding ? Qt::WindingFill : Qt::OddEvenFill);
    const size_t n = Points.size();
    for (size_t i = 0; i < n; ++i) {
        const QPointF p(Points[i].X, Points[i].Y);
        uint8_t kind = Kinds[i];
        // The close bit is masked off to get the kind; any kind other than a move or a Bézier is
        // drawn as a line.
        switch (kind & ~PT_CLOSEFIGURE) {
        case PT_MOVETO:
            path.moveTo(p);
            break;
        case PT_BEZIERTO:
            // A Bézier takes three points. With fewer left, the point is drawn as a line instead
            // of reading past the end.
            if (i + 2 < n) {
                path.cubicTo(p, QPointF(Points[i + 1].X, Points[i + 1].Y),
                             QPointF(Points[i + 2].X, Points[i + 2].Y));
                i += 2;
                // The close flag of a curve is read from its end point, the third of the triple.
                kind = Kinds[i];
            } else {
                path.lineTo(p);
            }
            break;
        default:
            path.lineTo(p);
            break;
        }
        if (kind & PT_CLOSEFIGURE) path.closeSubpath();
    }
    return path;
}

TDevicePath TDevicePath::FromPainterPath(const QPainterPath& path) {
    TDevicePath out;
    // toSubpathPolygons flattens curves, so the result holds only moves and lines.
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        std::vector<TPoint> pts;
        for (const QPointF& p : polygon) {
            const TPoint q = RoundPoint(p);
            // Points that round to the same unit as their predecessor are dropped.
            if (pts.empty() || !(pts.back() == q)) pts.push_back(q);
        }
        // The repeated start point is dropped because CloseLast closes the figure anyway. A
        // subpath left with fewer than two points is skipped. For example
        // (0,0),(0.4,0),(10,0),(10,10),(0,0) becomes (0,0),(10,0),(10,10).
        if (pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
        if (pts.size() < 2) continue;
        out.Add(pts[0], PT_MOVETO);
        for (size_t i = 1; i < pts.size(); ++i) out.Add(pts[i], PT_LINETO);
        CloseLast(out);
    }
    return out;
}

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

int TCanvas::SaveDC() {
    // Pushes a copy of the current state; the returned depth is the level that RestoreDC(n) takes
    // back.
    FSaved.push_back(FState);
    DoSaved(int(FSaved.size()));
    return int(FSaved.size());
}

bool TCanvas::RestoreDC(int level) {
    const int depth = int(FSaved.size());
    // With three saved states, level -1 gives index 2 (the last save) and level 1 gives index 0.
    // Level 0, or one beyond the depth, falls outside and is refused.
    const int target = level < 0 ? depth + level : level - 1; // index of the state to take back
    if (target < 0 || target >= depth) return false;
    // Compared before FState is overwritten. Serials differ whenever the clip changed after that
    // save, so the backend rebuilds its clip only when needed.
    const bool clipChanged = FSaved[size_t(target)].ClipSerial != FState.ClipSerial;
    FState = FSaved[size_t(target)];
    // Drops the restored state and every state above it; the new depth equals target, which
    // DoRestored receives.
    FSaved.resize(size_t(target));
    DoRestored(target);
    if (clipChanged) DoClipChanged();
    return true;
}

void TCanvas::SetMapping(const TCoordMapping& mapping) {
    // The mode comes first: in mmText SetMapMode resets both extents and the extent setters ignore
    // their input. A mapping in mmText therefore ends with extents 1 whatever it carries, and zero
    // extents in it leave the previous ones in place.
    SetMapMode(mapping.Mode);
    SetWindowOrg(mapping.WindowOrg);
    SetViewportOrg(mapping.ViewportOrg);
    SetWindowExt(mapping.WindowExt);
    SetViewportExt(mapping.ViewportExt);
}

void TCanvas::SetMapMode(TMapMode mode) {
    FState.Mapping.Mode = mode;
    // Switching to mmAnisotropic keeps the current extents, which are 1:1 right after mmText.
    if (mode == TMapMode::mmText) {
        FState.Mapping.WindowExt = {1, 1};
        FState.Mapping.ViewportExt = {1, 1};
    }
}

void TCanvas::SetWindowExt(TPoint ext) {
    // Negative extents are accepted and flip the axis; Normalized repairs the rectangles this
    // turns over.
    if (FState.Mapping.Mode == TMapMode::mmText || ext.X == 0 || ext.Y == 0) return;
    FState.Mapping.WindowExt = ext;
}

void TCanvas::SetViewportExt(TPoint ext) {
    if (FState.Mapping.Mode == TMapMode::mmText || ext.X == 0 || ext.Y == 0) return;
    FState.Mapping.ViewportExt = ext;
}

TPoint TCanvas::LPtoDP(TPoint p) const {
    const TCoordMapping& m = FState.Mapping;
    return {MapAxis(p.X, m.WindowOrg.X, m.WindowExt.X, m.ViewportExt.X, m.ViewportOrg.X),
            MapAxis(p.Y, m.WindowOrg.Y, m.WindowExt.Y, m.ViewportExt.Y, m.ViewportOrg.Y)};
}

TPoint TCanvas::DPtoLP(TPoint p) const {
    // The inverse formula with its own rounding, so a round trip through LPtoDP need not return
    // the same point when the extents differ.
    const TCoordMapping& m = FState.Mapping;
    return {MapAxis(p.X, m.ViewportOrg.X, m.ViewportExt.X, m.WindowExt.X, m.WindowOrg.X),
            MapAxis(p.Y, m.ViewportOrg.Y, m.ViewportExt.Y, m.WindowExt.Y, m.WindowOrg.Y)};
}

TRect TCanvas::LPtoDP(const TRect& r) const {
    // BottomRight is mapped as a point, so the exclusive edge stays exclusive. Normalizing puts
    // the corners back in order after a flipped axis.
    const TPoint a = LPtoDP(r.TopLeft()), b = LPtoDP(r.BottomRight());
    return Normalized({a.X, a.Y, b.X, b.Y});
}

TRect TCanvas::DPtoLP(const TRect& r) const {
    const TPoint a = DPtoLP(r.TopLeft()), b = DPtoLP(r.BottomRight());
    return Normalized({a.X, a.Y, b.X, b.Y});
}

int32_t TCanvas::LengthToDevice(int32_t logical) const {
    const TCoordMapping& m = FState.Mapping;
    // Uses the x extents only, whatever the direction of the length.
    return Clamp32(std::abs(RoundDiv(int64_t(logical) * m.ViewportExt.X, m.WindowExt.X)));
}

TPoint TCanvas::ToUnits(TPoint p) const {
    const TCoordMapping& m = FState.Mapping;
    // The viewport extent and origin are scaled by SubPixels, so rounding happens in units and not
    // in whole pixels. With s = 4, window extent 3 and viewport extent 1, x = 1 maps to
    // RoundDiv(4, 3) = 1 unit, where a device pixel would round to 0.
    const int64_t s = FSubPixels;
    return {MapAxis(p.X, m.WindowOrg.X, m.WindowExt.X, m.ViewportExt.X * s, m.ViewportOrg.X * s),
            MapAxis(p.Y, m.WindowOrg.Y, m.WindowExt.Y, m.ViewportExt.Y * s, m.ViewportOrg.Y * s)};
}

TPoint TCanvas::FromUnits(TPoint p) const {
    const TCoordMapping& m = FState.Mapping;
    const int64_t s = FSubPixels;
    return {MapAxis(p.X, m.ViewportOrg.X * s, m.ViewportExt.X * s, m.WindowExt.X, m.WindowOrg.X),
            MapAxis(p.Y, m.ViewportOrg.Y * s, m.ViewportExt.Y * s, m.WindowExt.Y, m.WindowOrg.Y)};
}

int32_t TCanvas::LengthToUnits(int32_t logical) const {
    const TCoordMapping& m = FState.Mapping;
    return Clamp32(std::abs(RoundDiv(int64_t(logical) * m.ViewportExt.X * FSubPixels, m.WindowExt.X)));
}

namespace {

// One counter shared by all canvases, so two different clip states never share a serial. The first
// value handed out is 1, which differs from the 0 of a default state.
uint64_t NextClipSerial() {
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}

} // namespace

void TCanvas::SetClipRegion(const std::optional<QRegion>& region) {
    FState.Clip = region;
    FState.ClipPaths.clear();
    // A missing region clears both forms. With whole pixels ClipPaths stays empty and the region
    // alone describes the clip.
    if (region && FSubPixels > 1) {
        QPainterPath path;
        path.addRegion(*region);
        FState.ClipPaths.push_back(QTransform::fromScale(FSubPixels, FSubPixels).map(path));
    }
    FState.ClipSerial = NextClipSerial();
    DoClipChanged();
}

QPainterPath TCanvas::UnitRectPath(const TRect& r) const {
    QPainterPath path;
    // A rectangle in device pixels, scaled into backend units.
    path.addRect(QRectF(double(r.Left) * FSubPixels, double(r.Top) * FSubPixels,
                        double(r.Width()) * FSubPixels, double(r.Height()) * FSubPixels));
    return path;
}

void TCanvas::CombineClip(const QRegion& shape, const QPainterPath& unitShape, TClipCombine mode) {
    const bool hadClip = FState.Clip.has_value();
    // With no clip the base is the whole drawable area. An exclusion then cuts from the full
    // device, and an intersection is also limited to it.
    const QRegion base = hadClip ? *FState.Clip : QRegion(ToQRect(DeviceRect()));
    switch (mode) {
    case TClipCombine::ccAnd:
        FState.Clip = base.intersected(shape);
        break;
    case TClipCombine::ccDiff:
        FState.Clip = base.subtracted(shape);
        break;
    case TClipCombine::ccCopy:
        FState.Clip = shape;
        break;
    }
    if (FSubPixels > 1) {
        // The shapes are kept apart and met by the backend; only a
        // subtraction needs the geometry worked out here.
        std::vector<QPainterPath>& paths = FState.ClipPaths;
        // The clip is the common part of all ClipPaths. An intersection appends its shape and a
        // copy starts the list afresh with its shape.
        if (mode == TClipCombine::ccCopy) paths.clear();
        if (mode == TClipCombine::ccDiff) {
            if (paths.empty()) paths.push_back(UnitRectPath(DeviceRect()));
            // Subtracting from one member is enough, since (A and B) minus S equals A and (B minus
            // S). With no member yet, the device rectangle stands in for one.
            paths.back() = paths.back().subtracted(unitShape);
        } else {
            paths.push_back(unitShape);
        }
    }
    FState.ClipSerial = NextClipSerial();
    DoClipChanged();
}

void TCanvas::IntersectClipRect(const TRect& r) {
    // The region gets the rounded device rectangle; the unit shape below is wider.
    const TRect device = LPtoDP(r);
    QPainterPath unitShape;
    if (FSubPixels > 1) {
        // Out to whole pixels, so a shape's smoothed edge along its own
        // bounds is not cut once more.
        const TPoint a = ToUnits(r.TopLeft()), b = ToUnits(r.BottomRight());
        const TRect u = Normalized({a.X, a.Y, b.X, b.Y});
        const auto down = [this](int32_t v) { return int32_t(std::floor(double(v) / FSubPixels)); };
        const auto up = [this](int32_t v) { return int32_t(std::ceil(double(v) / FSubPixels)); };
        // For example, with s = 4 the units 5..14 become pixels 1..4 (floor 5/4 and ceil 14/4),
        // which is the unit rectangle 4..16.
        unitShape = UnitRectPath({down(u.Left), down(u.Top), up(u.Right), up(u.Bottom)});
    }
    CombineClip(QRegion(ToQRect(device)), unitShape, TClipCombine::ccAnd);
}

void TCanvas::ExcludeClipRect(const TRect& r) {
    const TRect device = LPtoDP(r);
    // The unit shape is the same rounded device rectangle, so the smoothed clip and the region cut
    // away the same pixels.
    CombineClip(QRegion(ToQRect(device)), FSubPixels > 1 ? UnitRectPath(device) : QPainterPath(),
                TClipCombine::ccDiff);
}

void TCanvas::SelectClipPath(TClipCombine mode) {
    // Works only on a closed path; while it is being recorded the call is ignored.
    if (FPathOpen) return;
    const QPainterPath path = FPath.ToPainterPath(FState.FillMode);
    // The clip is kept in device pixels.
    const QTransform toDevice = QTransform::fromScale(1.0 / FSubPixels, 1.0 / FSubPixels);
    // The fill polygon is rounded to integers for the region, using the fill rule taken from the
    // current FillMode.
    const QRegion shape(path.toFillPolygon(toDevice).toPolygon(), path.fillRule());
    // The path is consumed before combining. The unit path still passes to CombineClip, which uses
    // it only when SubPixels is above 1.
    FPath.Clear();
    CombineClip(shape, path, mode);
}

TRect TCanvas::DeviceClipBox() const {
    if (!FState.Clip) return DeviceRect();
    const QRect b = FState.Clip->boundingRect();
    // QRegion bounds are inclusive, so the exclusive right edge is x + width.
    return b.isEmpty() ? TRect{} : TRect{b.x(), b.y(), b.x() + b.width(), b.y() + b.height()};
}

std::pair<TRect, bool> TCanvas::ClipBox() const {
    const TRect box = DeviceClipBox();
    if (box.IsEmpty()) return {TRect{}, false};
    return {DPtoLP(box), true};
}

TDevicePen TCanvas::DevicePen() const {
    const TPen& pen = FState.Pen;
    TDevicePen d;
    // Never thinner than a device pixel.
    d.Width = pen.Width == 0 ? 0 : std::max(FSubPixels, LengthToUnits(pen.Width));
    // An inside-frame pen is drawn solid; RectFigure does its inset.
    d.Style = pen.Style == TPenStyle::psInsideFrame ? TPenStyle::psSolid : pen.Style;
    if (!pen.Geometric && d.Width > FSubPixels &&
        (d.Style == TPenStyle::psDash || d.Style == TPenStyle::psDot))
        d.Style = TPenStyle::psSolid;
    d.Color = pen.Color;
    d.Mode = pen.Mode;
    // Only a geometric pen keeps its ends and joins; every other pen draws round ones.
    d.EndCap = pen.Geometric ? pen.EndCap : TPenEndCap::pecRound;
    d.Join = pen.Geometric ? pen.Join : TPenJoin::pjRound;
    d.MiterLimit = FState.MiterLimit;
    return d;
}

void TCanvas::Emit(TFigureKind kind, const TDevicePath& path, bool fill, bool stroke) {
    // A clear brush or pen turns off that part, but the backend still receives the figure.
    DoFigure(kind, path, fill && BrushVisible(), stroke && PenVisible());
}

void TCanvas::AddFigure(TFigureKind kind, TDevicePath figure, bool closed) {
    // Inside a path the figure is appended and FFigureOpen is cleared, so a following LineTo
    // starts a new figure at the pen position. Outside a path a closed figure is filled and
    // stroked, an open one only stroked.
    if (figure.Empty()) return;
    if (closed) CloseLast(figure);
    if (FPathOpen) {
        FPath.Points.insert(FPath.Points.end(), figure.Points.begin(), figure.Points.end());
        FPath.Kinds.insert(FPath.Kinds.end(), figure.Kinds.begin(), figure.Kinds.end());
        FFigureOpen = false;
        return;
    }
    Emit(kind, figure, closed, true);
}

void TCanvas::MoveTo(int32_t x, int32_t y) {
    // The pen position is in logical units; outside a path a move draws nothing.
    FState.PenPos = {x, y};
    if (!FPathOpen) return;
    const TPoint d = ToUnits(FState.PenPos);
    // A move right after a move replaces it: an empty figure is no figure.
    if (!FPath.Kinds.empty() && FPath.Kinds.back() == PT_MOVETO) {
        FPath.Points.back() = d;
    } else {
        FPath.Add(d, PT_MOVETO);
    }
    FFigureOpen = true;
    FFigureStart = d;
}

void TCanvas::PolyLineTo(const std::vector<TPoint>& points) {
    if (points.empty()) return;
    if (FPathOpen) {
        // After AddFigure or CloseFigure no figure is open, so a move to the pen position starts
        // one first.
        if (!FFigureOpen) MoveTo(FState.PenPos.X, FState.PenPos.Y);
        for (const TPoint& p : points) FPath.Add(ToUnits(p), PT_LINETO);
    } else {
        TDevicePath line;
        line.Add(ToUnits(FState.PenPos), PT_MOVETO);
        for (const TPoint& p : points) line.Add(ToUnits(p), PT_LINETO);
        // A single point is reported as a line, more as a polyline. In both cases the pen ends on
        // the last point.
        Emit(points.size() == 1 ? TFigureKind::fkLine : TFigureKind::fkPolyline, line, false, true);
    }
    FState.PenPos = points.back();
}

void TCanvas::LineTo(int32_t x, int32_t y) { PolyLineTo({TPoint{x, y}}); }

void TCanvas::PolyBezierTo(const std::vector<TPoint>& points) {
    // Points beyond a multiple of three are ignored: seven points draw two curves, and the pen
    // ends on the sixth.
    const size_t n = points.size() / 3 * 3;
    if (n == 0) return;
    if (FPathOpen) {
        if (!FFigureOpen) MoveTo(FState.PenPos.X, FState.PenPos.Y);
        for (size_t i = 0; i < n; ++i) FPath.Add(ToUnits(points[i]), PT_BEZIERTO);
    } else {
        TDevicePath curve;
        curve.Add(ToUnits(FState.PenPos), PT_MOVETO);
        for (size_t i = 0; i < n; ++i) curve.Add(ToUnits(points[i]), PT_BEZIERTO);
        Emit(TFigureKind::fkBezier, curve, false, true);
    }
    FState.PenPos = points[n - 1];
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    // Fewer than two points draw nothing. Unlike PolyLineTo, the pen position is left unchanged.
    if (points.size() < 2) return;
    TDevicePath line;
    line.Add(ToUnits(points[0]), PT_MOVETO);
    for (size_t i = 1; i < points.size(); ++i) line.Add(ToUnits(points[i]), PT_LINETO);
    if (FPathOpen) {
        AddFigure(TFigureKind::fkPolyline, std::move(line), false);
    } else {
        Emit(TFigureKind::fkPolyline, line, false, true);
    }
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    if (points.size() < 2) return;
    TDevicePath figure;
    figure.Add(ToUnits(points[0]), PT_MOVETO);
    for (size_t i = 1; i < points.size(); ++i) figure.Add(ToUnits(points[i]), PT_LINETO);
    // Closed, so outside a path it is filled as well as stroked.
    AddFigure(TFigureKind::fkPolygon, std::move(figure), true);
}

// Outlined shapes exclude their right and bottom edge, and an inside-frame
// pen moves the outline inwards so that the whole pen stays in the shape.
TDevicePath TCanvas::RectFigure(const TRect& r, bool adjustEdges) const {
    // Corners are converted to units before normalizing, so a flipped mapping still yields the
    // top-left first.
    const TPoint a = ToUnits(r.TopLeft()), b = ToUnits(r.BottomRight());
    TRect d = Normalized({a.X, a.Y, b.X, b.Y});
    if (adjustEdges) {
        const int32_t s = FSubPixels;
        // One device pixel (s units) comes off the right and bottom edge.
        d.Right -= s;
        d.Bottom -= s;
        if (FState.Pen.Style == TPenStyle::psInsideFrame) {
            const int32_t w = DevicePen().Width;
            // For example s = 1, w = 5, rectangle 0..10: the right edge becomes 9, then the
            // outline runs through 2..7, and a 5-wide pen centred there covers 0..4 and 5..9.
            if (w > s) d = {d.Left + w / 2, d.Top + w / 2, d.Right - (w - s) / 2, d.Bottom - (w - s) / 2};
        }
    }
    TDevicePath figure;
    // Four corners, not closed here; callers take Points[0] as top-left and Points[2] as
    // bottom-right.
    figure.Add({d.Left, d.Top}, PT_MOVETO);
    figure.Add({d.Right, d.Top}, PT_LINETO);
    figure.Add({d.Right, d.Bottom}, PT_LINETO);
    figure.Add({d.Left, d.Bottom}, PT_LINETO);
    return figure;
}

void TCanvas::Rectangle(const TRect& r) { AddFigure(TFigureKind::fkRectangle, RectFigure(r, true), true); }

void TCanvas::FillRect(const TRect& r) {
    // Without the edge adjustment the filled area ends at the exclusive edges. FillRect goes to
    // the backend even while a path is open.
    TDevicePath figure = RectFigure(r, false);
    CloseLast(figure);
    DoFigure(TFigureKind::fkFillRect, figure, BrushVisible(), false);
}

void TCanvas::RoundRect(const TRect& r, int32_t cornerWidth, int32_t cornerHeight) {
    const TDevicePath box = RectFigure(r, true);
    const TPoint a = box.Points[0], b = box.Points[2];
    // Each radius is half the corner size, capped at half the box.
    const double rx = std::min(LengthToUnits(cornerWidth) / 2.0, (b.X - a.X) / 2.0);
    const TCoordMapping& m = FState.Mapping;
    // The y radius maps through the y extents in floating point, without the rounding of the x
    // length.
    const double ry =
        std::min(std::abs(double(cornerHeight) * m.ViewportExt.Y * FSubPixels / m.WindowExt.Y) / 2.0,
                 (b.Y - a.Y) / 2.0);
    QPainterPath path;
    path.addRoundedRect(QRectF(a.X, a.Y, b.X - a.X, b.Y - a.Y), rx, ry);
    TDevicePath figure = FromPainterPathElements(path);
    // Qt's rounded rectangle returns to its start point; that copy is dropped because AddFigure
    // closes the figure.
    if (figure.Points.size() > 1 && figure.Points.back() == figure.Points.front()) {
        figure.Points.pop_back();
        figure.Kinds.pop_back();
    }
    AddFigure(TFigureKind::fkRoundRect, std::move(figure), true);
}

TDevicePath TCanvas::EllipseFigure(const TRect& d) const {
    // Four quarter arcs, the control points at the usual 0.5523 of the radii.
    constexpr double k = 0.5522847498;
    const double cx = (d.Left + d.Right) / 2.0, cy = (d.Top + d.Bottom) / 2.0;
    const double a = (d.Right - d.Left) / 2.0 * k, b = (d.Bottom - d.Top) / 2.0 * k;
    auto p = [](double x, double y) { return RoundPoint(QPointF(x, y)); };
    TDevicePath figure;
    // Starts at the right middle and runs through top, left and bottom, which is counter-clockwise
    // on the screen. Twelve points make four curves, the last ending on the start point.
    figure.Add(p(d.Right, cy), PT_MOVETO);
    const QPointF pts[12] = {{double(d.Right), cy - b},  {cx + a, double(d.Top)},    {cx, double(d.Top)},
                             {cx - a, double(d.Top)},    {double(d.Left), cy - b},   {double(d.Left), cy},
                             {double(d.Left), cy + b},   {cx - a, double(d.Bottom)}, {cx, double(d.Bottom)},
                             {cx + a, double(d.Bottom)}, {double(d.Right), cy + b},  {double(d.Right), cy}};
    for (const QPointF& q : pts) figure.Add(p(q.x(), q.y()), PT_BEZIERTO);
    return figure;
}

void TCanvas::Ellipse(const TRect& r) {
    const TDevicePath box = RectFigure(r, true);
    // Uses the adjusted box, so an inside-frame pen insets ellipses too.
    const TRect d{box.Points[0].X, box.Points[0].Y, box.Points[2].X, box.Points[2].Y};
    AddFigure(TFigureKind::fkEllipse, EllipseFigure(d), true);
}

void TCanvas::Arc(const TRect& r, TPoint start, TPoint end) {
    const TDevicePath box = RectFigure(r, true);
    const QRectF d(box.Points[0].X, box.Points[0].Y, box.Points[2].X - box.Points[0].X,
                   box.Points[2].Y - box.Points[0].Y);
    // A box without area draws no arc.
    if (d.width() <= 0 || d.height() <= 0) return;
    const QPointF c = d.center();
    // The parametric angle (counter-clockwise on the screen) of the point
    // where the ray from the centre through p meets the ellipse.
    auto angle = [&](TPoint lp) {
        const TPoint p = ToUnits(lp);
        // Dividing by the box size turns the ray direction into the parametric angle. The y offset
        // is negated because the screen's y axis points down.
        const double t = std::atan2(-(p.Y - c.y()) / d.height(), (p.X - c.x()) / d.width());
        return t * 180 / std::numbers::pi;
    };
    const double a0 = angle(start);
    double sweep = angle(end) - a0;
    while (sweep <= 0) sweep += 360;
    QPainterPath path;
    path.arcMoveTo(d, a0);
    path.arcTo(d, a0, sweep);
    TDevicePath figure = FromPainterPathElements(path);
    if (FPathOpen) {
        AddFigure(TFigureKind::fkArc, std::move(figure), false);
    } else {
        Emit(TFigureKind::fkArc, figure, false, true);
    }
}

void TCanvas::BeginPath() {
    // Any previous path is discarded.
    FPath.Clear();
    FPathOpen = true;
    FFigureOpen = false;
}

void TCanvas::EndPath() {
    if (!FPathOpen) return;
    // A trailing move starts no figure.
    if (!FPath.Kinds.empty() && FPath.Kinds.back() == PT_MOVETO) {
        FPath.Points.pop_back();
        FPath.Kinds.pop_back();
    }
    FPathOpen = false;
    FFigureOpen = false;
}

void TCanvas::AbortPath() {
    FPath.Clear();
    FPathOpen = false;
    FFigureOpen = false;
}

void TCanvas::CloseFigure() {
    // Does nothing unless a figure of the open path is still being continued.
    if (!FPathOpen || !FFigureOpen) return;
    CloseLast(FPath);
    FFigureOpen = false;
}

void TCanvas::FillPath() {
    // Only after EndPath. The path is consumed, as it is by StrokePath and StrokeAndFillPath.
    if (FPathOpen) return;
    Emit(TFigureKind::fkFillPath, FPath, true, false);
    FPath.Clear();
}

void TCanvas::StrokePath() {
    if (FPathOpen) return;
    Emit(TFigureKind::fkStrokePath, FPath, false, true);
    FPath.Clear();
}

void TCanvas::StrokeAndFillPath() {
    if (FPathOpen) return;
    Emit(TFigureKind::fkStrokeAndFillPath, FPath, true, true);
    FPath.Clear();
}

Qt::PenCapStyle ToQtCap(TPenEndCap cap) {
    // Any other cap draws round.
    return cap == TPenEndCap::pecFlat     ? Qt::FlatCap
           : cap == TPenEndCap::pecSquare ? Qt::SquareCap
                                          : Qt::RoundCap;
}

Qt::PenJoinStyle ToQtJoin(TPenJoin join) {
    // Any other join draws round.
    return join == TPenJoin::pjMiter   ? Qt::SvgMiterJoin
           : join == TPenJoin::pjBevel ? Qt::BevelJoin
                                       : Qt::RoundJoin;
}

void TCanvas::WidenPath() {
    // The stroke is at least one device pixel wide, even for a cosmetic pen. The outline is
    // simplified and then flattened into closed polygons, so curves do not survive.
    if (FPathOpen || FPath.Empty()) return;
    const TDevicePen pen = DevicePen();
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(FSubPixels, pen.Width));
    stroker.setCapStyle(ToQtCap(pen.EndCap));
    stroker.setJoinStyle(ToQtJoin(pen.Join));
    // Both count the whole mitre length in pen widths.
    stroker.setMiterLimit(pen.MiterLimit);
    if (pen.Style == TPenStyle::psDash) stroker.setDashPattern(Qt::DashLine);
    if (pen.Style == TPenStyle::psDot) stroker.setDashPattern(Qt::DotLine);
    const QPainterPath widened = stroker.createStroke(FPath.ToPainterPath(TFillMode::fmWinding)).simplified();
    FPath = TDevicePath::FromPainterPath(widened);
}

void TCanvas::GetPath(std::vector<TPoint>& points, std::vector<uint8_t>& kinds) const {
    points.clear();
    // The kinds are copied unchanged; only the points are converted back to logical units.
    kinds = FPath.Kinds;
    points.reserve(FPath.Points.size());
    for (const TPoint& p : FPath.Points) points.push_back(FromUnits(p));
}

void TCanvas::Draw(int32_t x, int32_t y, const QImage& image) {
    if (image.isNull()) return;
    const TPoint d = ToUnits(TPoint{x, y});
    const int32_t u = FSubPixels;
    // Each image pixel covers one device pixel, which is SubPixels units.
    DoImage(image, {{d.X, d.Y, d.X + image.width() * u, d.Y + image.height() * u},
                    {0, 0, image.width(), image.height()}});
}

bool TCanvas::StretchDraw(const TRect& dest, const QImage& image, const TRect& source) {
    // A null image counts as drawn.
    if (image.isNull()) return true;
    const TPoint a = ToUnits(dest.TopLeft()), b = ToUnits(dest.BottomRight());
    return DrawImageUnits({a.X, a.Y, b.X, b.Y}, image, source);
}

bool TCanvas::StretchDrawDevice(const TRect& deviceDest, const QImage& image, const TRect& source) {
    const int64_t u = FSubPixels;
    const TRect& d = deviceDest;
    // Multiplied in 64 bits and clamped, since device pixels times units can exceed 32 bits.
    return DrawImageUnits({Clamp32(d.Left * u), Clamp32(d.Top * u), Clamp32(d.Right * u),
                           Clamp32(d.Bottom * u)},
                          image, source);
}

bool TCanvas::DrawImageUnits(const TRect& dest, const QImage& image, const TRect& source) {
    if (image.isNull()) return true;
    // The source is cut to the image bounds. An empty source or destination counts as success, so
    // only DoImage's own answer can return false.
    const TRect s = IntersectRect(Normalized(source), {0, 0, image.width(), image.height()});
    const TRect d = Normalized(dest);
    if (s.IsEmpty() || d.IsEmpty()) return true;
    return DoImage(image, {d, s});
}

namespace {

// A Qt path as figures in backend units: curves stay curves.
TDevicePath RoundedFigures(const QPainterPath& path) {
    TDevicePath out;
    auto at = [](const QPointF& p) { return TPoint{Clamp32(Round(p.x())), Clamp32(Round(p.y()))}; };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // Each new figure closes the one before it, and the end closes the last, because glyph
            // outlines are filled.
            CloseLast(out);
            out.Add(at(e), PT_MOVETO);
            break;
        case QPainterPath::LineToElement:
            out.Add(at(e), PT_LINETO);
            break;
        case QPainterPath::CurveToElement:
            // A curve takes its two data elements with it; a curve cut short at the end is
            // dropped. Stray data elements are ignored.
            if (i + 2 < path.elementCount()) {
                out.Add(at(e), PT_BEZIERTO);
                out.Add(at(path.elementAt(i + 1)), PT_BEZIERTO);
                out.Add(at(path.elementAt(i + 2)), PT_BEZIERTO);
            }
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    CloseLast(out);
    return out;
}

} // namespace

QTransform TCanvas::UnitTransform() const {
    // The device transform is applied first, then the scale into units.
    return DeviceTransform() * QTransform::fromScale(FSubPixels, FSubPixels);
}

QTransform TCanvas::DeviceTransform() const {
    const TCoordMapping& m = FState.Mapping;
    const double sx = m.Mode == TMapMode::mmText ? 1.0 : double(m.ViewportExt.X) / m.WindowExt.X;
    const double sy = m.Mode == TMapMode::mmText ? 1.0 : double(m.ViewportExt.Y) / m.WindowExt.Y;
    // For example a window origin of 100, viewport origin 0 and extents 1 to 2 give sx = 0.5 and
    // an offset of -50, so x = 100 maps to 0.
    return QTransform(sx, 0, 0, sy, m.ViewportOrg.X - m.WindowOrg.X * sx,
                      m.ViewportOrg.Y - m.WindowOrg.Y * sy);
}

void TCanvas::FillGlyphs(const QPainterPath& logical, TColor color, const std::vector<TPlacedGlyph>* glyphs) {
    if (logical.isEmpty()) return;
    // Transformed without rounding; rounding happens in RoundedFigures or in the backend.
    QPainterPath device = UnitTransform().map(logical);
    device.setFillRule(Qt::WindingFill);
    if (FPathOpen) {
        const TDevicePath figures = RoundedFigures(device);
        FPath.Points.insert(FPath.Points.end(), figures.Points.begin(), figures.Points.end());
        FPath.Kinds.insert(FPath.Kinds.end(), figures.Kinds.begin(), figures.Kinds.end());
        FFigureOpen = false;
        return;
    }
    DoGlyphs(device, color, glyphs);
}

bool TCanvas::FillPlacedGlyphs(const std::vector<TPlacedGlyph>& glyphs, TColor color) {
    // The backend is not asked while a path is open or when there are no glyphs.
    return !FPathOpen && !glyphs.empty() && DoPlacedGlyphs(glyphs, color);
}

void TCanvas::DoGlyphs(const QPainterPath& device, TColor color, const std::vector<TPlacedGlyph>*) {
    // Brush and fill mode are swapped for a solid colour and the winding rule only for this call,
    // then put back, so the caller's state is unchanged.
    const TBrush brush = FState.Brush;
    const TFillMode fillMode = FState.FillMode;
    FState.Brush = TBrush{TBrushStyle::bsSolid, color};
    FState.FillMode = TFillMode::fmWinding;
    DoFigure(TFigureKind::fkFillPath, RoundedFigures(device), true, false);
    FState.Brush = brush;
    FState.FillMode = fillMode;
}

} // namespace vellum
