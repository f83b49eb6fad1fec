#pragma once
// The capability through which the document's card reader fixes up an object
// it has just read, whatever its kind: a date field takes one of the
// document's times, an object laid out on the face takes the face.

#include "base/Guid.h"

#include <cstdint>

namespace vellum {

class TFaceInfo;

// What the reader knows of the card it reads.
struct TCardReadFacts {
    // The face the card is read for.
    int Card = 0;
    // The document's times (day numbers with the time as fraction).
    double OpenTime = 0;
    double LastPrint = 0;
    double LastSave = 0;
    // The face's description and placed size; null and 0 without a paper.
    const TFaceInfo* Face = nullptr;
    int32_t FaceWidth = 0;
    int32_t FaceHeight = 0;
};

class IDOCardRead {
public:
    static constexpr TGUID IID = MakeGUID("{E82559D2-4998-4D82-B18D-7DFCBBD99C3C}");
    virtual ~IDOCardRead() = default;
    // Called once, as the object joins the list of the card being read.
    virtual void CardRead(const TCardReadFacts& facts) = 0;
};

} // namespace vellum
