/*
 * Reads the headers of enhanced (EMF) and older Windows metafiles, plain or placeable, and plays
 * their records onto a TCanvas. ReadHeader classifies the bytes and finds the picture box.
 * ReadMetafileInfo turns that box into a nominal pixel size. PlayMetafile builds a TPlayer, which
 * saves the canvas state, installs a mapping of kSub canvas units per device pixel and walks the
 * records. Each record changes the TState or maps logical coordinates through Full() into
 * sub-pixel figures sent as canvas paths, glyph fills or stretched images. Every read goes through
 * TBytes, whose bounds failures throw TDamaged; play stops at the first damaged record and reports
 * false, keeping what was already drawn.
 */
#include "imaging/MetafilePlayer.h"

#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "imaging/DIB.h"
#include "platform/FontEngine.h"

#include <QPainter>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace vellum {

namespace {

// Canvas logical units per device pixel while a metafile plays: shapes keep
// their fractions down to the canvas's own sub-pixel units.
constexpr int kSub = 16;
// Limits of our own on what a file may make us keep.
constexpr size_t kMaxSavedStates = 4096;
// EMF indices and WMF slots at or above this are not stored.
constexpr uint32_t kMaxObjects = 65536;
// 2^24 = 16,777,216 pixels per record bitmap.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 24;
// Bound used by Finite, by Round's clamp and by the Everything rectangle.
constexpr double kMaxCoordinate = 1e9;
// A clip with more path elements than this is replaced by its bounding rectangle.
constexpr int kMaxClipElements = 4096;
// Strips a gradient rectangle is filled with, and how many rectangles get them.
constexpr int kGradientStrips = 32;
// Gradient records with more rectangles than this fill each rectangle as one strip.
constexpr uint32_t kMaxStripedGradients = 256;
// Outlines are asked at this size and scaled.
constexpr int kFontReference = 512;
// Side reported when a measured side is below one pixel.
constexpr int kNominalSize = 64;
// Largest side ReadMetafileInfo reports; larger ones are cut down to it.
constexpr int kLargestSide = 4096;

// A record that does not fit its bytes: the play ends there.
struct TDamaged {};

// A bounds-checked little-endian view over bytes it does not own. Every accessor throws TDamaged
// rather than read outside the view.
class TBytes {
public:
    TBytes(const uint8_t* data, int64_t size) : FData(data), FSize(size) {}
    int64_t Size() const { return FSize; }
    // Compares length with FSize - at instead of adding, so huge values cannot overflow. With size
    // 10, Has(8, 2) is true and Has(8, 3) is false.
    bool Has(int64_t at, int64_t length) const {
        return at >= 0 && length >= 0 && at <= FSize && length <= FSize - at;
    }
    void Need(int64_t at, int64_t length) const {
        if (!Has(at, length)) throw TDamaged{};
    }
    // The comma operator runs Need first, so the read happens only after the bounds check.
    uint8_t U8(int64_t at) const { return Need(at, 1), FData[at]; }
    uint16_t U16(int64_t at) const { return Need(at, 2), qFromLittleEndian<uint16_t>(FData + at); }
    int16_t I16(int64_t at) const { return Need(at, 2), qFromLittleEndian<int16_t>(FData + at); }
    uint32_t U32(int64_t at) const { return Need(at, 4), qFromLittleEndian<uint32_t>(FData + at); }
    int32_t I32(int64_t at) const { return Need(at, 4), qFromLittleEndian<int32_t>(FData + at); }
    float F32(int64_t at) const {
        const uint32_t bits = U32(at);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    const uint8_t* At(int64_t at, int64_t length) const { return Need(at, length), FData + at; }
    // A child view whose offset 0 is `at` in this one.
    TBytes Sub(int64_t at, int64_t length) const { return {At(at, length), length}; }

private:
    const uint8_t* FData;
    int64_t FSize;
};

// Keeps the low 24 bits; the top byte of the colour value is dropped.
TColor ColorRef(uint32_t c) { return c & 0xFFFFFF; }

// --- headers

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
// Compared with the EMF header at offset 40.
constexpr uint32_t kEmfSignature = 0x464D4520;

struct THeader {
    TMetafileKind Kind = TMetafileKind::mkNone;
    QRectF Box;        // EMF: reference-device pixels; WMF: logical units
    QPointF PxPerMm;   // EMF reference device
    // Placeable files start at 22 + 18 = 40; plain ones at 18.
    int64_t Start = 0; // first record after the headers (WMF)
    // True when the box came from a placeable header or a window the records set.
    bool HasWindow = false;
};

// Rejects NaN, infinities and magnitudes of kMaxCoordinate or more.
bool Finite(double v) { return std::isfinite(v) && std::fabs(v) < kMaxCoordinate; }

THeader ReadHeader(const TBytes& b) {
    THeader h;
    try {
        // An EMF starts with a header record of type 1, at least 88 bytes long, with the signature
        // at 40.
        if (b.Has(0, 88) && b.U32(0) == 1 && b.U32(40) == kEmfSignature) {
            const uint32_t size = b.U32(4);
            // The header's declared size must lie between 88 and the data's length.
            if (size < 88 || size > b.Size()) return h;
            const double devX = b.I32(72), devY = b.I32(76), mmX = b.I32(80), mmY = b.I32(84);
            // Pixels per millimetre of the reference device, from its size in pixels (72, 76) and
            // in millimetres (80, 84). Missing values fall back to 96 dpi, about 3.78 px/mm.
            h.PxPerMm = (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) ? QPointF(devX / mmX, devY / mmY)
                                                                     : QPointF(96 / 25.4, 96 / 25.4);
            const double fl = b.I32(24), ft = b.I32(28), fr = b.I32(32), fb = b.I32(36);
            // The frame at 24..36 is in 0.01 mm. For example, a frame 2540 wide at 96/25.4 px/mm
            // is 96 reference pixels.
            QRectF box(fl * h.PxPerMm.x() / 100, ft * h.PxPerMm.y() / 100, (fr - fl) * h.PxPerMm.x() / 100,
                       (fb - ft) * h.PxPerMm.y() / 100);
            if (!(box.width() > 0 && box.height() > 0)) {
                const double bl = b.I32(8), bt = b.I32(12), br = b.I32(16), bb = b.I32(20);
                // The bounds at 8..20 are inclusive, hence the +1: bounds 0..99 give a width of
                // 100.
                box = QRectF(bl, bt, br - bl + 1, bb - bt + 1);
            }
            if (!(box.width() > 0 && box.height() > 0)) return h;
            h.Box = box;
            h.Kind = TMetafileKind::mkEnhanced;
            return h;
        }
        int64_t at = 0;
        TMetafileKind kind = TMetafileKind::mkStandard;
        if (b.Has(0, 22) && b.U32(0) == kPlaceableKey) {
            const double l = b.I16(6), t = b.I16(8), r = b.I16(10), bt = b.I16(12);
            // A placeable box with zero width or height is not a metafile.
            if (r == l || bt == t) return h;
            h.Box = QRectF(QPointF(l, t), QPointF(r, bt));
            h.HasWindow = true;
            kind = TMetafileKind::mkPlaceable;
            at = 22;
        }
        // The standard header: type 1 or 2, nine words, version 0x100 or 0x300.
        const uint16_t type = b.U16(at), words = b.U16(at + 2), version = b.U16(at + 4);
        // Anything else at `at` is not a metafile.
        if ((type != 1 && type != 2) || words != 9 || (version != 0x100 && version != 0x300)) return h;
        h.Start = at + 18;
        h.Kind = kind;
        if (kind == TMetafileKind::mkStandard) {
            // The picture's extent is the first window the records set.
            QPointF org, ext;
            bool hasExt = false;
            // Walks the records, sized in 16-bit words, until a bad size or the terminating
            // function 0.
            for (int64_t p = h.Start; b.Has(p, 6);) {
                const int64_t bytes = int64_t(b.U32(p)) * 2;
                const uint16_t fn = b.U16(p + 4);
                if (bytes < 6 || !b.Has(p, bytes) || fn == 0) break;
                // Keeps the first origin that is not (0,0). Parameters are reversed: y at 6, x at
                // 8.
                if (fn == 0x020B && bytes >= 10 && org.isNull()) org = QPointF(b.I16(p + 8), b.I16(p + 6));
                if (fn == 0x020C && bytes >= 10) {
                    ext = QPointF(b.I16(p + 8), b.I16(p + 6));
                    hasExt = ext.x() != 0 && ext.y() != 0;
                    // The first nonzero extent ends the scan.
                    if (hasExt) break;
                }
                p += bytes;
            }
            // Without a window, the box is 1000 x 1000 and HasWindow stays false.
            if (!hasExt) ext = QPointF(1000, 1000);
            h.Box = QRectF(org, QSizeF(ext.x(), ext.y()));
            h.HasWindow = hasExt;
        }
    } catch (const TDamaged&) {
        // A read past the data anywhere in the header means the bytes are not a metafile.
        h.Kind = TMetafileKind::mkNone;
    }
    return h;
}

// --- the graphics objects

struct TLogPen {
    // Low four bits are the line style, 0xF00 the end cap, 0xF000 the join, 0x10000 geometric.
    uint32_t Style = 0; // PS_ style, end, join and type bits
    // In logical units; ApplyPen scales it.
    double Width = 0;   // logical
    TColor Color = clBlack;
};
struct TLogBrush {
    uint32_t Style = 0; // BS_
    TColor Color = clWhite;
    // Hatch indexes 0..5 select a pattern; any other index fills solid.
    uint32_t Hatch = 0;
};
struct TLogFont {
    // Negative: the em size itself. Positive: the cell height, which Text converts to an em.
    double Height = 0;
    // Tenths of a degree; Text divides by ten.
    int32_t Escapement = 0;
    int32_t Weight = 400;
    bool Italic = false;
    QString Face;
};

enum class TObjectKind { okOther, okPen, okBrush, okFont };
// One record holds all three kinds; Kind says which one Select copies. okOther only holds a slot.
struct TObject {
    TObjectKind Kind = TObjectKind::okOther;
    TLogPen Pen;
    TLogBrush Brush;
    TLogFont Font;
};

constexpr uint32_t PS_NULL = 5;
constexpr uint32_t PS_GEOMETRIC = 0x10000;
constexpr uint32_t BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2;

// A figure list in canvas logical units (sub-pixels), as the canvas's paths hold them.
struct TFigures {
    std::vector<QPointF> Points;
    std::vector<uint8_t> Kinds;
    // True while the last figure has not been closed; Continue checks it to decide whether a move
    // is needed.
    bool Open = false;
    void Add(QPointF p, uint8_t kind) {
        Points.push_back(p);
        Kinds.push_back(kind);
    }
    void Close() {
        if (!Kinds.empty()) Kinds.back() |= PT_CLOSEFIGURE;
        Open = false;
    }
    void Clear() {
        Points.clear();
        Kinds.clear();
        Open = false;
    }
    bool Empty() const { return Points.empty(); }
    // Appends a path's elements, each subpath a figure of its own.
    void AddPath(const QPainterPath& path, bool close) {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                // With close set, a new move first closes the figure before it.
                if (close && Open) Close();
                Add(e, PT_MOVETO);
                Open = true;
            } else if (e.isLineTo()) {
                Add(e, PT_LINETO);
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                Add(e, PT_BEZIERTO);
                Add(path.elementAt(i + 1), PT_BEZIERTO);
                Add(path.elementAt(i + 2), PT_BEZIERTO);
                i += 2;
            }
        }
        if (close && Open) Close();
    }
    QPainterPath ToPainterPath() const {
        QPainterPath path;
        for (size_t i = 0; i < Points.size(); ++i) {
            // The close flag is stripped to leave the point's kind.
            const uint8_t kind = Kinds[i] & ~PT_CLOSEFIGURE;
            if (kind == PT_MOVETO) {
                path.moveTo(Points[i]);
            } else if (kind == PT_BEZIERTO && i + 2 < Points.size()) {
                path.cubicTo(Points[i], Points[i + 1], Points[i + 2]);
                i += 2;
            } else {
                path.lineTo(Points[i]);
            }
            if (Kinds[i] & PT_CLOSEFIGURE) path.closeSubpath();
        }
        return path;
    }
};

// Everything a save record keeps; Save copies the whole struct.
struct TState {
    TLogPen Pen;
    TLogBrush Brush;
    TLogFont Font;
    // Mode 1 gets the identity scale in PageTransform's default branch.
    int MapMode = 1;
    // Extents start at 1 so that the ratios in PageTransform and Full never divide by zero.
    QPointF WinOrg{0, 0}, WinExt{1, 1}, VpOrg{0, 0}, VpExt{1, 1};
    // Used only for EMF, in Full.
    QTransform World;
    bool BkOpaque = true;
    TColor BkColor = clWhite;
    TColor TextColor = clBlack;
    uint32_t TextAlign = 0;
    bool Winding = false;
    bool Clockwise = false;
    double MiterLimit = 10;
    QPointF Pos;
    // Empty means no clip. It is held already mapped, in canvas sub-pixel units.
    std::optional<QPainterPath> Clip; // canvas logical units
};

// Unknown raster operations draw as a plain copy.
TCopyMode CopyModeOf(uint32_t rop) {
    switch (rop) {
    case 0x8800C6:
        return TCopyMode::cmSrcAnd;
    case 0xEE0086:
        return TCopyMode::cmSrcPaint;
    case 0x660046:
        return TCopyMode::cmSrcInvert;
    case 0x330008:
        return TCopyMode::cmNotSrcCopy;
    case 0xBB0226:
        return TCopyMode::cmMergePaint;
    default:
        return TCopyMode::cmSrcCopy;
    }
}

class TPlayer {
public:
    // For EMF, FRefToCanvas maps the header box onto dest. For example, box 0,0 200 x 100 onto
    // dest 10,20 100 x 50 gives scale 0.5 and offset (10, 20). WMF files instead start with the
    // header box as their window.
    TPlayer(TCanvas& canvas, const TRect& dest, const THeader& header, TBytes bytes)
        : FCanvas(canvas), FHeader(header), FBytes(bytes) {
        FDest = QRectF(dest.Left, dest.Top, dest.Width(), dest.Height());
        // Maps canvas coordinates to the sub-pixel units of the mapping installed below.
        FToSub = canvas.DeviceTransform() * QTransform::fromScale(kSub, kSub);
        FEnhanced = header.Kind == TMetafileKind::mkEnhanced;
        if (FEnhanced) {
            const double sx = FDest.width() / header.Box.width(), sy = FDest.height() / header.Box.height();
            FRefToCanvas = QTransform(sx, 0, 0, sy, FDest.left() - header.Box.left() * sx,
                                      FDest.top() - header.Box.top() * sy);
            FPxPerMm = header.PxPerMm;
        } else {
            FState.WinOrg = header.Box.topLeft();
            FState.WinExt = QPointF(header.Box.width(), header.Box.height());
        }
        // The saved level is restored in the destructor and by each ApplyClip.
        FBase = FCanvas.SaveDC();
        // A window extent of kSub against a viewport extent of 1 gives 16 logical units per device
        // pixel.
        FCanvas.SetMapping({TMapMode::mmAnisotropic, {0, 0}, {kSub, kSub}, {0, 0}, {1, 1}});
    }
    // Undoes the mapping and any clip the metafile set.
    ~TPlayer() { FCanvas.RestoreDC(FBase); }

    bool Play() {
        try {
            // A damaged record thrown outside the record loops also ends play as false.
            return FEnhanced ? PlayEnhanced() : PlayWindows();
        } catch (const TDamaged&) {
            return false;
        }
    }

private:
    // --- transforms

    QTransform PageTransform() const {
        // Maps logical units to reference-device pixels for EMF.
        const TState& s = FState;
        double sx = 1, sy = 1;
        switch (s.MapMode) {
        case 2:   // 0.1 mm
        case 3:   // 0.01 mm
        case 4:   // 0.01 inch
        case 5:   // 0.001 inch
        case 6: { // twips
            // Units per millimetre for modes 2..6.
            static constexpr double kUnitsPerMm[] = {10, 100, 100 / 25.4, 1000 / 25.4, 1440 / 25.4};
            const double u = kUnitsPerMm[s.MapMode - 2];
            sx = FPxPerMm.x() / u;
            // Fixed-unit modes have y growing upwards, hence the negative scale. For example, mode
            // 2 at 96 dpi gives 0.378 pixels per unit.
            sy = -FPxPerMm.y() / u;
            break;
        }
        case 7:
        case 8:
            // Modes 7 and 8 take the viewport/window ratio. Mode 7 uses the smaller magnitude on
            // both axes, keeping each sign.
            sx = s.VpExt.x() / s.WinExt.x();
            sy = s.VpExt.y() / s.WinExt.y();
            if (s.MapMode == 7) {
                const double m = std::min(std::fabs(sx), std::fabs(sy));
                sx = std::copysign(m, sx);
                sy = std::copysign(m, sy);
            }
            break;
        default:
            break;
        }
        // Puts the window origin at the viewport origin.
        return QTransform(sx, 0, 0, sy, s.VpOrg.x() - s.WinOrg.x() * sx, s.VpOrg.y() - s.WinOrg.y() * sy);
    }

    // Logical units to canvas logical units.
    QTransform Full() const {
        // QTransform products apply left first: world, then page, then reference device onto dest,
        // then sub-pixels.
        if (FEnhanced) return FState.World * PageTransform() * FRefToCanvas * FToSub;
        // WMF maps the window straight onto dest, ignoring viewport and map mode. For example, a
        // 1000 x 500 window onto a 200 x 100 dest scales by 0.2.
        const double sx = FDest.width() / FState.WinExt.x(), sy = FDest.height() / FState.WinExt.y();
        const QTransform window(sx, 0, 0, sy, FDest.left() - FState.WinOrg.x() * sx,
                                FDest.top() - FState.WinOrg.y() * sy);
        return window * FToSub;
    }
    // Non-finite, huge or nearly singular transforms are refused; whatever would be drawn through
    // them is skipped.
    static bool Usable(const QTransform& t) {
        return Finite(t.m11()) && Finite(t.m12()) && Finite(t.m21()) && Finite(t.m22()) && Finite(t.dx()) &&
               Finite(t.dy()) && std::fabs(t.determinant()) > 1e-18;
    }
    QPointF Map(QPointF p) const { return Full().map(p); }

    // --- emitting to the canvas

    static TPoint Round(QPointF p) {
        // Clamped first so that llround and the int32 narrowing stay in range.
        const auto r = [](double v) {
            return int32_t(std::llround(std::clamp(v, -kMaxCoordinate, kMaxCoordinate)));
        };
        return {r(p.x()), r(p.y())};
    }

    void ApplyPen(const QTransform& t) {
        const TLogPen& p = FState.Pen;
        TPen pen;
        // Styles 1 and 3 are dashed; 2, 4 and 8 dotted; 5 clear; every other style solid.
        const uint32_t style = p.Style & 0xF;
        pen.Color = p.Color;
        pen.Style = style == PS_NULL ? TPenStyle::psClear
                    : style == 1     ? TPenStyle::psDash
                    : style == 3     ? TPenStyle::psDash
                    : style == 2     ? TPenStyle::psDot
                    : style == 4     ? TPenStyle::psDot
                    : style == 8     ? TPenStyle::psDot
                                     : TPenStyle::psSolid;
        // The square root of |det| is the mean linear scale. For example, a width of 3 under 8
        // sub-pixels per unit is 24.
        const double scale = std::sqrt(std::fabs(t.determinant()));
        const double width = std::isfinite(scale) ? p.Width * scale : 0;
        pen.Geometric = (p.Style & PS_GEOMETRIC) != 0;
        // Cosmetic pens of at most one pixel (kSub sub-pixels) get width 0. Other pens get at
        // least 1 and at most 1e7.
        pen.Width = width <= kSub && !pen.Geometric ? 0 : int32_t(std::clamp(width, 1.0, 1e7));
        // A zero or negative logical width always gives width 0.
        if (p.Width <= 0) pen.Width = 0;
        const uint32_t cap = p.Style & 0xF00, join = p.Style & 0xF000;
        // Cap 0x100 is square, 0x200 flat, any other round; join 0x1000 is bevel, 0x2000 miter,
        // any other round.
        pen.EndCap = cap == 0x100   ? TPenEndCap::pecSquare
                     : cap == 0x200 ? TPenEndCap::pecFlat
                                    : TPenEndCap::pecRound;
        pen.Join = join == 0x1000   ? TPenJoin::pjBevel
                   : join == 0x2000 ? TPenJoin::pjMiter
                                    : TPenJoin::pjRound;
        FCanvas.SetPen(pen);
        FCanvas.SetMiterLimit(FState.MiterLimit);
    }

    TBrush CanvasBrush(const TLogBrush& b) const {
        if (b.Style == BS_NULL) return {TBrushStyle::bsClear, b.Color};
        if (b.Style == BS_HATCHED) {
            static constexpr TBrushStyle kHatches[] = {TBrushStyle::bsHorizontal, TBrushStyle::bsVertical,
                                                       TBrushStyle::bsFDiagonal,  TBrushStyle::bsBDiagonal,
                                                       TBrushStyle::bsCross,      TBrushStyle::bsDiagCross};
            // Hatch indexes outside 0..5 fill solid.
            return {b.Hatch < 6 ? kHatches[b.Hatch] : TBrushStyle::bsSolid, b.Color};
        }
        return {TBrushStyle::bsSolid, b.Color};
    }

    void Emit(const TFigures& f, bool fill, bool stroke) {
        // Nothing is drawn while the clip is empty.
        if (FClipEmpty || f.Empty()) return;
        const QTransform t = Full();
        const bool penVisible = (FState.Pen.Style & 0xF) != PS_NULL;
        // A null pen cancels stroking and a null brush cancels filling, whatever the caller asked.
        stroke = stroke && penVisible;
        fill = fill && FState.Brush.Style != BS_NULL;
        if (!fill && !stroke) return;
        FCanvas.SetFillMode(FState.Winding ? TFillMode::fmWinding : TFillMode::fmAlternate);
        // Opaque background mode paints the background colour under the hatch lines as a separate
        // fill first.
        if (fill && FState.Brush.Style == BS_HATCHED && FState.BkOpaque) {
            // An opaque background under the hatch lines.
            FCanvas.SetBrush({TBrushStyle::bsSolid, FState.BkColor});
            Send(f);
            FCanvas.FillPath();
        }
        ApplyPen(t);
        FCanvas.SetBrush(CanvasBrush(FState.Brush));
        Send(f);
        if (fill && stroke)
            FCanvas.StrokeAndFillPath();
        else if (fill)
            FCanvas.FillPath();
        else
            FCanvas.StrokePath();
    }

    // Sends figures as a canvas path, rounded to whole sub-pixels. Bezier points go out three at a
    // time, and a close drops any incomplete triple.
    void Send(const TFigures& f) {
        FCanvas.BeginPath();
        std::vector<TPoint> curve;
        for (size_t i = 0; i < f.Points.size(); ++i) {
            const uint8_t kind = f.Kinds[i] & ~PT_CLOSEFIGURE;
            const TPoint p = Round(f.Points[i]);
            if (kind == PT_MOVETO) {
                FCanvas.MoveTo(p.X, p.Y);
            } else if (kind == PT_BEZIERTO) {
                curve.push_back(p);
                if (curve.size() == 3) {
                    FCanvas.PolyBezierTo(curve);
                    curve.clear();
                }
            } else {
                FCanvas.LineTo(p.X, p.Y);
            }
            if (f.Kinds[i] & PT_CLOSEFIGURE) {
                curve.clear();
                FCanvas.CloseFigure();
            }
        }
        FCanvas.EndPath();
    }

    // A shape in logical units: into the open path, or drawn.
    void Shape(const QPainterPath& logical, bool closed, bool fill) {
        // Maps logical units to sub-pixels. Inside a path bracket the shape is added to FPath;
        // otherwise it is drawn at once, filled only when closed.
        const QTransform t = Full();
        if (!Usable(t)) return;
        if (FInPath) {
            FPath.AddPath(t.map(logical), closed);
            return;
        }
        TFigures f;
        f.AddPath(t.map(logical), closed);
        Emit(f, fill && closed, true);
    }

    void Poly(const std::vector<QPointF>& pts, bool closed) {
        if (pts.empty()) return;
        QPainterPath path;
        path.moveTo(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i]);
        // Polygons are filled and stroked; polylines are only stroked.
        Shape(path, closed, closed);
    }

    void PolyPoly(const std::vector<std::vector<QPointF>>& polys, bool closed) {
        // All polygons share one path, so the fill mode decides where they overlap or leave holes.
        QPainterPath path;
        for (const auto& pts : polys) {
            if (pts.empty()) continue;
            path.moveTo(pts[0]);
            for (size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i]);
        }
        Shape(path, closed, closed);
    }

    void Bezier(const std::vector<QPointF>& pts) {
        // Points after the last full triple are ignored.
        if (pts.size() < 4) return;
        QPainterPath path;
        path.moveTo(pts[0]);
        for (size_t i = 1; i + 2 < pts.size(); i += 3) path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
        Shape(path, false, false);
    }

    // A path that starts at the current position (its first element), which
    // it moves to its end.
    void Continue(const QPainterPath& logical) {
        if (logical.elementCount() < 2) return;
        const QTransform t = Full();
        // The position moves even when the transform is unusable and nothing is drawn.
        FState.Pos = logical.currentPosition();
        if (!Usable(t)) return;
        const QPainterPath mapped = t.map(logical);
        if (FInPath) {
            // Inside a path bracket, the line joins the open figure and starts a new one only when
            // none is open.
            if (!FPath.Open) {
                FPath.Add(mapped.elementAt(0), PT_MOVETO);
                FPath.Open = true;
            }
            for (int i = 1; i < mapped.elementCount(); ++i) {
                const QPainterPath::Element e = mapped.elementAt(i);
                // Curve and curve-data elements both become BEZIERTO points.
                FPath.Add(e, e.isLineTo() ? PT_LINETO : PT_BEZIERTO);
            }
            return;
        }
        TFigures f;
        f.AddPath(mapped, false);
        Emit(f, false, true);
    }

    // Lines or curves from the current position.
    void ToPoints(const std::vector<QPointF>& pts, bool bezier) {
        QPainterPath path;
        path.moveTo(FState.Pos);
        if (bezier) {
            // Groups of three points after the current position make cubic curves.
            for (size_t i = 0; i + 2 < pts.size(); i += 3) path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
        } else {
            for (const QPointF& p : pts) path.lineTo(p);
        }
        Continue(path);
    }

    void MoveTo(QPointF p) {
        FState.Pos = p;
        // Ends the open figure, so the next Continue starts a new one.
        if (FInPath) FPath.Open = false;
    }

    static QRectF Box(double l, double t, double r, double b) {
        return QRectF(QPointF(l, t), QPointF(r, b)).normalized();
    }

    // Arc, chord (1), pie (2) or arc continuing the lines (3) from the ray through start to the ray through
    // end.
    void ArcShape(const QRectF& box, QPointF start, QPointF end, int kind) {
        if (box.isEmpty()) return;
        const QPointF c = box.center();
        const double rx = box.width() / 2, ry = box.height() / 2;
        const auto angle = [&](QPointF p) {
            return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / M_PI;
        };
        const double a0 = angle(start), a1 = angle(end);
        double sweep = FState.Clockwise ? a0 - a1 : a1 - a0;
        while (sweep <= 0) sweep += 360;
        while (sweep > 360) sweep -= 360;
        if (FState.Clockwise) sweep = -sweep;
        QPainterPath path;
        // Kind 3 runs from the current position through a line to the arc's start, and leaves the
        // position at the arc's end.
        if (kind == 3) {
            path.moveTo(FState.Pos);
            path.arcTo(box, a0, sweep);
            Continue(path);
            return;
        }
        if (kind == 2) {
            // A pie runs from the centre to the arc and back.
            path.moveTo(c);
            path.arcTo(box, a0, sweep);
            path.closeSubpath();
        } else {
            // Starts on the arc itself, without a line from elsewhere.
            path.arcMoveTo(box, a0);
            path.arcTo(box, a0, sweep);
            if (kind == 1) path.closeSubpath();
        }
        // Plain arcs are open and never filled.
        Shape(path, kind != 0, kind != 0);
    }

    void Rectangle(const QRectF& r) {
        QPainterPath path;
        path.addRect(r);
        Shape(path, true, true);
    }

    // Fills with the given brush and no pen. The state's own brush and pen are put back
    // afterwards.
    void FillArea(const QPainterPath& logical, const TLogBrush& brush) {
        const TLogBrush brushWas = FState.Brush;
        const TLogPen penWas = FState.Pen;
        FState.Brush = brush;
        FState.Pen.Style = PS_NULL;
        const QTransform t = Full();
        if (Usable(t)) {
            TFigures f;
            f.AddPath(t.map(logical), true);
            Emit(f, true, false);
        }
        FState.Brush = brushWas;
        FState.Pen = penWas;
    }

    // --- clip

    QPainterPath Everything() const {
        // The region xor and diff start from when no clip exists yet: a square of side 1e9 centred
        // on the origin.
        QPainterPath all;
        all.addRect(QRectF(-kMaxCoordinate / 2, -kMaxCoordinate / 2, kMaxCoordinate, kMaxCoordinate));
        return all;
    }

    void CombineClip(const QPainterPath& shape, uint32_t mode) {
        std::optional<QPainterPath>& clip = FState.Clip;
        switch (mode) {
        case 1: // and
            // Mode 1 intersects. Mode 2 unites, but only an existing clip, since anything united
            // with no clip is still unclipped. Mode 3 is xor, 4 subtracts, 5 replaces, and any
            // other mode is ignored.
            clip = clip ? clip->intersected(shape) : shape;
            break;
        case 2: // or
            if (clip) clip = clip->united(shape);
            break;
        case 3: // xor
            clip = clip ? clip->united(shape).subtracted(clip->intersected(shape))
                        : Everything().subtracted(shape);
            break;
        case 4: // diff
            clip = (clip ? *clip : Everything()).subtracted(shape);
            break;
        case 5: // copy
            clip = shape;
            break;
        default:
            return;
        }
        // Clip art clips with a few shapes; a file piling up thousands gets their bounds.
        if (clip && clip->elementCount() > kMaxClipElements) {
            // A bounding rectangle keeps later clip operations cheap.
            QPainterPath bounds;
            bounds.addRect(clip->boundingRect());
            clip = bounds;
        }
        ApplyClip();
    }

    void ClipRect(const QRectF& logical, bool exclude) {
        const QTransform t = Full();
        if (!Usable(t)) return;
        QPainterPath rect;
        rect.addRect(logical.normalized());
        // Excluding subtracts the rectangle; including intersects with it.
        CombineClip(t.map(rect), exclude ? 4 : 1);
    }

    void ApplyClip() {
        // Starts again from the saved base state, which drops the previous clip, then reinstalls
        // the sub-pixel mapping.
        FCanvas.RestoreDC(FBase);
        FBase = FCanvas.SaveDC();
        FCanvas.SetMapping({TMapMode::mmAnisotropic, {0, 0}, {kSub, kSub}, {0, 0}, {1, 1}});
        FClipEmpty = false;
        if (!FState.Clip) return;
        // The clip is simplified and flattened into polygons. Polygons of fewer than three points
        // are dropped.
        const QPainterPath simple = FState.Clip->simplified();
        if (simple.isEmpty()) {
            // An empty clip sets FClipEmpty, which makes Emit, Text and Blit draw nothing.
            FClipEmpty = true;
            return;
        }
        TFigures f;
        for (const QPolygonF& polygon : simple.toSubpathPolygons()) {
            if (polygon.size() < 3) continue;
            f.Add(polygon[0], PT_MOVETO);
            for (qsizetype i = 1; i < polygon.size(); ++i) f.Add(polygon[i], PT_LINETO);
            f.Close();
        }
        if (f.Empty()) {
            FClipEmpty = true;
            return;
        }
        FCanvas.SetFillMode(TFillMode::fmAlternate);
        Send(f);
        // Combined with the base state, which carries no clip from the metafile.
        FCanvas.SelectClipPath(TClipCombine::ccAnd);
    }

    // --- states

    void Save() {
        // Saves beyond 4096 are only counted, so that later restores still count levels correctly.
        if (FSaved.size() >= kMaxSavedStates) {
            ++FLostSaves;
            return;
        }
        FSaved.push_back(FState);
    }

    void Restore(int32_t level) {
        // Negative: that many levels up; positive: that saved level.
        int64_t up = level < 0 ? -int64_t(level) : int64_t(FSaved.size() + FLostSaves) - level + 1;
        if (up <= 0 || up > int64_t(FSaved.size() + FLostSaves)) return;
        // The uncounted saves were the most recent, so they are used up first.
        const int64_t lost = std::min<int64_t>(up, FLostSaves);
        FLostSaves -= size_t(lost);
        up -= lost;
        if (up == 0) return;
        FState = FSaved[FSaved.size() - size_t(up)];
        FSaved.resize(FSaved.size() - size_t(up));
        // The restored state may carry a different clip.
        ApplyClip();
    }

    // --- objects

    void Select(const TObject& o) {
        switch (o.Kind) {
        case TObjectKind::okPen:
            FState.Pen = o.Pen;
            break;
        case TObjectKind::okBrush:
            FState.Brush = o.Brush;
            break;
        case TObjectKind::okFont:
            FState.Font = o.Font;
            break;
        default:
            break;
        }
    }

    // Indexes 0..4 are solid greys from white to black, 5 a null brush, 6 a white pen, 7 a black
    // pen and 8 a null pen. The font indexes reset to the default TLogFont; other indexes do
    // nothing.
    void SelectStock(uint32_t index) {
        TObject o;
        switch (index) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            static constexpr TColor kGreys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
            o.Kind = TObjectKind::okBrush;
            o.Brush = {BS_SOLID, kGreys[index], 0};
            break;
        }
        case 5:
            o.Kind = TObjectKind::okBrush;
            o.Brush = {BS_NULL, 0, 0};
            break;
        case 6:
        case 7:
        case 8:
            o.Kind = TObjectKind::okPen;
            o.Pen = {index == 8 ? PS_NULL : 0, 0, index == 6 ? clWhite : clBlack};
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
        case 17:
            o.Kind = TObjectKind::okFont;
            break;
        default:
            return;
        }
        Select(o);
    }

    // --- text

    void Text(QPointF reference, const std::vector<char32_t>& chars, const std::vector<double>& dx,
              uint32_t options, const std::optional<QRectF>& opaque) {
        const QTransform t = Full();
        if (!Usable(t) || FClipEmpty) return;
        // Option bit 2 with a rectangle fills that rectangle with the background colour first.
        if (opaque && (options & 2)) {
            TLogBrush bk{BS_SOLID, FState.BkColor, 0};
            QPainterPath r;
            r.addRect(opaque->normalized());
            FillArea(r, bk);
        }
        if (chars.empty()) return;
        IFontEngine& engine = FontEngine();
        const TLogFont& font = FState.Font;
        // Glyphs are requested at 512 pixels and scaled. An empty face becomes Arial; a weight of
        // 600 or more is bold.
        TFontRequest request{engine.Resolve(font.Face.isEmpty() ? QStringLiteral("Arial") : font.Face),
                             kFontReference, font.Weight >= 600, font.Italic};
        const TFontMetrics metrics = engine.Metrics(request);
        const double cell = std::max(1, metrics.Height());
        // Lengths of the mapped unit vectors: canvas units per logical unit along each axis.
        const double sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
        // For example, Height 20 with a 600-pixel cell at the 512 reference gives an em of about
        // 17.07 logical units.
        double em = font.Height < 0   ? -font.Height
                    : font.Height > 0 ? font.Height * kFontReference / cell
                                      : 0;
        double emUnits = em * sy;
        // A zero height gives 13 pixels, 208 sub-pixels.
        if (em == 0) emUnits = 13.0 * kSub;        // the system font's size on a screen
        // Canvas units per reference pixel. For example, an em of 16 at 16 units per logical unit
        // gives 256, so k is 0.5.
        const double k = emUnits / kFontReference; // reference pixels to canvas units
        if (!(k > 0) || !Finite(k * kFontReference)) return;

        std::vector<double> advances(chars.size());
        double width = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            // Explicit advances are converted from logical units to reference pixels; the rest
            // come from the font's widths.
            advances[i] = i < dx.size() ? dx[i] * sx / k : engine.CharABC(request, chars[i]).Advance();
            width += advances[i];
        }
        const uint32_t align = FState.TextAlign;
        double x0 = 0;
        // 6 centres the text, 2 right-aligns it, and anything else is left-aligned.
        if ((align & 6) == 6)
            x0 = -width / 2;
        else if (align & 2)
            x0 = -width;
        // y0 is the cell top's offset from the reference: 0 for top, minus the ascent for baseline
        // (24), minus the cell height for bottom (8).
        const double y0 = (align & 24) == 24 ? -metrics.Ascent : (align & 8) ? -metrics.Height() : 0;
        // Bit 1 draws from the current position instead of the record's point.
        const QPointF origin = t.map((align & 1) ? FState.Pos : reference);
        const double flip = t.determinant() < 0 ? -1 : 1;
        // The line follows the direction of the mapped x axis, read without mirroring.
        const double turn = std::atan2(t.m12() * flip, std::fabs(t.m11())) * 180 / M_PI;
        QTransform line;
        line.translate(origin.x(), origin.y());
        // Escapement turns counter-clockwise, which on a y-down canvas is a negative rotation.
        line.rotate(turn - font.Escapement / 10.0);
        line.scale(k, k);

        // Opaque mode fills the text's cell box, unless option bit 2 already filled the rectangle.
        if (FState.BkOpaque && !(options & 2)) {
            // Opaque text: its cells on the background colour.
            const QPolygonF cellBox = line.map(QPolygonF(QRectF(x0, y0, width, metrics.Height())));
            TFigures f;
            f.AddPath(
                [&] {
                    QPainterPath p;
                    p.addPolygon(cellBox);
                    p.closeSubpath();
                    return p;
                }(),
                true);
            const TLogBrush brushWas = FState.Brush;
            const TLogPen penWas = FState.Pen;
            FState.Brush = {BS_SOLID, FState.BkColor, 0};
            FState.Pen.Style = PS_NULL;
            Emit(f, true, false);
            FState.Brush = brushWas;
            FState.Pen = penWas;
        }

        QPainterPath glyphs;
        glyphs.setFillRule(Qt::WindingFill);
        std::vector<TPlacedGlyph> placed;
        // On printers each glyph's source goes along with the outlines. One glyph without a source
        // drops the list for the whole string.
        bool placeGlyphs = FCanvas.IsPrinter();
        double pen = x0;
        for (size_t i = 0; i < chars.size(); ++i) {
            const QTransform at = QTransform::fromTranslate(pen, y0) * line;
            glyphs.addPath(at.map(engine.Outline(request, chars[i])));
            TGlyphSource source;
            if (placeGlyphs && engine.GlyphSource(request, chars[i], source)) {
                if (!source.Empty)
                    placed.push_back({source.File, source.Family, source.FaceIndex, source.Glyph,
                                      source.UnitsPerEm, source.DesignToLine * at, chars[i], source.Style,
                                      source.Emboldened});
            } else {
                placeGlyphs = false;
            }
            pen += advances[i];
        }
        // Under bit 1, the current position moves to the end of the text, taken back to logical
        // units.
        if (align & 1) FState.Pos = t.inverted().map(line.map(QPointF(pen, 0)));
        if (!glyphs.isEmpty()) FCanvas.FillGlyphs(glyphs, FState.TextColor, placeGlyphs ? &placed : nullptr);
    }

    // Characters of a code-page string with their advances (one per byte in the file).
    static void FromCodePage(const uint8_t* bytes, int64_t count, const std::vector<double>& dxBytes,
                             std::vector<char32_t>& chars, std::vector<double>& dx) {
        // A lead byte and the byte after it decode as one character, with their two advances
        // summed. Undecodable bytes become '?', and a lead byte at the very end decodes alone.
        for (int64_t i = 0; i < count;) {
            const int64_t n = (cp932::IsLeadByte(bytes[i]) && i + 1 < count) ? 2 : 1;
            const QString s = cp932::Decode(QByteArrayView(reinterpret_cast<const char*>(bytes + i), n));
            chars.push_back(s.isEmpty() ? U'?' : s.toUcs4().value(0, U'?'));
            if (!dxBytes.empty()) dx.push_back(dxBytes[size_t(i)] + (n == 2 ? dxBytes[size_t(i + 1)] : 0));
            i += n;
        }
    }

    // --- bitmaps

    // A device-independent bitmap of a record, or a null image.
    QImage Dib(const TBytes& rec, int64_t offBmi, int64_t cbBmi, int64_t offBits, int64_t cbBits,
               bool alpha) {
        // Builds a BMP file in memory from the record's header and bits, and loads it through
        // TDIB::FromBMP.
        if (cbBmi < 12 || !rec.Has(offBmi, cbBmi) || !rec.Has(offBits, cbBits)) return {};
        const TBytes bmi = rec.Sub(offBmi, cbBmi);
        const uint32_t headerSize = bmi.U32(0);
        if (headerSize < 12 || headerSize > uint32_t(cbBmi)) return {};
        // A 12-byte core header has 16-bit sizes; larger headers have 32-bit ones.
        const int64_t w = headerSize == 12 ? bmi.U16(4) : bmi.I32(4);
        const int64_t h = headerSize == 12 ? bmi.I16(6) : bmi.I32(8);
        // Height may be negative (top-down) down to -2^30. Width times |height| is capped at
        // kMaxBitmapPixels.
        if (w <= 0 || h == 0 || h < -(int64_t(1) << 30) || w * std::llabs(h) > kMaxBitmapPixels) return {};
        QByteArray file(14, '\0');
        file[0] = 'B';
        file[1] = 'M';
        // For example, 40 header bytes and 400 bits give a file size of 454, with the bits at
        // offset 54.
        qToLittleEndian<uint32_t>(uint32_t(14 + cbBmi + cbBits), file.data() + 2);
        qToLittleEndian<uint32_t>(uint32_t(14 + cbBmi), file.data() + 10);
        file.append(reinterpret_cast<const char*>(rec.At(offBmi, cbBmi)), cbBmi);
        file.append(reinterpret_cast<const char*>(rec.At(offBits, cbBits)), cbBits);
        try {
            TDIB dib = TDIB::FromBMP(file);
            // Only AlphaBlend asks for alpha, and only a 32-bit bitmap keeps it.
            if (alpha && dib.BitCount() == 32) {
                // The source's own alpha: premultiplied colours.
                QImage image = dib.View().copy();
                if (image.depth() == 32 && image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied))
                    return image;
            }
            // A copy: the view would outlive the bitmap's bits.
            return dib.ToImage().copy();
        } catch (const Exception&) {
            // A bitmap that fails to load yields a null image, and its record draws nothing.
            return {};
        }
    }

    // The image over the logical rectangle at (x, y) of size (cx, cy).
    void Blit(double x, double y, double cx, double cy, QImage image, QRect source, uint32_t rop) {
        const QTransform t = Full();
        if (image.isNull() || !Usable(t) || FClipEmpty || cx == 0 || cy == 0) return;
        // The two mapped corners may be swapped by a flipping transform; the image is then
        // mirrored to match.
        const QPointF a = t.map(QPointF(x, y)), b = t.map(QPointF(x + cx, y + cy));
        // The source rectangle is cut to the image. A source entirely outside it draws nothing.
        source = source.intersected(image.rect());
        if (source.isEmpty()) return;
        image = image.copy(source);
        if (b.x() < a.x() || b.y() < a.y()) image = image.mirrored(b.x() < a.x(), b.y() < a.y());
        const TPoint p = Round(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())));
        const TPoint q = Round(QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
        // A rectangle that rounds to zero width or height draws nothing.
        if (p.X == q.X || p.Y == q.Y) return;
        FCanvas.SetCopyMode(CopyModeOf(rop));
        FCanvas.StretchDraw({p.X, p.Y, q.X, q.Y}, image, {0, 0, image.width(), image.height()});
        // Copy mode is reset so that later drawing is unaffected.
        FCanvas.SetCopyMode(TCopyMode::cmSrcCopy);
    }

    // A raster operation without a source bitmap.
    void PatBlt(double x, double y, double cx, double cy, uint32_t rop) {
        QPainterPath r;
        r.addRect(QRectF(x, y, cx, cy).normalized());
        // Only three operations draw: 0x000042 fills black, 0xFF0062 white, 0xF00021 the current
        // brush. Any other does nothing.
        if (rop == 0x000042)
            FillArea(r, {BS_SOLID, clBlack, 0});
        else if (rop == 0xFF0062)
            FillArea(r, {BS_SOLID, clWhite, 0});
        else if (rop == 0xF00021)
            FillArea(r, FState.Brush);
    }

    // --- enhanced metafiles

    std::vector<QPointF> Points(const TBytes& r, int64_t at, int64_t count, bool small) {
        const int64_t each = small ? 4 : 8;
        // Counts larger than the record could hold throw before any memory is reserved.
        if (count < 0 || count > r.Size() / each) throw TDamaged{};
        r.Need(at, count * each);
        std::vector<QPointF> pts;
        pts.reserve(size_t(count));
        for (int64_t i = 0; i < count; ++i)
            pts.emplace_back(small ? r.I16(at + i * 4) : r.I32(at + i * 8),
                             small ? r.I16(at + i * 4 + 2) : r.I32(at + i * 8 + 4));
        return pts;
    }

    QRectF RectAt(const TBytes& r, int64_t at) {
        return Box(r.I32(at), r.I32(at + 4), r.I32(at + 8), r.I32(at + 12));
    }

    // Region data has a 32-byte header with the rectangle count at 8, then 16-byte rectangles.
    std::vector<QRectF> RegionRects(const TBytes& r, int64_t at, int64_t size) {
        std::vector<QRectF> rects;
        if (size < 32 || !r.Has(at, size)) return rects;
        const uint32_t count = r.U32(at + 8);
        if (count > uint32_t((size - 32) / 16)) throw TDamaged{};
        for (uint32_t i = 0; i < count; ++i) rects.push_back(RectAt(r, at + 32 + int64_t(i) * 16));
        return rects;
    }

    TObject* Object(uint32_t index) {
        auto it = FObjects.find(index);
        return it == FObjects.end() ? nullptr : &it->second;
    }
    void Store(uint32_t index, TObject o) {
        // Index 0 and indexes at or above kMaxObjects are ignored.
        if (index == 0 || index >= kMaxObjects) return;
        FObjects[index] = std::move(o);
    }

    bool PlayEnhanced() {
        const TBytes& b = FBytes;
        bool intact = true;
        for (int64_t pos = 0; pos + 8 <= b.Size();) {
            const uint32_t type = b.U32(pos);
            const uint32_t size = b.U32(pos + 4);
            // A size below 8 or past the data stops play as damaged.
            if (size < 8 || size > b.Size() - pos) {
                intact = false;
                break;
            }
            // Type 14 ends play even when bytes follow.
            if (type == 14) break; // end of file
            try {
                EnhancedRecord(type, b.Sub(pos, size));
            } catch (const TDamaged&) {
                intact = false;
                break;
            }
            pos += size;
        }
        return intact;
    }

    void EnhancedRecord(uint32_t type, const TBytes& r) {
        TState& s = FState;
        switch (type) {
        case 2:
        case 85: // PolyBezier
            // Point counts sit at 24, after the bounds rectangle, and points at 28. The types
            // 85..91 hold 16-bit points.
            Bezier(Points(r, 28, r.U32(24), type == 85));
            break;
        case 3:
        case 86: // Polygon
            Poly(Points(r, 28, r.U32(24), type == 86), true);
            break;
        case 4:
        case 87: // Polyline
            Poly(Points(r, 28, r.U32(24), type == 87), false);
            break;
        case 5:
        case 88: // PolyBezierTo
            ToPoints(Points(r, 28, r.U32(24), type == 88), true);
            break;
        case 6:
        case 89: // PolylineTo
            ToPoints(Points(r, 28, r.U32(24), type == 89), false);
            break;
        case 7:
        case 8:
        case 90:
        case 91: { // PolyPolyline, PolyPolygon
            const bool small = type >= 90;
            const uint32_t polys = r.U32(24), total = r.U32(28);
            // The per-polygon counts come first and must fit the record; each count must also fit
            // the points still unused.
            if (polys > uint32_t(r.Size() / 4)) throw TDamaged{};
            const std::vector<QPointF> pts = Points(r, 32 + int64_t(polys) * 4, total, small);
            std::vector<std::vector<QPointF>> list;
            size_t used = 0;
            for (uint32_t i = 0; i < polys; ++i) {
                const uint32_t n = r.U32(32 + int64_t(i) * 4);
                if (n > pts.size() - used) throw TDamaged{};
                list.emplace_back(pts.begin() + used, pts.begin() + used + n);
                used += n;
            }
            PolyPoly(list, type == 8 || type == 91);
            break;
        }
        case 9: { // SetWindowExtEx
            const QPointF e(r.I32(8), r.I32(12));
            // Zero extents are ignored, so the ratios in PageTransform stay finite.
            if (e.x() != 0 && e.y() != 0) s.WinExt = e;
            break;
        }
        case 10:
            s.WinOrg = QPointF(r.I32(8), r.I32(12));
            break;
        case 11: {
            const QPointF e(r.I32(8), r.I32(12));
            if (e.x() != 0 && e.y() != 0) s.VpExt = e;
            break;
        }
        case 12:
            s.VpOrg = QPointF(r.I32(8), r.I32(12));
            break;
        case 17:
            // Only map modes 1..8 are accepted.
            if (r.U32(8) >= 1 && r.U32(8) <= 8) s.MapMode = int(r.U32(8));
            break;
        case 18:
            // Value 2 is opaque; anything else transparent.
            s.BkOpaque = r.U32(8) == 2;
            break;
        case 19:
            // Value 2 is winding; anything else alternate.
            s.Winding = r.U32(8) == 2;
            break;
        case 22:
            s.TextAlign = r.U32(8);
            break;
        case 24:
            s.TextColor = ColorRef(r.U32(8));
            break;
        case 25:
            s.BkColor = ColorRef(r.U32(8));
            break;
        case 27: // MoveToEx
            MoveTo(QPointF(r.I32(8), r.I32(12)));
            break;
        case 29:
        case 30:
            ClipRect(RectAt(r, 8), type == 29);
            break;
        case 31:
        case 32: { // scale the viewport or window extents
            const double xn = r.I32(8), xd = r.I32(12), yn = r.I32(16), yd = r.I32(20);
            // Zero factors leave the extent unchanged, as do results that are not finite or are
            // zero.
            if (xd == 0 || yd == 0 || xn == 0 || yn == 0) break;
            QPointF& e = type == 31 ? s.VpExt : s.WinExt;
            const QPointF scaled(e.x() * xn / xd, e.y() * yn / yd);
            if (Finite(scaled.x()) && Finite(scaled.y()) && scaled.x() != 0 && scaled.y() != 0) e = scaled;
            break;
        }
        case 33:
            Save();
            break;
        case 34:
            Restore(r.I32(8));
            break;
        case 35:
        case 36: { // world transform
            const QTransform x(r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28));
            // Type 35 always replaces. Otherwise 1 resets, 2 applies x before the world, 3 after
            // it, 4 replaces, and unknown modes change nothing. An unusable result is refused.
            const uint32_t mode = type == 35 ? 4 : r.U32(32);
            QTransform next = s.World;
            if (mode == 1)
                next = QTransform();
            else if (mode == 2)
                next = x * s.World;
            else if (mode == 3)
                next = s.World * x;
            else if (mode == 4)
                next = x;
            if (Usable(next)) s.World = next;
            break;
        }
        case 37: { // SelectObject
            const uint32_t index = r.U32(8);
            // The high bit selects a stock object by the remaining bits.
            if (index & 0x80000000u)
                SelectStock(index & 0x7FFFFFFF);
            else if (const TObject* o = Object(index))
                Select(*o);
            break;
        }
        case 38: { // CreatePen
            TObject o;
            o.Kind = TObjectKind::okPen;
            o.Pen = {r.U32(12), double(r.I32(16)), ColorRef(r.U32(24))};
            Store(r.U32(8), o);
            break;
        }
        case 39: { // CreateBrushIndirect
            TObject o;
            o.Kind = TObjectKind::okBrush;
            o.Brush = {r.U32(12), ColorRef(r.U32(16)), r.U32(20)};
            // Styles above 2 fill solid.
            if (o.Brush.Style > 2) o.Brush.Style = BS_SOLID;
            Store(r.U32(8), o);
            break;
        }
        case 95: { // ExtCreatePen
            TObject o;
            o.Kind = TObjectKind::okPen;
            o.Pen = {r.U32(28), double(r.U32(32)), ColorRef(r.U32(40))};
            // A pen whose brush style is null draws nothing.
            if (r.U32(36) == BS_NULL) o.Pen.Style = (o.Pen.Style & ~0xFu) | PS_NULL;
            Store(r.U32(8), o);
            break;
        }
        case 93:
        case 94: { // pattern brushes: the pattern's mean colour
            TObject o;
            o.Kind = TObjectKind::okBrush;
            o.Brush = {BS_SOLID, 0x808080, 0};
            const QImage pattern = Dib(r, r.U32(16), r.U32(20), r.U32(24), r.U32(28), false);
            if (!pattern.isNull()) {
                // Scaling the pattern smoothly to one pixel gives its mean colour, stored with red
                // in the low byte.
                const QImage one = pattern.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                const QRgb c = one.pixel(0, 0);
                o.Brush.Color = TColor(qRed(c)) | TColor(qGreen(c)) << 8 | TColor(qBlue(c)) << 16;
            }
            Store(r.U32(8), o);
            break;
        }
        case 82: { // ExtCreateFontIndirectW
            TObject o;
            o.Kind = TObjectKind::okFont;
            o.Font.Height = r.I32(12);
            o.Font.Escapement = r.I32(20);
            o.Font.Weight = r.I32(28);
            o.Font.Italic = r.U8(32) != 0;
            // The face is up to 32 UTF-16 units at 40 and ends at the first zero.
            const uint8_t* face = r.At(40, 64);
            QString name;
            for (int i = 0; i < 32; ++i) {
                const char16_t c = qFromLittleEndian<uint16_t>(face + 2 * i);
                if (c == 0) break;
                name.append(QChar(c));
            }
            o.Font.Face = name;
            Store(r.U32(8), o);
            break;
        }
        case 40: // DeleteObject
            FObjects.erase(r.U32(8));
            break;
        case 41: { // AngleArc: a line to the arc's start, then the arc
            const QPointF c(r.I32(8), r.I32(12));
            // The radius is unsigned. The sweep is clamped to ten turns either way.
            const double radius = r.U32(16), start = r.F32(20), sweep = r.F32(24);
            if (!Finite(radius) || !Finite(start) || !Finite(sweep)) break;
            QPainterPath path;
            path.moveTo(s.Pos);
            path.arcTo(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), start,
                       std::clamp(double(sweep), -3600.0, 3600.0));
            Continue(path);
            break;
        }
        case 42: { // Ellipse
            QPainterPath path;
            path.addEllipse(RectAt(r, 8));
            Shape(path, true, true);
            break;
        }
        case 43:
            Rectangle(RectAt(r, 8));
            break;
        case 44: { // RoundRect
            QPainterPath path;
            // The corner ellipse's size is halved to give radii.
            path.addRoundedRect(RectAt(r, 8), r.I32(24) / 2.0, r.I32(28) / 2.0);
            Shape(path, true, true);
            break;
        }
        case 45:
        case 46:
        case 47: // Arc, Chord, Pie
            // Types 45, 46 and 47 give kinds 0, 1 and 2.
            ArcShape(RectAt(r, 8), QPointF(r.I32(24), r.I32(28)), QPointF(r.I32(32), r.I32(36)),
                     int(type - 45));
            break;
        case 55: // ArcTo
            ArcShape(RectAt(r, 8), QPointF(r.I32(24), r.I32(28)), QPointF(r.I32(32), r.I32(36)), 3);
            break;
        case 54: // LineTo
            ToPoints({QPointF(r.I32(8), r.I32(12))}, false);
            break;
        case 57:
            s.Clockwise = r.U32(8) == 2;
            break;
        case 58: {
            const float limit = r.F32(8);
            if (std::isfinite(limit) && limit >= 1 && limit < 1e6) s.MiterLimit = limit;
            break;
        }
        case 59: // BeginPath
            FPath.Clear();
            FInPath = true;
            break;
        case 60:
            FInPath = false;
            break;
        case 61:
            if (FInPath) FPath.Close();
            break;
        case 62:
        case 63:
        case 64: // FillPath, StrokeAndFillPath, StrokePath
            // Only a closed bracket draws: 62 fills, 63 fills and strokes, 64 strokes. The path is
            // discarded either way.
            if (!FInPath && !FPath.Empty()) Emit(FPath, type != 64, type != 62);
            FPath.Clear();
            break;
        case 67: // SelectClipPath
            // The path is combined into the clip with the record's mode, then discarded.
            if (!FInPath) CombineClip(FPath.ToPainterPath(), r.U32(8));
            FPath.Clear();
            break;
        case 68: // AbortPath
            FPath.Clear();
            FInPath = false;
            break;
        case 75: { // ExtSelectClipRgn, in device units
            const uint32_t cb = r.U32(8), mode = r.U32(12);
            // An empty region with mode 5 removes the clip; with any other mode the record does
            // nothing.
            if (cb == 0) {
                if (mode == 5) {
                    s.Clip.reset();
                    ApplyClip();
                }
                break;
            }
            QPainterPath region;
            // Each rectangle grows by one unit to cover its last row and column. Device units skip
            // the world and page transforms.
            for (const QRectF& rect : RegionRects(r, 16, cb)) region.addRect(rect.adjusted(0, 0, 1, 1));
            CombineClip((FRefToCanvas * FToSub).map(region), mode);
            break;
        }
        case 71:
        case 74: { // FillRgn, PaintRgn
            const uint32_t cb = r.U32(24);
            TLogBrush brush = s.Brush;
            int64_t at = 28;
            // FillRgn uses the brush object at 28, with its region at 32; PaintRgn uses the
            // current brush.
            if (type == 71) {
                const TObject* o = Object(r.U32(28));
                if (o && o->Kind == TObjectKind::okBrush) brush = o->Brush;
                at = 32;
            }
            QPainterPath region;
            for (const QRectF& rect : RegionRects(r, at, cb)) region.addRect(rect.adjusted(0, 0, 1, 1));
            FillArea(region, brush);
            break;
        }
        case 15: { // SetPixelV
            QPainterPath dot;
            dot.addRect(QRectF(r.I32(8), r.I32(12), 1, 1));
            FillArea(dot, {BS_SOLID, ColorRef(r.U32(16)), 0});
            break;
        }
        case 76:
        case 77:
        case 114:
        case 116: { // BitBlt, StretchBlt, AlphaBlend, TransparentBlt
            const double x = r.I32(24), y = r.I32(28), cx = r.I32(32), cy = r.I32(36);
            const uint32_t rop = r.U32(40);
            const uint32_t offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92), cbBits = r.U32(96);
            // A record without a bitmap is a raster operation on its rectangle alone.
            if (cbBmi == 0) {
                PatBlt(x, y, cx, cy, rop);
                break;
            }
            // For AlphaBlend, the field read as rop carries blend settings: bit 24 marks the
            // source's own alpha, and bits 16..23 hold a constant opacity.
            const bool alpha = type == 114 && ((rop >> 24) & 1);
            QImage image = Dib(r, offBmi, cbBmi, offBits, cbBits, alpha);
            if (image.isNull()) break;
            // BitBlt copies a source the size of its destination; the others give a source size at
            // 100 and 104.
            int sw = int(cx), sh = int(cy);
            if (type != 76) {
                sw = r.I32(100);
                sh = r.I32(104);
            }
            if (type == 114) {
                const int constant = (rop >> 16) & 0xFF;
                if (!alpha) image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                // For example, a constant of 128 repaints the image at about half opacity.
                if (constant < 255) {
                    QImage faded(image.size(), QImage::Format_ARGB32_Premultiplied);
                    faded.fill(Qt::transparent);
                    QPainter painter(&faded);
                    painter.setOpacity(constant / 255.0);
                    painter.drawImage(0, 0, image);
                    painter.end();
                    image = faded;
                }
            } else if (type == 116) {
                // The transparent colour drops out.
                image = image.convertToFormat(QImage::Format_ARGB32);
                // The key colour is read from the field that otherwise holds rop.
                const TColor key = ColorRef(rop);
                const QRgb keyRgb = qRgb(key & 0xFF, (key >> 8) & 0xFF, (key >> 16) & 0xFF);
                for (int yy = 0; yy < image.height(); ++yy) {
                    auto* line = reinterpret_cast<QRgb*>(image.scanLine(yy));
                    for (int xx = 0; xx < image.width(); ++xx)
                        if ((line[xx] & 0xFFFFFF) == (keyRgb & 0xFFFFFF)) line[xx] = 0;
                }
            }
            Blit(x, y, cx, cy, image, QRect(r.I32(44), r.I32(48), sw, sh),
                 type == 77 || type == 76 ? rop : 0xCC0020);
            break;
        }
        case 80:
        case 81: { // SetDIBitsToDevice, StretchDIBits
            const double x = r.I32(24), y = r.I32(28);
            const int sx = r.I32(32), sy = r.I32(36), sw = r.I32(40), sh = r.I32(44);
            QImage image = Dib(r, r.U32(48), r.U32(52), r.U32(56), r.U32(60), false);
            if (image.isNull()) break;
            // Records whose colours index a palette are skipped.
            if (r.U32(64) != 0) break; // palette indices need the device's palette
            const double cx = type == 81 ? r.I32(72) : sw, cy = type == 81 ? r.I32(76) : sh;
            const uint32_t rop = type == 81 ? r.U32(68) : 0xCC0020;
            // The source's y counts from the bitmap's bottom row.
            const QRect source(sx, image.height() - sy - sh, sw, sh);
            Blit(x, y, cx, cy, image, source, rop);
            break;
        }
        case 83:
        case 84: { // ExtTextOutA, ExtTextOutW
            const int64_t at = 36;
            const QPointF ref(r.I32(at), r.I32(at + 4));
            const uint32_t count = r.U32(at + 8), offString = r.U32(at + 12), options = r.U32(at + 16);
            const QRectF box = RectAt(r, at + 20);
            const uint32_t offDx = r.U32(at + 36);
            if (options & 0x10) break; // glyph indices of a font we cannot know
            const int64_t unit = type == 84 ? 2 : 1;
            // A count larger than the record throws before the text is read.
            if (count > uint32_t(r.Size())) throw TDamaged{};
            const uint8_t* text = r.At(offString, int64_t(count) * unit);
            // Option 0x2000 gives eight bytes per advance; only the first four are read.
            const int64_t dxStep = (options & 0x2000) ? 8 : 4;
            std::vector<double> dxUnits;
            if (offDx != 0 && r.Has(offDx, int64_t(count) * dxStep))
                for (uint32_t i = 0; i < count; ++i) dxUnits.push_back(r.I32(offDx + int64_t(i) * dxStep));
            std::vector<char32_t> chars;
            std::vector<double> dx;
            if (type == 84) {
                for (uint32_t i = 0; i < count; ++i) {
                    char16_t c = qFromLittleEndian<uint16_t>(text + 2 * i);
                    double advance = i < dxUnits.size() ? dxUnits[i] : 0;
                    char32_t u = c;
                    // A surrogate pair becomes one character, with its two advances summed.
                    if (QChar::isHighSurrogate(c) && i + 1 < count) {
                        const char16_t low = qFromLittleEndian<uint16_t>(text + 2 * (i + 1));
                        if (QChar::isLowSurrogate(low)) {
                            u = QChar::surrogateToUcs4(c, low);
                            ++i;
                            if (i < dxUnits.size()) advance += dxUnits[i];
                        }
                    }
                    chars.push_back(u);
                    if (!dxUnits.empty()) dx.push_back(advance);
                }
            } else {
                FromCodePage(text, count, dxUnits, chars, dx);
            }
            Text(ref, chars, dx, options, box.isEmpty() ? std::nullopt : std::optional<QRectF>(box));
            break;
        }
        case 118: { // GradientFill
            // Vertices are 16 bytes each: x and y, then 16-bit colour channels, of which the high
            // byte is kept. For example, 0xFF00 becomes 255.
            const uint32_t vertices = r.U32(24), meshes = r.U32(28), mode = r.U32(32);
            if (vertices > uint32_t(r.Size() / 16) || meshes > uint32_t(r.Size() / 8)) throw TDamaged{};
            const int64_t meshAt = 36 + int64_t(vertices) * 16;
            // All vertices must fit before the lambdas read them.
            r.Need(36, meshAt - 36);
            const auto point = [&](uint32_t i) {
                return QPointF(r.I32(36 + 16 * int64_t(i)), r.I32(40 + 16 * int64_t(i)));
            };
            const auto colour = [&](uint32_t i, int channel) {
                return r.U16(44 + 16 * int64_t(i) + 2 * channel) >> 8;
            };
            const auto mix = [&](const std::vector<uint32_t>& at, const std::vector<double>& weights) {
                double c[3] = {0, 0, 0};
                for (size_t k = 0; k < at.size(); ++k)
                    for (int ch = 0; ch < 3; ++ch) c[ch] += weights[k] * colour(at[k], ch);
                return TColor(std::lround(c[0])) | TColor(std::lround(c[1])) << 8 |
                       TColor(std::lround(c[2])) << 16;
            };
            if (mode == 0 || mode == 1) {
                r.Need(meshAt, int64_t(meshes) * 8);
                // Each rectangle is cut into strips, each coloured at its midpoint. With 32 strips
                // the first uses t = 1/64; with more than 256 rectangles one strip takes the
                // halfway colour.
                const int strips = meshes > kMaxStripedGradients ? 1 : kGradientStrips;
                for (uint32_t i = 0; i < meshes; ++i) {
                    const uint32_t a = r.U32(meshAt + 8 * int64_t(i)), b = r.U32(meshAt + 8 * int64_t(i) + 4);
                    // Meshes naming a missing vertex are skipped.
                    if (a >= vertices || b >= vertices) continue;
                    const QPointF p = point(a), q = point(b);
                    for (int k = 0; k < strips; ++k) {
                        const double t0 = double(k) / strips, t1 = double(k + 1) / strips,
                                     t = (k + 0.5) / strips;
                        // Mode 0 splits the rectangle along x, mode 1 along y.
                        QRectF slice = mode == 0 ? QRectF(QPointF(p.x() + (q.x() - p.x()) * t0, p.y()),
                                                          QPointF(p.x() + (q.x() - p.x()) * t1, q.y()))
                                                 : QRectF(QPointF(p.x(), p.y() + (q.y() - p.y()) * t0),
                                                          QPointF(q.x(), p.y() + (q.y() - p.y()) * t1));
                        QPainterPath area;
                        area.addRect(slice.normalized());
                        FillArea(area, {BS_SOLID, mix({a, b}, {1 - t, t}), 0});
                    }
                }
            } else if (mode == 2) {
                r.Need(meshAt, int64_t(meshes) * 12);
                for (uint32_t i = 0; i < meshes; ++i) {
                    const uint32_t a = r.U32(meshAt + 12 * int64_t(i)),
                                   b = r.U32(meshAt + 12 * int64_t(i) + 4),
                                   c = r.U32(meshAt + 12 * int64_t(i) + 8);
                    if (a >= vertices || b >= vertices || c >= vertices) continue;
                    QPainterPath triangle;
                    triangle.addPolygon(QPolygonF({point(a), point(b), point(c)}));
                    triangle.closeSubpath();
                    // Each triangle is filled flat with the mean of its three corners.
                    FillArea(triangle, {BS_SOLID, mix({a, b, c}, {1 / 3.0, 1 / 3.0, 1 / 3.0}), 0});
                }
            }
            break;
        }
        default:
            break; // palettes, comments and the rest: nothing to draw
        }
    }

    // --- older metafiles

    uint32_t NewSlot() {
        // The lowest freed slot is reused first; std::set keeps its keys in order.
        if (!FFreeSlots.empty()) {
            const uint32_t slot = *FFreeSlots.begin();
            FFreeSlots.erase(FFreeSlots.begin());
            return slot;
        }
        // kMaxObjects means no slot, and StoreSlot then keeps nothing.
        return FNextSlot < kMaxObjects ? FNextSlot++ : kMaxObjects;
    }
    void StoreSlot(TObject o) {
        const uint32_t slot = NewSlot();
        if (slot < kMaxObjects) FObjects[slot] = std::move(o);
    }

    // Parameters are 16-bit words, listed last argument first.
    bool PlayWindows() {
        const TBytes& b = FBytes;
        bool intact = true;
        for (int64_t pos = FHeader.Start; pos + 6 <= b.Size();) {
            // Record sizes are in 16-bit words. Function 0 ends play.
            const int64_t bytes = int64_t(b.U32(pos)) * 2;
            const uint16_t fn = b.U16(pos + 4);
            if (bytes < 6 || bytes > b.Size() - pos) {
                intact = false;
                break;
            }
            if (fn == 0) break;
            try {
                // Parameters follow the 4-byte size and the 2-byte function.
                WindowsRecord(fn, b.Sub(pos + 6, bytes - 6));
            } catch (const TDamaged&) {
                intact = false;
                break;
            }
            pos += bytes;
        }
        return intact;
    }

    static std::vector<QPointF> Points16(const TBytes& p, int64_t at, int64_t count) {
        // Counts larger than the parameters could hold throw before any memory is reserved.
        if (count < 0 || count > p.Size() / 4) throw TDamaged{};
        p.Need(at, count * 4);
        std::vector<QPointF> pts;
        pts.reserve(size_t(count));
        for (int64_t i = 0; i < count; ++i) pts.emplace_back(p.I16(at + 4 * i), p.I16(at + 4 * i + 2));
        return pts;
    }
    static QRectF RectLTRB(const TBytes& p, int64_t at) {
        // bottom, right, top, left
        return Box(p.I16(at + 6), p.I16(at + 4), p.I16(at + 2), p.I16(at));
    }

    TLogFont WindowsFont(const TBytes& p) {
        TLogFont f;
        f.Height = p.I16(0);
        f.Escapement = p.I16(4);
        f.Weight = p.I16(8);
        f.Italic = p.U8(10) != 0;
        // The face is up to 32 bytes at 18, ends at the first zero and is decoded as cp932.
        const int64_t n = std::min<int64_t>(32, p.Size() - 18);
        if (n > 0) {
            const char* face = reinterpret_cast<const char*>(p.At(18, n));
            f.Face = cp932::Decode(QByteArrayView(face, qstrnlen(face, size_t(n))));
        }
        return f;
    }

    void WindowsText(const TBytes& p, double x, double y, int64_t stringAt, int64_t count, uint32_t options,
                     std::optional<QRectF> box, int64_t dxAt) {
        if (count < 0) return;
        const uint8_t* text = p.At(stringAt, count);
        std::vector<double> dxBytes;
        // Each byte has a 16-bit advance; any are used only when all of them fit.
        if (dxAt >= 0 && p.Has(dxAt, count * 2))
            for (int64_t i = 0; i < count; ++i) dxBytes.push_back(p.I16(dxAt + 2 * i));
        std::vector<char32_t> chars;
        std::vector<double> dx;
        FromCodePage(text, count, dxBytes, chars, dx);
        Text(QPointF(x, y), chars, dx, options, box);
    }

    void WindowsRecord(uint16_t fn, const TBytes& p) {
        TState& s = FState;
        switch (fn) {
        case 0x0102:
            s.BkOpaque = p.U16(0) == 2;
            break;
        case 0x0201:
            s.BkColor = ColorRef(p.U32(0));
            break;
        case 0x0209:
            s.TextColor = ColorRef(p.U32(0));
            break;
        case 0x0106:
            s.Winding = p.U16(0) == 2;
            break;
        case 0x012E:
            s.TextAlign = p.U16(0);
            break;
        case 0x020B:
            // Parameters are reversed: y at 0, x at 2.
            s.WinOrg = QPointF(p.I16(2), p.I16(0));
            break;
        case 0x020C: {
            const QPointF e(p.I16(2), p.I16(0));
            if (e.x() != 0 && e.y() != 0) s.WinExt = e;
            break;
        }
        case 0x0211: // OffsetWindowOrg
            s.WinOrg += QPointF(p.I16(2), p.I16(0));
            break;
        case 0x0410: { // ScaleWindowExt
            // Scale factors also come last first; zero factors leave the extent unchanged.
            const double yd = p.I16(0), yn = p.I16(2), xd = p.I16(4), xn = p.I16(6);
            if (xd == 0 || yd == 0 || xn == 0 || yn == 0) break;
            s.WinExt = QPointF(s.WinExt.x() * xn / xd, s.WinExt.y() * yn / yd);
            break;
        }
        case 0x0214:
            MoveTo(QPointF(p.I16(2), p.I16(0)));
            break;
        case 0x0213:
            ToPoints({QPointF(p.I16(2), p.I16(0))}, false);
            break;
        case 0x0324:
        case 0x0325:
            // 0x0324 is a closed, filled polygon; 0x0325 an open polyline.
            Poly(Points16(p, 2, p.U16(0)), fn == 0x0324);
            break;
        case 0x0538: { // PolyPolygon
            const uint16_t polys = p.U16(0);
            // The counts come first, then each polygon's points in turn.
            p.Need(2, int64_t(polys) * 2);
            int64_t at = 2 + int64_t(polys) * 2;
            std::vector<std::vector<QPointF>> list;
            for (uint16_t i = 0; i < polys; ++i) {
                const uint16_t n = p.U16(2 + int64_t(i) * 2);
                list.push_back(Points16(p, at, n));
                at += int64_t(n) * 4;
            }
            PolyPoly(list, true);
            break;
        }
        case 0x041B:
            Rectangle(RectLTRB(p, 0));
            break;
        case 0x0418: {
            QPainterPath path;
            path.addEllipse(RectLTRB(p, 0));
            Shape(path, true, true);
            break;
        }
        case 0x061C: { // RoundRect: height, width, then the box
            QPainterPath path;
            // The corner ellipse's height is at 0, its width at 2, and the box at 4.
            path.addRoundedRect(RectLTRB(p, 4), p.I16(2) / 2.0, p.I16(0) / 2.0);
            Shape(path, true, true);
            break;
        }
        case 0x0817:
        case 0x0830:
        case 0x081A: // Arc, Chord, Pie: end, start, box
            // End point at 0, start point at 4, box at 8.
            ArcShape(RectLTRB(p, 8), QPointF(p.I16(6), p.I16(4)), QPointF(p.I16(2), p.I16(0)),
                     fn == 0x0817   ? 0
                     : fn == 0x0830 ? 1
                                    : 2);
            break;
        case 0x041F: { // SetPixel
            QPainterPath dot;
            // The colour comes first, then y, then x.
            dot.addRect(QRectF(p.I16(6), p.I16(4), 1, 1));
            FillArea(dot, {BS_SOLID, ColorRef(p.U32(0)), 0});
            break;
        }
        case 0x001E:
            Save();
            break;
        case 0x0127:
            Restore(p.I16(0));
            break;
        case 0x012D: {
            if (const TObject* o = Object(p.U16(0))) Select(*o);
            break;
        }
        case 0x01F0: {
            const uint32_t slot = p.U16(0);
            // Deleting frees the slot for reuse; an unknown slot changes nothing.
            if (FObjects.erase(slot)) FFreeSlots.insert(slot);
            break;
        }
        case 0x02FA: { // CreatePenIndirect
            TObject o;
            o.Kind = TObjectKind::okPen;
            // Style at 0, width at 2, colour at 6.
            o.Pen = {p.U16(0), double(p.I16(2)), ColorRef(p.U32(6))};
            StoreSlot(o);
            break;
        }
        case 0x02FC: { // CreateBrushIndirect
            TObject o;
            o.Kind = TObjectKind::okBrush;
            o.Brush = {p.U16(0), ColorRef(p.U32(2)), p.U16(6)};
            if (o.Brush.Style > 2) o.Brush.Style = BS_SOLID;
            StoreSlot(o);
            break;
        }
        case 0x02FB: { // CreateFontIndirect
            TObject o;
            o.Kind = TObjectKind::okFont;
            o.Font = WindowsFont(p);
            StoreSlot(o);
            break;
        }
        case 0x0142: { // DIBCreatePatternBrush: the pattern's mean colour
            TObject o;
            o.Kind = TObjectKind::okBrush;
            o.Brush = {BS_SOLID, 0x808080, 0};
            // The packed bitmap follows a style word and a usage word.
            if (p.Size() > 4) {
                const QImage pattern = DibPacked(p, 4);
                if (!pattern.isNull()) {
                    const QRgb c =
                        pattern.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0);
                    o.Brush.Color = TColor(qRed(c)) | TColor(qGreen(c)) << 8 | TColor(qBlue(c)) << 16;
                }
            }
            StoreSlot(o);
            break;
        }
        case 0x00F7:
        case 0x06FF:
        case 0x01F9: // palettes, regions and bitmap brushes take a slot
            // Objects that cannot be drawn still take an empty slot, so that later objects get the
            // slots the file counts on.
            StoreSlot(TObject{});
            break;
        case 0x0416:
        case 0x0415:
            // 0x0415 excludes the rectangle; 0x0416 intersects with it.
            ClipRect(RectLTRB(p, 0), fn == 0x0415);
            break;
        case 0x012C: // SelectClipRegion: back to no clip
            s.Clip.reset();
            ApplyClip();
            break;
        case 0x0521: { // TextOut: count, string, y, x
            const int64_t count = p.U16(0);
            // The string is padded to an even length. For example, a count of 5 takes 6 bytes,
            // followed by y and x.
            const int64_t padded = (count + 1) & ~int64_t(1);
            WindowsText(p, p.I16(2 + padded + 2), p.I16(2 + padded), 2, count, 0, std::nullopt, -1);
            break;
        }
        case 0x0A32: { // ExtTextOut: y, x, count, options, [rect], string, [dx]
            const double y = p.I16(0), x = p.I16(2);
            const int64_t count = p.U16(4);
            const uint16_t options = p.U16(6);
            int64_t at = 8;
            std::optional<QRectF> box;
            // Option bits 2 and 4 put a rectangle before the string.
            if (options & 6) {
                box = Box(p.I16(8), p.I16(10), p.I16(12), p.I16(14));
                at = 16;
            }
            const int64_t padded = (count + 1) & ~int64_t(1);
            // Advances follow the padded string.
            WindowsText(p, x, y, at, count, options, box, at + padded);
            break;
        }
        case 0x061D: // PatBlt: rop, height, width, y, x
            PatBlt(p.I16(8), p.I16(6), p.I16(4), p.I16(2), p.U32(0));
            break;
        case 0x0F43: { // StretchDIB: rop, usage, source h w y x, dest h w y x, bitmap
            const uint32_t rop = p.U32(0);
            const int sh = p.I16(6), sw = p.I16(8), sy = p.I16(10), sx = p.I16(12);
            const double dh = p.I16(14), dw = p.I16(16), dy = p.I16(18), dx = p.I16(20);
            const QImage image = DibPacked(p, 22);
            if (!image.isNull())
                Blit(dx, dy, dw, dh, image, QRect(sx, image.height() - sy - sh, sw, sh), rop);
            break;
        }
        case 0x0B41: { // DIBStretchBlt: rop, source h w y x, dest h w y x, bitmap
            const uint32_t rop = p.U32(0);
            // Without a bitmap, a reserved word shifts the parameters by two bytes.
            if (p.Size() <= 20 + 2) {
                PatBlt(p.I16(20), p.I16(18), p.I16(16), p.I16(14), rop); // a reserved word first
                break;
            }
            const int sh = p.I16(4), sw = p.I16(6), sy = p.I16(8), sx = p.I16(10);
            const double dh = p.I16(12), dw = p.I16(14), dy = p.I16(16), dx = p.I16(18);
            const QImage image = DibPacked(p, 20);
            if (!image.isNull()) Blit(dx, dy, dw, dh, image, QRect(sx, sy, sw, sh), rop);
            break;
        }
        case 0x0940: { // DIBBitBlt: rop, source y x, h w, dest y x, bitmap
            const uint32_t rop = p.U32(0);
            if (p.Size() <= 16 + 2) {
                PatBlt(p.I16(14), p.I16(12), p.I16(10), p.I16(8), rop);
                break;
            }
            const int sy = p.I16(4), sx = p.I16(6);
            const double h = p.I16(8), w = p.I16(10), dy = p.I16(12), dx = p.I16(14);
            const QImage image = DibPacked(p, 16);
            if (!image.isNull()) Blit(dx, dy, w, h, image, QRect(sx, sy, int(w), int(h)), rop);
            break;
        }
        default:
            break;
        }
    }

    // A packed bitmap (header, colours, bits) from `at` to the end of the parameters.
    QImage DibPacked(const TBytes& p, int64_t at) {
        if (!p.Has(at, 40)) return {};
        const uint32_t headerSize = p.U32(at);
        // Only headers of 40 bytes or more are read here.
        if (headerSize != 40 && headerSize < 40) return {};
        const uint16_t bitCount = p.U16(at + 14);
        const uint32_t compression = p.U32(at + 16);
        uint32_t colors = p.U32(at + 32);
        // An 8-bit bitmap naming no colours has 256; for example, the info block is then 40 + 1024
        // = 1064 bytes.
        if (colors == 0 && bitCount <= 8) colors = 1u << bitCount;
        if (colors > 256) return {};
        // Bitfield compression adds 12 bytes of masks after a 40-byte header; larger headers
        // already hold them.
        int64_t bmi = int64_t(headerSize) + int64_t(colors) * 4 + (compression == 3 ? 12 : 0);
        if (headerSize > 40 && compression == 3) bmi -= 12;
        if (!p.Has(at, bmi)) return {};
        // The bits run from the info block to the end of the parameters.
        return Dib(p, at, bmi, at + bmi, p.Size() - at - bmi, false);
    }

    TCanvas& FCanvas;
    // Holds the start of the WMF records and the window box the constructor used.
    THeader FHeader;
    TBytes FBytes;
    bool FEnhanced = false;
    QRectF FDest;
    QTransform FToSub;
    QTransform FRefToCanvas;
    // Read only by PageTransform, which only EMF play uses.
    QPointF FPxPerMm{96 / 25.4, 96 / 25.4};
    // The canvas save level restored by ApplyClip and the destructor.
    int FBase = 0;
    TState FState;
    std::vector<TState> FSaved;
    // Saves counted but not stored, past kMaxSavedStates.
    size_t FLostSaves = 0;
    // EMF objects by the file's index; WMF objects by the slot NewSlot gave out.
    std::map<uint32_t, TObject> FObjects;
    std::set<uint32_t> FFreeSlots;
    // The next never-used WMF slot.
    uint32_t FNextSlot = 0;
    TFigures FPath;
    // True between a path's begin and end records.
    bool FInPath = false;
    // Set when the clip leaves no area.
    bool FClipEmpty = false;
};

} // namespace

TMetafileInfo ReadMetafileInfo(QByteArrayView data) {
    const TBytes bytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    const THeader h = ReadHeader(bytes);
    TMetafileInfo info;
    info.Kind = h.Kind;
    if (h.Kind == TMetafileKind::mkNone) return info;
    double w = 0, hgt = 0;
    try {
        if (h.Kind == TMetafileKind::mkEnhanced) {
            // The frame is in 0.01 mm; for example, a width of 2540 gives 96 pixels.
            w = (double(bytes.I32(32)) - bytes.I32(24)) * 96 / 2540;
            hgt = (double(bytes.I32(36)) - bytes.I32(28)) * 96 / 2540;
        } else if (h.Kind == TMetafileKind::mkPlaceable) {
            // Units per inch at 14; for example, a box 1440 wide at 1440 per inch gives 96 pixels.
            const int inch = bytes.U16(14);
            if (inch > 0) {
                w = h.Box.width() * 96 / inch;
                hgt = h.Box.height() * 96 / inch;
            }
        } else if (h.HasWindow) {
            w = h.Box.width();
            hgt = h.Box.height();
        }
    } catch (const TDamaged&) {
    }
    const auto side = [](double v) {
        v = std::fabs(v);
        // A side of 1..4096 is rounded, a larger one becomes 4096, and a smaller or zero one
        // becomes 64.
        return v >= 1 && v <= kLargestSide ? int(std::lround(v))
               : v > kLargestSide          ? kLargestSide
                                           : kNominalSize;
    };
    info.Width = side(w);
    info.Height = side(hgt);
    return info;
}

bool PlayMetafile(TCanvas& canvas, const TRect& dest, QByteArrayView data) {
    const TBytes bytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    const THeader header = ReadHeader(bytes);
    if (header.Kind == TMetafileKind::mkNone) return false;
    // A destination that is empty with a zero side draws nothing and counts as success.
    if (dest.IsEmpty() && (dest.Width() == 0 || dest.Height() == 0)) return true;
    TPlayer player(canvas, dest, header, bytes);
    return player.Play();
}

} // namespace vellum
