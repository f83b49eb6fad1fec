/*
 * Builds the face and mark placeholder pictures once, on the first call. Each static picture is
 * filled from its unknown-profile drawing as a PNG graphic, and the returned struct points at
 * those statics, so its pointers stay valid for the rest of the program.
 */
#include "ui/profile/ProfilePlaceholders.h"

#include "appgui/UnknownProfileImages.h"
#include "imaging/DIB.h"
#include "imaging/PNGImage.h"
#include "imaging/PictureEx.h"

#include <memory>

namespace vellum {

namespace {

// An empty picture when the drawing is missing: the photo then shows nothing.
void Fill(TPictureEx& picture, TUnknownProfileImage which) {
    const QImage image = UnknownProfileImage(which);
    if (image.isNull()) return;
    auto png = std::make_unique<TPNGImage>();
    png->SetBitmap(TDIB::FromImage(image));
    picture.SetGraphic(std::move(png));
}

} // namespace

const TProfilePlaceholders& ScreenProfilePlaceholders() {
    static TPictureEx face, mark;
    // The lambda runs only on the first call, because a local static is initialised once. Later
    // calls return the same struct with the same two addresses.
    static const TProfilePlaceholders placeholders = [] {
        Fill(face, TUnknownProfileImage::Face);
        Fill(mark, TUnknownProfileImage::Mark);
        return TProfilePlaceholders{&face, &mark};
    }();
    return placeholders;
}

} // namespace vellum
