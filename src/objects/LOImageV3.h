#pragma once
// The image object the program creates and stores: an image with the
// numbers of the library image and frame it was taken from.

#include "objects/LOImage.h"

namespace vellum {

class TLOImageV3 : public TLOImage {
    VELLUM_CLASS(TLOImageV3)

public:
    explicit TLOImageV3(TComponent* owner = nullptr) : TLOImage(owner) {}

    // The library image's number, 0 for none; its category is (SelectNo - 1) div 1000.
    int32_t SelectNo() const { return FSelectNo; }
    void SetSelectNo(int32_t v) { FSelectNo = v; }
    // Carried, not interpreted.
    int32_t FrameNo() const { return FFrameNo; }
    void SetFrameNo(int32_t v) { FFrameNo = v; }

protected:
    void AssignTo(TPersistent* dest) const override;

private:
    int32_t FSelectNo = 0;
    int32_t FFrameNo = 0;
};

} // namespace vellum
