/*
 * Gives newly created backgrounds, alpha-mask shapes and logos a plain look while nothing has been
 * set on them yet. MakeRoundCoverage builds an 8-bit round coverage picture that both the mask and
 * the logo's mark use. TPlainDefaultsDesigner::EditObject checks that an object is still fresh,
 * applies the matching SetPlainDefaults overload and reports the object handled. Otherwise it
 * returns false and leaves everything untouched.
 */
#include "objects/PlainDefaults.h"

#include "imaging/SafetyBitmap.h"
#include "objects/LOAlphaMask.h"
#include "objects/LOBackImage.h"
#include "objects/LOMeishiLogo.h"
#include "objects/LOTextMeishi.h"

#include <algorithm>
#include <cmath>

namespace vellum {

namespace {

constexpr TColor kPaleCream = 0xE6F4FF;
constexpr TColor kSteelBlue = 0xB07830;

// A solid colour, for the statement that hands it on.
struct Solid : TColorSpec {
    explicit Solid(TColor colour) { SetColor(colour); }
};

} // namespace

void MakeRoundCoverage(TPictureEx& picture, int side) {
    // Sides below 2 are raised to 2.
    side = std::max(side, 2);
    TDIB coverage(side, side, 8);
    const double r = side / 2.0;
    for (int y = 0; y < side; ++y) {
        uint8_t* row = coverage.ScanLine(y);
        for (int x = 0; x < side; ++x) {
            // Coverage falls linearly over one pixel at the rim. Example: with side 128, r is 64;
            // the centre pixels get 255, and a pixel whose centre is 63.5 from the middle gets
            // 127.
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
            row[x] = uint8_t(std::clamp((r - d) * 255.0, 0.0, 255.0));
        }
    }
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(std::move(coverage));
    picture.SetGraphic(std::move(bitmap));
}

void SetPlainDefaults(TLOBackImage& background) {
    background.FillColor().SetKind(TColorSpecKind::cskSolid);
    background.FillColor().SetColor(kPaleCream);
}

void SetPlainDefaults(TLOAlphaMask& mask) {
    TPictureEx round;
    MakeRoundCoverage(round, 128);
    mask.SetPicture(round);
    mask.SetFillColor(Solid(kSteelBlue));
    mask.SetShadeSize(8);
    // Runs last, after the picture it fits to is in place.
    mask.FitToPicture();
}

void SetPlainDefaults(TLOMeishiLogo& logo) {
    TLOAlphaMask& mark = logo.Shade();
    TPictureEx round;
    MakeRoundCoverage(round, 128);
    mark.SetPicture(round);
    mark.SetFillColor(Solid(kSteelBlue));
    // Only a V3 text gets the font size and the word; any other text kind is left as it is.
    if (auto* text = dynamic_cast<TLOTextMeishiV3*>(&logo.Text())) {
        text->Font().SetSize(20);
        text->SetBaseText(QStringLiteral("ロゴ"));
    }
    // The logo keeps its top-left corner and becomes 400 units square.
    logo.SetRect({logo.Left(), logo.Top(), logo.Left() + 400, logo.Top() + 400});
    logo.SetShadeWidth(600);
    logo.SetShadeHeight(600);
    logo.SetShadeVertPos(-150);
    logo.SetTextVertPos(330);
}

bool TPlainDefaultsDesigner::EditObject(TDrawObject* object, bool& cancelled) {
    if (auto* logo = dynamic_cast<TLOMeishiLogo*>(object)) {
        if (!logo->Shade().Picture().Empty() || logo->Text().Text().Count() > 0) return false;
        SetPlainDefaults(*logo);
    } else if (auto* mask = dynamic_cast<TLOAlphaMask*>(object)) {
        if (!mask->Picture().Empty()) return false;
        SetPlainDefaults(*mask);
    } else if (auto* background = dynamic_cast<TLOBackImage*>(object)) {
        // Only a fresh one: nothing set but the creator's frame colour.
        const TColorSpec& fill = background->FillColor();
        if (background->FrameWidth() != 0 || !background->BlendPicture().Empty() ||
            fill.Kind() != TColorSpecKind::cskSolid || fill.Color() != clBlack)
            return false;
        SetPlainDefaults(*background);
    } else {
        return false;
    }
    // cancelled is written only when the object was handled.
    cancelled = false;
    return true;
}

} // namespace vellum
