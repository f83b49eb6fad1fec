// The "Data" blob of a distortion pattern: any bytes must load without
// reading past them (damaged ones as the identity), map points without
// overflow, and what loads must write back to a blob that loads the same.
#include "objects/CoonsDistortion.h"

#include <cstdint>
#include <cstdlib>

using namespace vellum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TCoonsDistortion d;
    d.SetData(bytes);
    const bool valid = TCoonsDistortion::IsValidData(bytes);
    const QByteArray written = d.Data();
    // Damage leaves the identity; a sound blob keeps its shape and its size.
    if (!valid && !d.IsIdentity()) std::abort();
    if (valid && written.size() != bytes.size()) std::abort();
    if (!TCoonsDistortion::IsValidData(written)) std::abort();
    TCoonsDistortion again;
    again.SetData(written);
    if (again.Data() != written) std::abort();

    d.SetSourceRect({0, 0, 1000, 500});
    d.SetDestRect({-20000, 100, 30000, 9000});
    for (const TPoint p : {TPoint{0, 0}, TPoint{500, 250}, TPoint{1000, 500}, TPoint{-3000, 7000}}) {
        TPoint q = p;
        d.TransformPoint(q);
    }
    d.ApplyRatio(37);
    TPoint q{250, 125};
    d.TransformPoint(q);
    return 0;
}
