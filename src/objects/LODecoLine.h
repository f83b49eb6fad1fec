#pragma once
// A decorative ruled line: a pattern picture repeated along the line and
// mapped onto the turned band of the line. Pattern pixels of 0xF0F0F0 are
// transparent; the line colour plays no part.

#include "objects/LOLine.h"

#include <array>
#include <memory>
#include <mutex>

namespace vellum {

class TPictureEx;
class TPictureProperty;

class TLODecoLine : public TLOLine {
    VELLUM_CLASS(TLODecoLine)

public:
    // The colour of pattern pixels that let the card show through.
    static constexpr TColor kClearColor = 0xF0F0F0;
    // Pattern pictures are taken at this many dots per inch.
    static constexpr int kPatternDpi = 180;

    explicit TLODecoLine(TComponent* owner = nullptr);
    ~TLODecoLine() override;

    TPictureEx& Image() const { return *FImage; }
    // Takes a pattern picked by the user. A line not yet on a card is laid
    // out to show six repeats from (0, 0); a placed line only takes the
    // pattern's height as its width.
    void SetPattern(const TPictureEx& pattern, bool placed);
    // The band's four corners: at the start on either side, then at the end.
    std::array<TPoint, 4> BandCorners() const;
    // The pattern mapped onto the band, rendered when the cache is empty;
    // empty when there is nothing to show.
    const TPictureEx& Rendered() const;
    // The rendered picture's box less the end points' rectangle.
    TRect RenderedOffset() const;

    void DrawOutline(TCanvas& canvas) override;
    void SetStartPoint(TPoint p) override;
    void SetEndPoint(TPoint p) override;
    // A width of 0 or less becomes 1.
    void SetLineWidth(int32_t width) override;

protected:
    void AssignTo(TPersistent* dest) const override;
    void Paint(TCanvas& canvas, const TRenderContext& context) const override;

private:
    void ClearRendered();
    void ImageChanged();
    void Render() const;

    std::unique_ptr<TPictureEx> FImage;
    std::unique_ptr<TPictureProperty> FImageProperty;
    int FImageListener = 0;
    mutable TRect FOffset;
    mutable std::unique_ptr<TPictureEx> FRendered;
    mutable std::recursive_mutex FRenderLock;
};

// Adds the selection number of the pattern library; documents store this kind.
class TLODecoLineV3 : public TLODecoLine {
    VELLUM_CLASS(TLODecoLineV3)

public:
    explicit TLODecoLineV3(TComponent* owner = nullptr) : TLODecoLine(owner) {}

    int32_t SelectNo() const { return FSelectNo; }
    void SetSelectNo(int32_t v) { FSelectNo = v; }

protected:
    void AssignTo(TPersistent* dest) const override;

private:
    int32_t FSelectNo = 0;
};

} // namespace vellum
