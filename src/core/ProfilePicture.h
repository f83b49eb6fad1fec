#pragma once
// The capabilities through which merging a profile into a card finds the
// objects that show the profile's photo or mark, the objects that remember
// which profile filled them, and those bound to a profile field by number.

#include "base/Guid.h"

namespace vellum {

class TPictureEx;

class IDOProfilePicture {
public:
    static constexpr TGUID IID = MakeGUID("{3328438A-2CFB-4600-A356-7A100D296899}");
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

// The field number is 1-based (the profile field index + 1), 0 for none; the
// document renumbers it when it reads a profile of the older field layout.
class IDOProfileField {
public:
    static constexpr TGUID IID = MakeGUID("{C316ABED-6C91-4BF3-BFBB-515B27CD8246}");
    virtual ~IDOProfileField() = default;
    virtual int GetProfileField() const = 0;
    virtual void SetProfileField(int fieldNo) = 0;
};

} // namespace vellum
