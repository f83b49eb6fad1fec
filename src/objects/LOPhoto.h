#pragma once
// Photo objects of earlier documents. They are read only to be converted:
// they draw nothing, and the face and logo photos become profile photos
// when a document is loaded.

#include "core/Capabilities.h"
#include "core/LORectBase.h"
#include "core/Transformer.h"
#include "imaging/ImageData.h"

#include <memory>

namespace vellum {

class TLOPhoto : public TLORectBase {
    VELLUM_CLASS(TLOPhoto)

public:
    explicit TLOPhoto(TComponent* owner = nullptr);

    TPictureEx& Picture() { return *FPicture; }
    const TPictureEx& Picture() const { return *FPicture; }
    TPictureEx& FramePicture() { return *FFramePicture; }
    const TPictureEx& FramePicture() const { return *FFramePicture; }
    int Angle() const { return FRotator.Angle(); }
    void SetAngle(int degrees) { FRotator.SetAngle(degrees); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v) { FTransparent = v; }
    TColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor v) { FTransparentColor = v; }
    // The picture's offset as a fraction of its size, and its magnification.
    double OffsetX() const { return FOffsetX; }
    void SetOffsetX(double v) { FOffsetX = v; }
    double OffsetY() const { return FOffsetY; }
    void SetOffsetY(double v) { FOffsetY = v; }
    double Scale() const { return FScale; }
    void SetScale(double v) { FScale = v; }

    void Resize(int32_t width, int32_t height) override;
    void DrawOutline(TCanvas& canvas) override;

protected:
    void AssignTo(TPersistent* dest) const override;
    // The profile photo this one becomes; photoType 0 shows the photo, 1 the mark.
    std::unique_ptr<TLabelObject> UpgradeTo(int photoType) const;

private:
    std::unique_ptr<TPictureEx> FPicture;
    std::unique_ptr<TPictureEx> FFramePicture;
    std::unique_ptr<TPictureProperty> FPictureProperty;
    std::unique_ptr<TPictureProperty> FFramePictureProperty;
    TRotator FRotator;
    bool FTransparent = false;
    TColor FTransparentColor = 0xF0F0F0;
    double FOffsetX = 0;
    double FOffsetY = 0;
    double FScale = 1;
};

class TLOFacePhoto : public TLOPhoto, public IDOUpgrade {
    VELLUM_CLASS(TLOFacePhoto)

public:
    explicit TLOFacePhoto(TComponent* owner = nullptr) : TLOPhoto(owner) {}
    std::unique_ptr<TLabelObject> Upgrade() const override { return UpgradeTo(0); }
};

class TLOLogoPhoto : public TLOPhoto, public IDOUpgrade {
    VELLUM_CLASS(TLOLogoPhoto)

public:
    explicit TLOLogoPhoto(TComponent* owner = nullptr) : TLOPhoto(owner) {}
    std::unique_ptr<TLabelObject> Upgrade() const override { return UpgradeTo(1); }
};

} // namespace vellum
