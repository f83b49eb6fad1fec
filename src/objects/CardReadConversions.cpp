/*
 * Turns objects of a card being read into alpha masks. ConvertReadObject dispatches on type: an
 * eligible image is swapped in place for the mask that AlphaMaskFromImage builds from its raster,
 * and a background's figure, taken off by SplitFigure, is inserted after it. A null result from
 * either builder leaves the list untouched. StoresAsEmptyCard is a separate check on a finished
 * list.
 */
#include "objects/CardReadConversions.h"

#include "core/DOList.h"
#include "imaging/ImageFilter.h"
#include "imaging/SafetyBitmap.h"
#include "objects/LOAlphaMask.h"
#include "objects/LOBackImage.h"
#include "objects/LOImageV3.h"

namespace vellum {

namespace {

// The first pixel, row by row from the top, that is not the transparent colour; (0, 0) when all are.
TColor KeyColour(const TDIB& raster, TColor transparent) {
    // Row-major scan, so the topmost, then leftmost, opaque pixel sets the key; when all pixels
    // are transparent the fallback is the transparent colour itself.
    for (int y = 0; y < raster.Height(); ++y)
        for (int x = 0; x < raster.Width(); ++x)
            if (raster.Pixel(x, y) != transparent) return raster.Pixel(x, y);
    return raster.Pixel(0, 0);
}

} // namespace

std::unique_ptr<TLOAlphaMask> AlphaMaskFromImage(const TLOImageV3& image) {
    const TImageData& data = image.ImageData();
    // SelectNo counts from 1 in blocks of 1000: 1 to 1000 is category 0, 4001 to 5000 category 4;
    // zero or less gives -1.
    const int32_t category = image.SelectNo() > 0 ? (image.SelectNo() - 1) / 1000 : -1;
    if (category != 0 && category != 4) return nullptr;
    if (!data.UsesTransparency()) return nullptr;
    const TPictureEx& picture = data.Picture();
    if (data.ClipFilter().IsActive(picture) || data.BlurFilter().IsActive(picture) ||
        data.LightFilter().IsActive(picture) || data.MonotoneFilter().IsActive(picture))
        return nullptr;
    const TDIB raster = picture.Graphic()->Raster();
    if (raster.Empty()) return nullptr;

    auto mask = std::make_unique<TLOAlphaMask>();
    mask->Assign(&image);
    const TColor key = KeyColour(raster, data.TransparentColor());
    TColorSpec fill;
    fill.SetColor(key);
    mask->SetFillColor(fill);
    mask->SetBlendRatio(100);
    TDIB coverage(raster.Width(), raster.Height(), 8);
    for (int y = 0; y < raster.Height(); ++y) {
        uint8_t* row = coverage.ScanLine(y);
        // Only pixels equal to the key are covered (255); transparent ones and any pixel of
        // another colour get 0.
        for (int x = 0; x < raster.Width(); ++x) row[x] = raster.Pixel(x, y) == key ? 255 : 0;
    }
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(std::move(coverage));
    TPictureEx covered;
    covered.SetGraphic(std::move(bitmap));
    mask->SetPicture(covered);
    mask->SetRect(image.FrameRect());
    mask->SetAngle(image.Angle());
    mask->SetVisible(true);
    mask->SetEnabled(true);
    return mask;
}

std::unique_ptr<TLOAlphaMask> SplitFigure(TLOBackImageV3& background) {
    if (!background.FigureSet()) return nullptr;
    // Cleared before the rectangle check, so a figure with a flat rectangle is dropped, not kept.
    background.SetFigureSet(false);
    const TRect r = background.FilterRect();
    if (r.Width() == 0 || r.Height() == 0) return nullptr;
    auto mask = std::make_unique<TLOAlphaMask>();
    mask->SetPicture(background.BlendPicture());
    mask->SetFillColor(background.BlendColor());
    mask->SetBlendRatio(background.FigureRatio());
    mask->SetRect(r);
    mask->SetVisible(true);
    mask->SetEnabled(true);
    background.BlendPicture().SetGraphic(nullptr);
    return mask;
}

void ConvertReadObject(TOwnedDOList& list, TDrawObject*& object) {
    const int index = list.IndexOf(object);
    if (index < 0) return;
    if (auto* image = dynamic_cast<TLOImageV3*>(object)) {
        if (std::unique_ptr<TLOAlphaMask> mask = AlphaMaskFromImage(*image)) {
            // Taken before the move, since mask is empty once the list owns the object.
            TDrawObject* made = mask.get();
            list.Replace(index, std::move(mask));
            object = made;
        }
    } else if (auto* background = dynamic_cast<TLOBackImageV3*>(object)) {
        if (std::unique_ptr<TLOAlphaMask> mask = SplitFigure(*background))
            list.Insert(index + 1, std::move(mask));
    }
}

bool StoresAsEmptyCard(const TDOList& list) {
    if (list.Count() != 1) return false;
    const auto* background = dynamic_cast<const TLOBackImage*>(list.Items(0));
    return background && background->IsPlain();
}

} // namespace vellum
