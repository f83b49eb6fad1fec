#pragma once
// The capabilities through which merging a profile into a card finds the
// objects that show the profile's photo or mark, and the objects that
// remember which profile filled them.

#include "base/Guid.h"

namespace vellum {

class TPictureEx;

class IDOProfilePicture {
public:
    static constexpr TGUID IID = MakeGUID("{54730804-78C4-40F3-AE62-979B6DB76D1C}");
    virtual ~IDOProfilePicture() = default;
    // 0: the person's photo; 1: the person's mark.
    virtual int GetPhotoType() const = 0;
    // The profile's photo and mark; when the one shown is empty the
    // placeholder is shown, or without one the frame picture is removed.
    virtual void ApplyProfilePictures(const TPictureEx& face, const TPictureEx& mark,
                                      const TPictureEx* placeholder) = 0;
};

class IDOProfileGuid {
public:
    static constexpr TGUID IID = MakeGUID("{54730804-78C4-40F3-AE62-979B6DB76D1C}");
    virtual ~IDOProfileGuid() = default;
    virtual TGUID GetProfileGuid() const = 0;
    virtual void SetProfileGuid(const TGUID& guid) = 0;
};

} // namespace vellum
