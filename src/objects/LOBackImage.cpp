/*
 * A card-face background. It clips to the face's shape, paints an optional frame band in the frame
 * colour, then the fill scaled to cover the frame, or, when a blend picture is present, a figure
 * that mixes the fill with the blend colour by the picture's grey levels. A centre hole, when the
 * face has one, is painted white last, outside the clip. Face moves the face geometry so its outer
 * rectangle starts at the object's corner. TLOBackImageV3 adds the stream names of another format,
 * a filter rectangle and a fit method. Changes to colours, pictures, frame width, ratio and face
 * go through PartChanged.
 */
#include "objects/LOBackImage.h"

#include "base/Filer.h"
#include "base/IdentTables.h"
#include "imaging/Blender.h"
#include "imaging/ImageFilter.h"
#include "imaging/ObjectBlend.h"
#include "platform/PainterCanvas.h"

#include <QImage>
#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace vellum {

namespace {

// The part of the figure drawn around what the clip shows, in device pixels.
constexpr int kVisibleMargin = 5;

void IntersectClip(TCanvas& canvas, const TFaceInfo& face) {
    // Intersected, not replaced, so an earlier clip survives and each call narrows the clip
    // further.
    const QRegion region = face.Region(&canvas, true).ToQRegion();
    const std::optional<QRegion>& clip = canvas.ClipRegion();
    canvas.SetClipRegion(clip ? clip->intersected(region) : region);
}

// rect of aspect w : h scaled to cover target, centred on it.
TRect Covering(int64_t w, int64_t h, const TRect& target) {
    if (w <= 0 || h <= 0 || target.IsEmpty()) return target;
    int64_t cw = target.Width(), ch = target.Height();
    // Example: a 400:200 picture over a 100x100 target gives cw=(40000+100)/200=200 and left =
    // L-50, so 50 units overhang each side; the division rounds to nearest.
    if (w * ch > h * cw)
        cw = (w * ch + h / 2) / h;
    else
        ch = (h * cw + w / 2) / w;
    const int64_t left = target.Left + (int64_t(target.Width()) - cw) / 2;
    const int64_t top = target.Top + (int64_t(target.Height()) - ch) / 2;
    // Clamped, as the covering rectangle can reach past the int32_t range.
    return TLORectBase::ClampedRect(left, top, left + cw, top + ch);
}

} // namespace

const TClassInfo& TLOBackImage::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOBackImage, TLORectBase>("TLOBackImage", [](auto& b) {
        // EllipseClip, CenterClip and CenterRadius are read but never written.
        b.Boolean(QStringLiteral("EllipseClip"), &TLOBackImage::EllipseClip, &TLOBackImage::SetEllipseClip)
            .Stored(false);
        b.Boolean(QStringLiteral("CenterClip"), &TLOBackImage::CenterClip, &TLOBackImage::SetCenterClip)
            .Stored(false);
        b.Integer(QStringLiteral("CenterRadius"), &TLOBackImage::CenterRadius, &TLOBackImage::SetCenterRadius)
            .Stored(false);
        b.Owned(QStringLiteral("FillColor"), TPropKind::Object,
                [](const TLOBackImage& o) { return o.FFillColor.get(); });
        b.Owned(QStringLiteral("FrameColor"), TPropKind::Object,
                [](const TLOBackImage& o) { return o.FFrameColor.get(); });
        b.Integer(QStringLiteral("FrameWidth"), &TLOBackImage::FrameWidth, &TLOBackImage::SetFrameWidth)
            .Default(int64_t(0));
        b.Owned(QStringLiteral("BlendColor"), TPropKind::Object,
                [](const TLOBackImage& o) { return o.FBlendColor.get(); });
        b.Owned(QStringLiteral("BlendPicture"), TPropKind::Object,
                [](const TLOBackImage& o) { return o.FBlendPictureProperty.get(); });
        // The figure's strength takes the object's blend ratio's place in the stream.
        b.Integer(QStringLiteral("BlendRatio"), &TLOBackImage::BlendRatio, &TLOBackImage::SetBlendRatio)
            .Default(int64_t(100));
        // Older documents store the fill's picture here.
        b.Owned(QStringLiteral("Image"), TPropKind::Object, [](const TLOBackImage& o) {
             // Assigning this picture triggers FImageListener, which moves it into the fill.
             return o.FImageProperty.get();
         }).Stored(false);
    });
    return info;
}

const TClassInfo& TLOBackImageV3::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TLOBackImageV3, TLOBackImage>("TLOBackImageV3", [](auto& b) {
            // blendRatio is always written, even at its default, through SetStoredBlendRatio.
            b.Integer(QStringLiteral("blendRatio"), &TLOBackImageV3::StoredBlendRatio,
                      &TLOBackImageV3::SetStoredBlendRatio)
                .NoDefault()
                .Stored(true);
            // A colour given by name or number; read only, and it sets the blend colour.
            b.Integer(QStringLiteral("figureColor"), &TLOBackImageV3::FigureColor,
                      &TLOBackImageV3::SetFigureColor)
                .Idents(ColorIdents())
                .Stored(false);
            b.Owned(QStringLiteral("alphaPic"), TPropKind::Object, [](const TLOBackImageV3& o) {
                 return o.BlendPictureProperty();
             }).Stored(false);
            b.Integer(QStringLiteral("figureNo"), &TLOBackImageV3::FigureNo, &TLOBackImageV3::SetFigureNo)
                .Stored(true);
            b.Integer(QStringLiteral("SelectNo"), &TLOBackImageV3::SelectNo, &TLOBackImageV3::SetSelectNo)
                .Stored(true);
            b.Boolean(QStringLiteral("shade"), &TLOBackImageV3::Shade, &TLOBackImageV3::SetShade)
                .Stored(true);
            b.Integer(QStringLiteral("FitLabelMethod"), &TLOBackImageV3::FitLabelMethod,
                      &TLOBackImageV3::SetFitLabelMethod)
                .Default(int64_t(0));
            TDefinedProperty filter;
            filter.Name = QStringLiteral("filterRect");
            filter.HasData = [](const TPersistent&) { return true; };
            // Any number of integers: values past the fourth are read and dropped, and missing
            // ones stay 0.
            filter.ReadData = [](TPersistent& o, TReader& r) {
                int64_t v[4] = {0, 0, 0, 0};
                r.ReadListBegin();
                for (int i = 0; !r.EndOfList(); ++i) {
                    const int64_t value = r.ReadInteger();
                    if (i < 4) v[i] = value;
                }
                r.ReadListEnd();
                static_cast<TLOBackImageV3&>(o).SetFilterRect(ClampedRect(v[0], v[1], v[2], v[3]));
            };
            filter.WriteData = [](const TPersistent& o, TWriter& w) {
                const TRect& r = static_cast<const TLOBackImageV3&>(o).FilterRect();
                w.WriteListBegin();
                // Written as a list of four integers, in the order the reader expects.
                for (int32_t v : {r.Left, r.Top, r.Right, r.Bottom}) w.WriteInteger(v);
                w.WriteListEnd();
            };
            b.Defined(std::move(filter));
        });
    return info;
}

TLOBackImage::TLOBackImage(TComponent* owner)
    : TLORectBase(owner), FFace(std::make_unique<TFaceInfo>()), FFillColor(std::make_unique<TColorSpec>()),
      FFrameColor(std::make_unique<TColorSpec>()), FBlendColor(std::make_unique<TColorSpec>()),
      FBlendPicture(std::make_unique<TPictureEx>()),
      FBlendPictureProperty(std::make_unique<TPictureProperty>(FBlendPicture.get())),
      FImage(std::make_unique<TPictureEx>()) {
    FImageProperty = std::make_unique<TPictureProperty>(FImage.get());
    // The object is placed in the background layer.
    SetLayerGroup(LayerBackground);
    FFillColor->OnChange = [this] { PartChanged(); };
    FFrameColor->OnChange = [this] { PartChanged(); };
    FBlendColor->OnChange = [this] { PartChanged(); };
    FBlendListener = FBlendPicture->AddListener([this](TPictureEx&) { PartChanged(); });
    // A picture read from the older property becomes the fill.
    FImageListener = FImage->AddListener([this](TPictureEx& image) {
        // An empty picture leaves the fill as it was.
        if (image.Empty()) return;
        FFillColor->ImageData().Picture().Assign(image);
        FFillColor->SetKind(TColorSpecKind::cskBitmap);
    });
}

TLOBackImage::~TLOBackImage() {
    FImage->RemoveListener(FImageListener);
    FBlendPicture->RemoveListener(FBlendListener);
}

void TLOBackImage::PartChanged() {
    Invalidate();
    Changed();
}

void TLOBackImage::SetFrameWidth(int32_t v) {
    if (v == FFrameWidth) return;
    FFrameWidth = v;
    PartChanged();
}

void TLOBackImage::SetBlendRatio(int percent) {
    if (percent == FBlendRatio) return;
    FBlendRatio = percent;
    PartChanged();
}

bool TLOBackImage::IsPlain() const {
    // True when nothing is painted but white: no frame, a solid white fill and no figure.
    return FFrameWidth == 0 && FFillColor->Kind() == TColorSpecKind::cskSolid &&
           FFillColor->Color() == clWhite && FBlendPicture->Empty();
}

void TLOBackImage::Reset() {
    // Paired with EndUpdate by the scope guard. Reset restores exactly what IsPlain tests and
    // leaves the colours of the frame and blend, the ratio and the face as they were.
    BeginUpdate();
    const auto done = qScopeGuard([this] { EndUpdate(); });
    SetFrameWidth(0);
    FFillColor->ImageData().Clear();
    FFillColor->SetKind(TColorSpecKind::cskSolid);
    FFillColor->SetColor(clWhite);
    FBlendPicture->SetGraphic(nullptr);
}

void TLOBackImage::Resize(int32_t width, int32_t height) {
    SetRect(ClampedRect(Left(), Top(), int64_t(Left()) + width, int64_t(Top()) + height));
}

void TLOBackImage::DrawOutline(TCanvas& canvas) { canvas.Rectangle(FrameRect()); }

void TLOBackImage::SetFaceInfo(const TFaceInfo& face) {
    *FFace = face;
    PartChanged();
}

void TLOBackImage::CardRead(const TCardReadFacts& facts) {
    // Without a face the object is left unchanged; it resizes only when both face sizes are
    // positive.
    if (!facts.Face) return;
    SetFaceInfo(*facts.Face);
    if (facts.FaceWidth > 0 && facts.FaceHeight > 0) Resize(facts.FaceWidth, facts.FaceHeight);
}

TFaceInfo TLOBackImage::Face() const {
    TFaceInfo face = *FFace;
    const TRect outer = NormalizeRect(face.OuterRect());
    // An empty face or outer rectangle gives a default face whose face rectangle is the frame.
    if (NormalizeRect(face.FaceRect).IsEmpty() || outer.IsEmpty()) {
        face = TFaceInfo();
        face.FaceRect = FrameRect();
        return face;
    }
    // The face's outer rectangle starts at the object's corner.
    face.FaceRect = OffsetRect(NormalizeRect(face.FaceRect), Left() - outer.Left, Top() - outer.Top);
    return face;
}

TRect TLOBackImage::FillRect() const {
    const TImageData& data = FFillColor->ImageData();
    // Only an untiled picture fill keeps its aspect; anything else fills the frame.
    if (FFillColor->Kind() != TColorSpecKind::cskBitmap || FFillColor->Tile() || data.Picture().Empty())
        return FrameRect();
    TRect crop{0, 0, data.Picture().Width(), data.Picture().Height()};
    // An active clip filter gives the cropped part's aspect instead of the whole picture's.
    if (data.ClipFilter().IsActive(data.Picture())) crop = NormalizeRect(data.ClipFilter().ClipRect());
    return Covering(crop.Width(), crop.Height(), FrameRect());
}

void TLOBackImage::Paint(TCanvas& canvas, const TRenderContext&) const {
    const TFaceInfo face = Face();
    const TRect fill = FillRect();
    {
        // The clips set below apply only inside this block; the hole is drawn after they are
        // restored.
        const int saved = canvas.SaveDC();
        const auto restore = qScopeGuard([&] { canvas.RestoreDC(saved); });
        IntersectClip(canvas, face);
        if (FFrameWidth != 0) {
            // The frame colour fills the whole frame. The second clip, built from the face with
            // its margin lessened by the frame width, decides where the fill then covers it.
            FFrameColor->Paint(canvas, FrameRect());
            TFaceInfo inner = face;
            inner.Margin -= FFrameWidth;
            IntersectClip(canvas, inner);
        }
        if (FBlendPicture->Empty())
            FFillColor->Paint(canvas, fill);
        else
            PaintFigure(canvas, fill);
    }
    if (face.HasCenterHole()) {
        // The hole is drawn white without an outline, over whatever the clip let through.
        canvas.SetPen({TPenStyle::psClear, 0, clBlack});
        canvas.SetBrush({TBrushStyle::bsSolid, clWhite});
        face.DrawHole(canvas, false);
    }
}

void TLOBackImage::PaintFigure(TCanvas& canvas, const TRect& rect) const {
    // Only the visible device area, plus a 5-pixel margin, is rendered.
    const TRect clip = canvas.DeviceClipBox();
    if (clip.IsEmpty()) return;
    const TRect grown{clip.Left - kVisibleMargin, clip.Top - kVisibleMargin, clip.Right + kVisibleMargin,
                      clip.Bottom + kVisibleMargin};
    const TRect device = IntersectRect(NormalizeRect(canvas.LPtoDP(rect)), grown);
    if (device.IsEmpty()) return;
    const TPictureMapping where = PictureMappingFor(canvas);
    const TRect scaled = where.Scaled(device);
    // At least 1x1, so an image is always made.
    const int w = std::max(1, scaled.Width()), h = std::max(1, scaled.Height());
    const TCoordMapping mapping = where.At(scaled);
    // Each layer is drawn into its own w x h image with the same mapping, so pixel x,y lines up
    // across all three.
    const auto render = [&](const auto& paint, Qt::GlobalColor ground) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(ground);
        TPainterCanvas target(image);
        target.SetMapping(mapping);
        paint(target);
        return image;
    };
    QImage d = render([&](TCanvas& c) { FFillColor->Paint(c, rect); }, Qt::white);
    const QImage s = render([&](TCanvas& c) { FBlendColor->Paint(c, rect); }, Qt::white);
    // The blend picture is drawn on black, so where it does not reach, alpha is 0.
    const QImage a = render([&](TCanvas& c) { FBlendPicture->Draw(c, rect); }, Qt::black);
    const std::array<uint8_t, 256> table = RatioAlphaTable(FBlendRatio);
    std::vector<uint8_t> alpha(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        const auto* grey = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        // Each pixel's grey level becomes its alpha. BlendAlphaRow combines the blend colour row
        // with the fill row by that alpha through the ratio table, in rows of 4-byte pixels with 3
        // colour bytes each, and writes into d.
        for (int x = 0; x < w; ++x) alpha[size_t(x)] = uint8_t(qGray(grey[x]));
        BlendAlphaRow(d.scanLine(y), 4, s.constScanLine(y), 4, alpha.data(), w, 3, table);
    }
    const TCopyMode old = canvas.CopyMode();
    canvas.SetCopyMode(TCopyMode::cmSrcCopy);
    // The w x h result is stretched back over the device rectangle as a plain copy.
    canvas.StretchDrawDevice(device, d, {0, 0, w, h});
    canvas.SetCopyMode(old);
}

void TLOBackImage::AssignTo(TPersistent* dest) const {
    TLORectBase::AssignTo(dest);
    auto* d = dynamic_cast<TLOBackImage*>(dest);
    if (!d) return;
    d->SetFillColor(*FFillColor);
    d->SetFrameColor(*FFrameColor);
    d->SetFrameWidth(FFrameWidth);
    d->SetBlendColor(*FBlendColor);
    d->SetBlendPicture(*FBlendPicture);
    d->SetBlendRatio(FBlendRatio);
    // The stored face is copied, not the one moved to this object's corner.
    d->SetFaceInfo(*FFace);
}

void TLOBackImageV3::SetFitLabelMethod(int32_t v) {
    if (v == FFitLabelMethod) return;
    FFitLabelMethod = v;
    // Only FillRect depends on the fit method, so the object is repainted.
    Invalidate();
    Changed();
}

void TLOBackImageV3::SetStoredBlendRatio(int v) {
    // The read ratio is kept as the figure ratio as well as applied as the blend ratio.
    FFigureRatio = v;
    SetBlendRatio(v);
}

void TLOBackImageV3::SetFigureColor(TColor c) {
    // The blend colour becomes solid, and FFigureSet records that a figure colour was read.
    BlendColor().SetKind(TColorSpecKind::cskSolid);
    BlendColor().SetColor(c);
    FFigureSet = true;
}

TRect TLOBackImageV3::FillRect() const {
    // Any other fit stretches a picture over the whole frame.
    if (FFitLabelMethod != 0) return FrameRect();
    return TLOBackImage::FillRect();
}

void TLOBackImageV3::AssignTo(TPersistent* dest) const {
    TLOBackImage::AssignTo(dest);
    auto* d = dynamic_cast<TLOBackImageV3*>(dest);
    if (!d) return;
    d->SetSelectNo(FSelectNo);
    d->SetFigureNo(FFigureNo);
    d->SetShade(FShade);
    d->SetFigureRatio(FFigureRatio);
    d->SetFilterRect(FFilterRect);
    d->SetFigureSet(FFigureSet);
    d->SetFitLabelMethod(FFitLabelMethod);
}

} // namespace vellum
