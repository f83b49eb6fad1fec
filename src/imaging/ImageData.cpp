/*
 * Ties a source picture to four processing filters and a transparent colour, and caches the
 * picture they produce. Changes to the picture or to any filter reach TImageData through listeners
 * set up in the constructor; each one clears the cached result and raises a change inside one
 * update. ProcessedPicture rebuilds the cache on demand by running crop, blur or sharpen, monotone
 * and brightness/contrast in that order. It keeps the transparency mask of the cropped picture
 * across the colour effects. TPictureProperty exposes the picture's identifiers and raw data to
 * the persistence system.
 */
#include "imaging/ImageData.h"

#include "base/Exceptions.h"
#include "base/IdentTables.h"
#include "imaging/JPEGImage.h"
#include "imaging/PNGImage.h"
#include "imaging/SafetyBitmap.h"
#include "imaging/UndecodedGraphic.h"

#include <QScopeGuard>

namespace vellum {

namespace {

// Runs one filter when it can work on the picture; otherwise passes it on.
std::unique_ptr<TPictureEx> Run(const TImageFilter& filter, std::unique_ptr<TPictureEx> picture) {
    // A filter that cannot work on the picture returns it unchanged; the bounds that Apply fills
    // are not used here.
    if (!filter.CanApply(*picture)) return picture;
    auto out = std::make_unique<TPictureEx>();
    TRect bounds;
    filter.Apply(*picture, *out, bounds);
    return out;
}

} // namespace

const TClassInfo& TPictureProperty::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TPictureProperty, TPersistent>("TPictureProperty", [](auto& b) {
            // Where the picture came from (a file name, a library image) and its storage.
            b.String(
                QStringLiteral("ImageID"),
                [](const TPictureProperty& o) { return o.Picture() ? o.Picture()->ImageID() : QString(); },
                [](TPictureProperty& o, const TPropValue& v) {
                    // Without a picture the getters give an empty string and the setters do
                    // nothing.
                    if (o.Picture()) o.Picture()->SetImageID(std::get<QString>(v));
                });
            b.String(
                QStringLiteral("StorageID"),
                [](const TPictureProperty& o) { return o.Picture() ? o.Picture()->StorageID() : QString(); },
                [](TPictureProperty& o, const TPropValue& v) {
                    if (o.Picture()) o.Picture()->SetStorageID(std::get<QString>(v));
                });
            TDefinedProperty data;
            data.Name = "Data";
            // Decides whether "Data" is written at all: only a picture that reports data is
            // stored.
            data.HasData = [](const TPersistent& o) {
                const TPictureEx* p = static_cast<const TPictureProperty&>(o).Picture();
                return p && p->HasData();
            };
            data.ReadBinary = [](TPersistent& o, TStream& s) {
                // The data comes counted, so a picture that cannot be decoded is kept whole:
                // its owner and the card around it still load, and it is written back as it was.
                if (TPictureEx* p = static_cast<TPictureProperty&>(o).Picture()) p->ReadStoredData(s);
            };
            data.WriteBinary = [](const TPersistent& o, TStream& s) {
                if (const TPictureEx* p = static_cast<const TPictureProperty&>(o).Picture()) p->WriteData(s);
            };
            b.Defined(std::move(data));
        });
    return info;
}

const TClassInfo& TImageData::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TImageData, TPersistent>("TImageData", [](auto& b) {
        b.Owned("Picture", TPropKind::Object, &TImageData::PictureProperty);
        b.Owned("ClipFilter", TPropKind::Object, [](const TImageData& o) { return &o.ClipFilter(); });
        b.Owned("BlurFilter", TPropKind::Object, [](const TImageData& o) { return &o.BlurFilter(); });
        b.Owned("LightFilter", TPropKind::Object, [](const TImageData& o) { return &o.LightFilter(); });
        b.Owned("MonotoneFilter", TPropKind::Object, [](const TImageData& o) { return &o.MonotoneFilter(); });
        b.Integer("TransparentColor", &TImageData::TransparentColor, &TImageData::SetTransparentColor)
            .Default(int64_t(clNone))
            .Idents(ColorIdents());
    });
    return info;
}

// FPictureProperty keeps a raw pointer to FPicture, which is declared, and so constructed, first.
TImageData::TImageData()
    : FPicture(std::make_unique<TPictureEx>()),
      FPictureProperty(std::make_unique<TPictureProperty>(FPicture.get())),
      FClipFilter(std::make_unique<TClipFilter>()), FBlurFilter(std::make_unique<TBlurFilter>()),
      FLightFilter(std::make_unique<TLightFilter>()), FMonotoneFilter(std::make_unique<TMonotoneFilter>()),
      FProcessed(std::make_unique<TPictureEx>()) {
    // Registered in the body, after every member exists, since PictureChanged uses the clip filter
    // and FProcessed.
    FPictureListener = FPicture->AddListener([this](TPictureEx&) { PictureChanged(); });
    FFilterListener.SetCallback([this](TPersistent* sender, const TGUID& id) {
        if (id == NID_ObjectChanged) FilterChanged(sender);
    });
    for (TImageFilter* f : std::initializer_list<TImageFilter*>{FClipFilter.get(), FBlurFilter.get(),
                                                                FLightFilter.get(), FMonotoneFilter.get()})
        FFilterListener.Attach(&f->Notify());
}

TImageData::~TImageData() {
    // Both listeners capture this, so they are removed before the members they call into are
    // destroyed.
    FFilterListener.DetachAll();
    FPicture->RemoveListener(FPictureListener);
}

bool TImageData::IsEmpty() const {
    // A damaged undecoded graphic holds its bytes only to write them back, so it counts as no
    // picture.
    const auto* undecoded = dynamic_cast<const TUndecodedGraphic*>(FPicture->Graphic());
    return FPicture->Empty() || (undecoded && undecoded->Damaged());
}

bool TImageData::IsRaster() const {
    const TGraphic* g = FPicture->Graphic();
    return dynamic_cast<const TSafetyBitmap*>(g) || dynamic_cast<const TPNGImage*>(g) ||
           dynamic_cast<const TSafetyJPEGImage*>(g);
}

void TImageData::SetTransparentColor(TColor color) {
    if (color == FTransparentColor) return;
    FTransparentColor = color;
    // The transparent colour feeds ProcessedPicture, so the cached result is dropped.
    ClearCache();
    FNotify.Changed();
}

// An empty FProcessed is what tells ProcessedPicture to rebuild.
void TImageData::ClearCache() { FProcessed->SetGraphic(nullptr); }

void TImageData::ResetCrop(int a, int b) {
    const int w = FPicture->Width(), h = FPicture->Height();
    TRect r{0, 0, w, h};
    // Both a and b must be non-zero. With 400x300 and 16 : 9, ch is 225, which fits, so the crop
    // is Bounds(0, 37, 400, 225). With 1 : 1, ch would be 400 and exceed 300, so ch becomes 300,
    // cw becomes 300 and the crop is Bounds(50, 0, 300, 300).
    if (a != 0 && b != 0 && !IsEmpty()) {
        // The largest a : b rectangle inside w x h, centred.
        int cw = w, ch = MulDiv(w, b, a);
        if (ch > h) {
            ch = h;
            cw = MulDiv(h, a, b);
        }
        r = Bounds((w - cw) / 2, (h - ch) / 2, cw, ch);
    }
    FClipFilter->SetClipRect(r);
}

void TImageData::PictureChanged() {
    // All notifications below reach listeners as a single update.
    FNotify.BeginUpdate();
    // A picture that fails to decode must not leave the notifier inside an update.
    const auto end = qScopeGuard([this] { FNotify.EndUpdate(); });
    const int w = FPicture->Width(), h = FPicture->Height();
    if (w != FLastWidth && h != FLastHeight) {
        ResetCrop();
        FNotify.Notify(this, NID_PictureSizeChanged);
    }
    FLastWidth = w;
    FLastHeight = h;
    // Forces a JPEG to decode now, so a bad body throws here, where the scope guard still closes
    // the update.
    if (auto* jpeg = dynamic_cast<TSafetyJPEGImage*>(FPicture->Graphic())) (void)jpeg->Bitmap();
    FNotify.Notify(this, NID_PictureChanged);
    ClearCache();
    FNotify.Changed();
}

void TImageData::FilterChanged(TPersistent* sender) {
    FNotify.BeginUpdate();
    // An emptied crop on a real picture is set back to the whole picture.
    if (sender == FClipFilter.get() && FClipFilter->ClipRect().IsEmpty() && !IsEmpty()) ResetCrop();
    ClearCache();
    FNotify.Changed();
    FNotify.EndUpdate();
}

const TPictureEx& TImageData::ProcessedPicture() {
    // A filled cache is returned as it is; an empty picture returns the empty cache.
    if (!FProcessed->Empty() || IsEmpty()) return *FProcessed;
    auto work = std::make_unique<TPictureEx>();
    work->Assign(*FPicture);
    const bool transparent = UsesTransparency();
    // With transparency, the crop margins get the transparent colour so they become transparent
    // too; otherwise they are white.
    FClipFilter->FillColor = transparent ? FTransparentColor : clWhite;
    FClipFilter->UseTransparency = transparent;
    work = Run(*FClipFilter, std::move(work));
    TDIB mask;
    if (transparent) {
        TSafetyBitmap& bitmap = work->AsBitmap();
        bitmap.SetTransparentColor(FTransparentColor);
        bitmap.SetTransparent(true);
        // The mask is taken right after cropping, before blur, monotone and light alter the
        // colours.
        mask = bitmap.GetMask();
    }
    work = Run(*FBlurFilter, std::move(work));
    work = Run(*FMonotoneFilter, std::move(work));
    work = Run(*FLightFilter, std::move(work));
    // The colour effects must not change which pixels are transparent.
    if (!mask.Empty()) {
        TSafetyBitmap& bitmap = work->AsBitmap();
        bitmap.SetTransparentColor(FTransparentColor);
        bitmap.SetTransparent(true);
        bitmap.SetMask(mask);
    }
    // The cache gets its own clone, so the working picture can go away with work.
    FProcessed->SetGraphic(work->Graphic() ? work->Graphic()->Clone() : nullptr);
    return *FProcessed;
}

void TImageData::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TImageData*>(source);
    if (!other) return TPersistent::Assign(source);
    FNotify.BeginUpdate();
    // Assigning the picture and the filters fires their listeners, which clear the cache; the
    // other object's cache is copied last so that it survives.
    FPicture->Assign(*other->FPicture);
    FClipFilter->Assign(other->FClipFilter.get());
    FBlurFilter->Assign(other->FBlurFilter.get());
    FLightFilter->Assign(other->FLightFilter.get());
    FMonotoneFilter->Assign(other->FMonotoneFilter.get());
    SetTransparentColor(other->FTransparentColor);
    FProcessed->Assign(*other->FProcessed);
    FNotify.EndUpdate();
}

} // namespace vellum
