#include "platform/PainterCanvas.h"

#include "platform/EmboldenedFont.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>
#include <QScopeGuard>

#include <cmath>
#include <mutex>

namespace vellum {

namespace {

QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QPainter::CompositionMode ImageMode(TCopyMode mode) {
    switch (mode) {
    case TCopyMode::cmSrcCopy:
        return QPainter::CompositionMode_SourceOver; // opaque images copy; alpha is honoured
    case TCopyMode::cmSrcAnd:
        return QPainter::RasterOp_SourceAndDestination;
    case TCopyMode::cmSrcPaint:
        return QPainter::RasterOp_SourceOrDestination;
    case TCopyMode::cmSrcInvert:
        return QPainter::RasterOp_SourceXorDestination;
    case TCopyMode::cmNotSrcCopy:
        return QPainter::RasterOp_NotSource;
    case TCopyMode::cmMergePaint:
        return QPainter::RasterOp_NotSourceOrDestination;
    }
    return QPainter::CompositionMode_SourceOver;
}

// Backend units per device pixel of an anti-aliased canvas.
constexpr int kAntialiasUnits = 16;

QPen ToQPen(const TDevicePen& pen, int unit, bool smooth) {
    QPen q(ToQColor(pen.Color));
    // A pen of one device pixel or less is the cosmetic one-pixel pen.
    const bool thin = pen.Width <= unit;
    // Smoothed, it is one pixel wide with sharp corners, so outlines along
    // whole pixels stay crisp.
    q.setWidth(!thin ? pen.Width : smooth ? unit : 0);
    // One-pixel lines leave out their last pixel.
    q.setCapStyle(thin ? Qt::FlatCap : ToQtCap(pen.EndCap));
    q.setJoinStyle(thin && smooth ? Qt::MiterJoin : ToQtJoin(pen.Join));
    q.setMiterLimit(pen.MiterLimit);
    // Dash lengths: pixels for one-pixel pens, pen widths for wider ones.
    if (pen.Style == TPenStyle::psDash) {
        q.setDashPattern(thin ? QList<qreal>{18, 6} : QList<qreal>{3, 1});
    } else if (pen.Style == TPenStyle::psDot) {
        q.setDashPattern(thin ? QList<qreal>{3, 3} : QList<qreal>{1, 1});
    }
    return q;
}

QBrush ToQBrush(const TBrush& brush) {
    switch (brush.Style) {
    case TBrushStyle::bsSolid:
        return QBrush(ToQColor(brush.Color));
    case TBrushStyle::bsCross:
        return QBrush(ToQColor(brush.Color), Qt::CrossPattern);
    case TBrushStyle::bsDiagCross:
        return QBrush(ToQColor(brush.Color), Qt::DiagCrossPattern);
    case TBrushStyle::bsHorizontal:
        return QBrush(ToQColor(brush.Color), Qt::HorPattern);
    case TBrushStyle::bsVertical:
        return QBrush(ToQColor(brush.Color), Qt::VerPattern);
    case TBrushStyle::bsFDiagonal:
        return QBrush(ToQColor(brush.Color), Qt::FDiagPattern);
    case TBrushStyle::bsBDiagonal:
        return QBrush(ToQColor(brush.Color), Qt::BDiagPattern);
    case TBrushStyle::bsClear:
        break;
    }
    return QBrush();
}

QBrush ToQBrush(const TBrush& brush, int unit) {
    QBrush q = ToQBrush(brush);
    // Hatches are patterns of device pixels.
    if (unit > 1 && q.style() != Qt::SolidPattern) q.setTransform(QTransform::fromScale(unit, unit));
    return q;
}

} // namespace

TPainterCanvas::TPainterCanvas(QImage& image)
    : FOwnPainter(std::make_unique<QPainter>(&image)), FPainter(FOwnPainter.get()),
      FTarget(TCanvasTarget::ctBitmap), FImage(&image) {
    Init();
}

TPainterCanvas::TPainterCanvas(QPagedPaintDevice& printer)
    : FOwnPainter(std::make_unique<QPainter>(&printer)), FPainter(FOwnPainter.get()),
      FTarget(TCanvasTarget::ctPrinter), FPaged(&printer) {
    Init();
}

TPainterCanvas::TPainterCanvas(QPaintDevice& screen)
    : FOwnPainter(std::make_unique<QPainter>(&screen)), FPainter(FOwnPainter.get()),
      FTarget(TCanvasTarget::ctScreen) {
    Init();
}

TPainterCanvas::TPainterCanvas(QPainter& painter, TCanvasTarget target)
    : FPainter(&painter), FTarget(target) {
    // A high-resolution image is not addressable in the canvas's device pixels,
    // so whoever writes pixels directly must not get it.
    if (target == TCanvasTarget::ctBitmap && painter.device() &&
        painter.device()->devType() == QInternal::Image &&
        static_cast<QImage*>(painter.device())->devicePixelRatio() == 1.0) {
        FImage = static_cast<QImage*>(painter.device());
    }
    if (target == TCanvasTarget::ctPrinter) FPaged = dynamic_cast<QPagedPaintDevice*>(painter.device());
    if (painter.hasClipping()) FOuterClip = painter.clipRegion();
    Init();
}

TPainterCanvas::~TPainterCanvas() {
    if (!FOwnPainter) {
        FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        FPainter->setWorldTransform(FBaseTransform);
        FPainter->setRenderHint(QPainter::Antialiasing, false);
        if (FOuterClip) {
            FPainter->setClipping(true);
            FPainter->setClipRegion(*FOuterClip);
        } else {
            FPainter->setClipping(false);
        }
    }
}

void TPainterCanvas::Init() {
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    FPainter->setBrushOrigin(0, 0);
    FBaseTransform = FPainter->worldTransform();
    FPainterTransform = FBaseTransform;
}

void TPainterCanvas::SetPageScale(double x, double y) {
    FBaseTransform = QTransform::fromScale(x > 0 ? x : 1, y > 0 ? y : 1) * FPainterTransform;
    ApplyUnitTransform();
    // The painter's clip is kept in the scaled pixels too.
    FPainterClipSet = false;
    DoClipChanged();
}

void TPainterCanvas::SetAntialias(bool on) {
    SetSubPixels(on && FTarget != TCanvasTarget::ctPrinter ? kAntialiasUnits : 1);
    FPainter->setRenderHint(QPainter::Antialiasing, SubPixels() > 1);
    ApplyUnitTransform();
}

void TPainterCanvas::ApplyUnitTransform() {
    const double unit = 1.0 / SubPixels();
    FPainter->setWorldTransform(QTransform::fromScale(unit, unit) * FBaseTransform);
}

int TPainterCanvas::DpiX() const {
    if (FDpi > 0) return FDpi;
    return FPainter->device() ? FPainter->device()->logicalDpiX() : 96;
}

int TPainterCanvas::DpiY() const {
    if (FDpi > 0) return FDpi;
    return FPainter->device() ? FPainter->device()->logicalDpiY() : 96;
}

TPoint TPainterCanvas::PhysicalSize() const {
    if (FPaged) {
        const QRect full = FPaged->pageLayout().fullRectPixels(DpiY());
        return {full.width(), full.height()};
    }
    const TRect r = DeviceRect();
    return {r.Right, r.Bottom};
}

TPoint TPainterCanvas::PhysicalOffset() const {
    if (!FPaged) return {0, 0};
    const QPageLayout layout = FPaged->pageLayout();
    const QPoint d = layout.paintRectPixels(DpiY()).topLeft() - layout.fullRectPixels(DpiY()).topLeft();
    return {d.x(), d.y()};
}

TRect TPainterCanvas::DeviceRect() const {
    if (FPaged) {
        const QRect paint = FPaged->pageLayout().paintRectPixels(DpiY());
        return {0, 0, paint.width(), paint.height()};
    }
    const QPaintDevice* device = FPainter->device();
    return device ? TRect{0, 0, device->width(), device->height()} : TRect{};
}

void TPainterCanvas::DoFigure(TFigureKind kind, const TDevicePath& path, bool fill, bool stroke) {
    if ((!fill && !stroke) || path.Empty()) return;
    ApplyClip();
    const QPainterPath qpath = path.ToPainterPath(FillMode());
    const TDevicePen pen = DevicePen();
    const int unit = SubPixels();
    const bool inverting = pen.Mode == TPenMode::pmXor && SupportsRasterOps();
    // Inverting twice must give the pixels back: no partly covered pixels.
    const bool smooth = unit > 1 && !inverting;
    if (unit > 1 && !smooth) FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setCompositionMode(inverting ? QPainter::RasterOp_SourceXorDestination
                                           : QPainter::CompositionMode_SourceOver);
    if (fill) FPainter->fillPath(qpath, ToQBrush(Brush(), unit));
    if (stroke && !smooth) {
        FPainter->strokePath(qpath, ToQPen(pen, unit, false));
    } else if (stroke) {
        // Whole-pixel strokes cover the pixels they name, as they do without
        // anti-aliasing: the pen is centred half a pixel on.
        FPainter->translate(unit / 2.0, unit / 2.0);
        const QPen q = ToQPen(pen, unit, true);
        if (pen.Width <= unit) {
            // The engine draws pens of a pixel or less as hairlines without
            // joins; their outline, filled, has the corners.
            QPainterPathStroker stroker(q);
            FPainter->fillPath(stroker.createStroke(qpath), q.brush());
        } else {
            FPainter->strokePath(qpath, q);
        }
        ApplyUnitTransform();
    }
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (unit > 1) FPainter->setRenderHint(QPainter::Antialiasing, true);
}

const QImage& TPainterCanvas::Shared(const QImage& image) {
    // Beyond this the pictures of a job are embedded as they come.
    constexpr qsizetype kMaxSharedBytes = qsizetype(256) << 20;
    // Row by row: the padding at the end of a row is not part of the picture.
    const size_t row = size_t((qsizetype(image.width()) * image.depth() + 7) / 8);
    size_t key = size_t(image.width());
    for (int y = 0; y < image.height(); ++y) key = qHashBits(image.constScanLine(y), row, key);
    const auto [first, last] = FShared.equal_range(key);
    for (auto it = first; it != last; ++it)
        if (it->second == image) return it->second;
    if (FSharedBytes + image.sizeInBytes() > kMaxSharedBytes) return image;
    FSharedBytes += image.sizeInBytes();
    return FShared.emplace(key, image.copy())->second;
}

bool TPainterCanvas::DoImage(const QImage& image, const TDeviceImage& where) {
    // Pictures keep whole device pixels, so raster operations meet the
    // pixels they would without anti-aliasing.
    const int unit = SubPixels();
    const auto toPixel = [unit](int32_t v) { return int32_t(std::lround(double(v) / unit)) * unit; };
    const TRect d = unit == 1 ? where.Dest
                              : TRect{toPixel(where.Dest.Left), toPixel(where.Dest.Top),
                                      toPixel(where.Dest.Right), toPixel(where.Dest.Bottom)};
    if (d.IsEmpty()) return true;
    const QRect dest(d.Left, d.Top, d.Width(), d.Height());
    const QRect source(where.Source.Left, where.Source.Top, where.Source.Width(), where.Source.Height());
    ApplyClip();
    if (SupportsRasterOps()) {
        FPainter->setCompositionMode(ImageMode(CopyMode()));
        FPainter->drawImage(dest, image, source);
        FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (CopyMode() == TCopyMode::cmNotSrcCopy) {
        QImage inverted = image.copy(source).convertToFormat(QImage::Format_RGB32);
        inverted.invertPixels();
        FPainter->drawImage(dest, inverted);
    } else if (FPaged && source == image.rect()) {
        FPainter->drawImage(dest, Shared(image));
    } else {
        FPainter->drawImage(dest, image, source);
    }
    return true;
}

void TPainterCanvas::DoClipChanged() { FClipPending = true; }

void TPainterCanvas::ApplyClip() {
    if (!FClipPending) return;
    FClipPending = false;
    if (ClipRegion() && !ClipPaths().empty()) {
        // Smoothed edges: the painter meets the shapes itself, inside the
        // outer clip (set in device pixels).
        FPainterClipSet = false;
        FPainter->setWorldTransform(FBaseTransform);
        FPainter->setClipping(true);
        if (FOuterClip) FPainter->setClipRegion(*FOuterClip);
        ApplyUnitTransform();
        bool first = !FOuterClip;
        for (const QPainterPath& path : ClipPaths()) {
            FPainter->setClipPath(path, first ? Qt::ReplaceClip : Qt::IntersectClip);
            first = false;
        }
        return;
    }
    std::optional<QRegion> clip = FOuterClip;
    if (ClipRegion()) clip = FOuterClip ? ClipRegion()->intersected(*FOuterClip) : *ClipRegion();
    if (FPainterClipSet && clip == FPainterClip) return;
    // The region is in device pixels.
    if (SubPixels() > 1) FPainter->setWorldTransform(FBaseTransform);
    const auto restore = qScopeGuard([this] {
        if (SubPixels() > 1) ApplyUnitTransform();
    });
    if (clip) {
        // Qt 6.4 ignores a clip region set while clipping is switched off
        // after an earlier clip; switching it on first makes it count.
        FPainter->setClipping(true);
        FPainter->setClipRegion(*clip);
    } else {
        FPainter->setClipping(false);
    }
    FPainterClip = std::move(clip);
    FPainterClipSet = true;
}

namespace {

// The family under which a face's emboldened copy is known to the font database, registered
// once per process; empty when there is no such copy.
QString EmboldenedFamily(const QString& file, int faceIndex) {
    static std::mutex lock;
    static QHash<std::pair<QString, int>, QString> families;
    std::lock_guard guard(lock);
    const std::pair<QString, int> key(file, faceIndex);
    auto it = families.constFind(key);
    if (it != families.constEnd()) return *it;
    QString family;
    const QByteArray data = EmboldenedFont(file, faceIndex);
    // Registered from memory, the font still has a name the PDF writer embeds it under.
    const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
    if (id >= 0) family = QFontDatabase::applicationFontFamilies(id).value(0);
    families.insert(key, family);
    return family;
}

// Font files opened for embedding, once per thread (a raw font is not shared across threads).
const QRawFont& RawFont(const TPlacedGlyph& glyph) {
    thread_local QHash<QString, QRawFont> fonts;
    const QString key =
        glyph.File + u'#' + QString::number(glyph.FaceIndex) + (glyph.Emboldened ? u'b' : u'r');
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        const QString family =
            glyph.Emboldened ? EmboldenedFamily(glyph.File, glyph.FaceIndex) : glyph.Family;
        // The installed font by its family and style, so the PDF writer knows its file and embeds it;
        // at one pixel per design unit the glyph's own coordinates are design units.
        QFont font(family);
        if (!glyph.Emboldened && !glyph.Style.isEmpty()) font.setStyleName(glyph.Style);
        font.setPixelSize(int(glyph.UnitsPerEm));
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setStyleStrategy(QFont::NoFontMerging);
        QRawFont raw = family.isEmpty() ? QRawFont() : QRawFont::fromFont(font);
        // Another file of that family would have other glyphs: then no embedding.
        if (glyph.Emboldened
                ? raw.familyName() != family
                : raw.fontTable("head") != QRawFont(glyph.File, glyph.UnitsPerEm).fontTable("head"))
            raw = QRawFont();
        it = fonts.insert(key, raw);
    }
    return *it;
}

} // namespace

void TPainterCanvas::DoGlyphs(const QPainterPath& device, TColor color,
                              const std::vector<TPlacedGlyph>* glyphs) {
    if (glyphs && DoPlacedGlyphs(*glyphs, color)) return;
    ApplyClip();
    FPainter->fillPath(device, ToQColor(color));
}

bool TPainterCanvas::DoPlacedGlyphs(const std::vector<TPlacedGlyph>& glyphs, TColor color) {
    // Printers and PDF get the glyphs as text of an embedded font: selectable,
    // and far smaller than the shapes. The outlines are the same ones.
    bool embed = FTarget == TCanvasTarget::ctPrinter && !glyphs.empty();
    for (size_t i = 0; embed && i < glyphs.size(); ++i) embed = RawFont(glyphs[i]).isValid();
    if (!embed) return false;
    ApplyClip();
    const QTransform toDevice = DeviceTransform();
    // Qt's glyph space has y down; the placements take design units with y up.
    const QTransform flip(1, 0, 0, -1, 0, 0);
    FPainter->save();
    FPainter->setPen(ToQColor(color));
    const QTransform world = FPainter->worldTransform();
    // Glyphs of one font in the same orientation and size go out as one run,
    // placed relative to the first: one text object in the PDF, not one each.
    for (size_t first = 0; first < glyphs.size();) {
        const TPlacedGlyph& lead = glyphs[first];
        const QRawFont& font = RawFont(lead);
        const QTransform toLine = flip * lead.DesignToLogical;
        const QTransform fromLine = toLine.inverted();
        QList<quint32> indexes;
        QList<QPointF> positions;
        size_t next = first;
        for (; next < glyphs.size(); ++next) {
            const TPlacedGlyph& g = glyphs[next];
            const QTransform& t = g.DesignToLogical;
            const QTransform& l = lead.DesignToLogical;
            if (next > first &&
                (g.File != lead.File || g.FaceIndex != lead.FaceIndex || g.Emboldened != lead.Emboldened ||
                 t.m11() != l.m11() || t.m12() != l.m12() || t.m21() != l.m21() || t.m22() != l.m22()))
                break;
            indexes << quint32(g.Glyph);
            // Where the glyph's origin lands, in the first glyph's design units.
            positions << fromLine.map(QPointF(t.dx(), t.dy()));
        }
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        FPainter->setWorldTransform(toLine * toDevice * world);
        FPainter->drawGlyphRun(QPointF(0, 0), run);
        first = next;
    }
    FPainter->restore();
    return true;
}

} // namespace vellum
