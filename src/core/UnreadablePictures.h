#pragma once
// Pictures an object holds whose stored data could not be decoded: they
// draw nothing, so an output that needs them must not pass for complete.

#include "base/Guid.h"

#include <QStringList>

namespace vellum {

class TDOList;

class IDOPictures {
public:
    static constexpr TGUID IID = MakeGUID("{6E0C2B7A-93D1-4F0E-B5A8-2C41D7E96F13}");
    virtual ~IDOPictures() = default;
    // One reason a picture, in Japanese; none when every picture decoded.
    virtual QStringList UnreadablePictures() const = 0;
};

// What IDOPictures says of the objects and the members of their groups.
QStringList UnreadablePictures(const TDOList& objects);

} // namespace vellum
