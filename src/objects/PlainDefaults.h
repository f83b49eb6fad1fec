#pragma once
// What a new background, shade shape or logo looks like when no property
// dialog designs it: a pale fill, a soft round mark, a mark with the word
// "ロゴ". The designer gives new objects of these kinds their plain look
// and accepts them; property editors registered later are asked first and
// take over.

#include "core/DODesigner.h"

namespace vellum {

class TLOAlphaMask;
class TLOBackImage;
class TLOMeishiLogo;
class TPictureEx;

// A soft round coverage picture (index 255 opaque) of side pixels.
void MakeRoundCoverage(TPictureEx& picture, int side);

void SetPlainDefaults(TLOBackImage& background);
void SetPlainDefaults(TLOAlphaMask& mask);
void SetPlainDefaults(TLOMeishiLogo& logo);

class TPlainDefaultsDesigner : public TDODesigner {
public:
    // Handles a background, mask or logo that has nothing to show yet.
    bool EditObject(TDrawObject* object, bool& cancelled) override;
};

} // namespace vellum
