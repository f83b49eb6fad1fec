/*
 * Registers the stored properties of the earlier photo objects and converts them into profile
 * photos. TLOPhoto owns two pictures, and each is wrapped by a picture property that the class
 * info exposes as an owned object, so reading a document fills FPicture and FFramePicture through
 * those wrappers. UpgradeTo builds a TLOProfilePhoto from the rectangle-base state, the pictures
 * and the angle. It then turns Scale and the offsets into a clip rectangle on the new image. The
 * face and logo subclasses only register themselves and choose the photo type.
 */
#include "objects/LOPhoto.h"

#include "base/IdentTables.h"
#include "objects/LOProfilePhoto.h"
#include "objects/Stroke.h"

#include <algorithm>
#include <cmath>

namespace vellum {

namespace {

// Truncated and kept well inside 32 bits, whatever a damaged file holds.
int32_t Truncated(double v) {
    // NaN and infinities give 0. Finite values are truncated toward zero and bounded to ±1e9
    // before the cast, so 3.7 gives 3 and -2.5e12 gives -1000000000.
    if (!std::isfinite(v)) return 0;
    return int32_t(std::clamp(std::trunc(v), -1e9, 1e9));
}

} // namespace

// Built once, on the first call. Angle, OffsetX, OffsetY and Scale are marked as stored.
// Transparent and TransparentColor carry defaults that match the fields' initialisers.
const TClassInfo& TLOPhoto::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOPhoto, TLORectBase>("TLOPhoto", [](auto& b) {
        b.Owned(QStringLiteral("Picture"), TPropKind::Object,
                [](const TLOPhoto& o) { return o.FPictureProperty.get(); });
        b.Owned(QStringLiteral("FramePicture"), TPropKind::Object,
                [](const TLOPhoto& o) { return o.FFramePictureProperty.get(); });
        b.Integer(QStringLiteral("Angle"), &TLOPhoto::Angle, &TLOPhoto::SetAngle).Stored(true);
        b.Boolean(QStringLiteral("Transparent"), &TLOPhoto::Transparent, &TLOPhoto::SetTransparent)
            .Default(false);
        b.Integer(QStringLiteral("TransparentColor"), &TLOPhoto::TransparentColor,
                  &TLOPhoto::SetTransparentColor)
            .Default(int64_t(0xF0F0F0))
            .Idents(ColorIdents());
        b.Float(QStringLiteral("OffsetX"), &TLOPhoto::OffsetX, &TLOPhoto::SetOffsetX).Stored(true);
        b.Float(QStringLiteral("OffsetY"), &TLOPhoto::OffsetY, &TLOPhoto::SetOffsetY).Stored(true);
        b.Float(QStringLiteral("Scale"), &TLOPhoto::Scale, &TLOPhoto::SetScale).Stored(true);
    });
    return info;
}

const TClassInfo& TLOFacePhoto::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOFacePhoto, TLOPhoto>("TLOFacePhoto", [](auto&) {});
    return info;
}

const TClassInfo& TLOLogoPhoto::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLOLogoPhoto, TLOPhoto>("TLOLogoPhoto", [](auto&) {});
    return info;
}

// The property wrappers hold raw pointers into FPicture and FFramePicture. The pictures are
// declared, and so built, before the wrappers, and they are destroyed after them.
TLOPhoto::TLOPhoto(TComponent* owner)
    : TLORectBase(owner), FPicture(std::make_unique<TPictureEx>()),
      FFramePicture(std::make_unique<TPictureEx>()),
      FPictureProperty(std::make_unique<TPictureProperty>(FPicture.get())),
      FFramePictureProperty(std::make_unique<TPictureProperty>(FFramePicture.get())) {}

void TLOPhoto::Resize(int32_t width, int32_t height) {
    // Keeps the top-left corner and sets the size. The sums are done in 64 bits, so a large width
    // cannot overflow before ClampedRect bounds the result.
    SetRect(ClampedRect(Left(), Top(), int64_t(Left()) + width, int64_t(Top()) + height));
}

void TLOPhoto::DrawOutline(TCanvas& canvas) {
    // The outline is the unrotated frame rectangle; the stored angle is not applied here.
    TStroke outline;
    outline.SetRect(FrameRect());
    outline.Draw(canvas);
}

void TLOPhoto::AssignTo(TPersistent* dest) const {
    // Base state is copied first, and a destination that is not a photo receives only that.
    TLORectBase::AssignTo(dest);
    auto* d = dynamic_cast<TLOPhoto*>(dest);
    if (!d) return;
    d->FPicture->Assign(*FPicture);
    d->FFramePicture->Assign(*FFramePicture);
    // The angle goes through the setter so the destination's rotator takes it; the remaining
    // fields are plain values copied directly.
    d->SetAngle(Angle());
    d->FTransparent = FTransparent;
    d->FTransparentColor = FTransparentColor;
    d->FOffsetX = FOffsetX;
    d->FOffsetY = FOffsetY;
    d->FScale = FScale;
}

std::unique_ptr<TLabelObject> TLOPhoto::UpgradeTo(int photoType) const {
    // BeginUpdate here and EndUpdate at the end bracket every change made to the new object.
    auto photo = std::make_unique<TLOProfilePhoto>();
    photo->BeginUpdate();
    // Calls the base-class AssignTo directly, so only the rectangle-base state is copied here; the
    // photo's own values are carried over by the setters that follow.
    TLORectBase::AssignTo(photo.get());
    photo->SetPhotoType(TProfilePhotoType(photoType));
    photo->SetFrameNo(0);
    photo->SetImageSource(TImageSource::isFile);
    photo->SetAngle(Angle());
    photo->SetFramePicture(*FFramePicture);
    photo->SetPicture(*FPicture);
    // An empty picture, or a scale that is zero, negative or not finite, sets no clip rectangle.
    if (!FPicture->Empty() && std::isfinite(FScale) && FScale > 0) {
        // The part of the picture the old object showed: its size divided by
        // Scale, centred, then moved by the offsets' fractions of the size.
        const int w = FPicture->Width(), h = FPicture->Height();
        // For example, a 400x300 picture with Scale 2, OffsetX 0.1 and OffsetY 0 gives cw 200 and
        // ch 150, left (400-200)/2-40 = 60 and top 75, so the clip is (60,75,260,225).
        const int32_t cw = Truncated(w / FScale), ch = Truncated(h / FScale);
        const int64_t left = (int64_t(w) - cw) / 2 - Truncated(FOffsetX * w);
        const int64_t top = (int64_t(h) - ch) / 2 - Truncated(FOffsetY * h);
        // The corners are 64-bit values, so offsets that push the rectangle far out are bounded by
        // ClampedRect rather than wrapped.
        photo->ImageData().ClipFilter().SetClipRect(ClampedRect(left, top, left + cw, top + ch));
    }
    photo->EndUpdate();
    return photo;
}

} // namespace vellum
