#pragma once
// An image whose picture is the photo or the mark of the profile merged
// into the card. It keeps the picture's shape inside its frame rectangle.

#include "base/Guid.h"
#include "core/ProfilePicture.h"
#include "objects/LOImage.h"

namespace vellum {

enum class TProfilePhotoType { ptFace, ptMark };

class TLOProfilePhoto : public TLOImage, public IDOProfilePicture, public IDOProfileGuid {
    VELLUM_CLASS(TLOProfilePhoto)

public:
    explicit TLOProfilePhoto(TComponent* owner = nullptr);

    int32_t FrameNo() const { return FFrameNo; }
    void SetFrameNo(int32_t v) { FFrameNo = v; }
    TProfilePhotoType PhotoType() const { return FPhotoType; }
    void SetPhotoType(TProfilePhotoType v) { FPhotoType = v; }
    const TGUID& ProfileGuid() const { return FProfileGuid; }
    // IDOProfileGuid
    TGUID GetProfileGuid() const override { return FProfileGuid; }
    void SetProfileGuid(const TGUID& guid) override { FProfileGuid = guid; }

    // IDOProfilePicture. The merge passes the profile's Face() and Mark().
    int GetPhotoType() const override { return int(FPhotoType); }
    void ApplyProfilePictures(const TPictureEx& face, const TPictureEx& mark,
                              const TPictureEx* placeholder) override;

protected:
    TComposition Compose(const TPictureEx& processed) const override;
    // Keeps the picture's shape, centred in the frame rectangle.
    TRect PlainRect(const TPictureEx& processed) const override;
    void AssignTo(TPersistent* dest) const override;

private:
    int32_t FFrameNo = 0;
    TProfilePhotoType FPhotoType = TProfilePhotoType::ptFace;
    TGUID FProfileGuid;
};

} // namespace vellum
