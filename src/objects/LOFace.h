#pragma once
// The marker of one card position on a sheet: the face's outline with its
// bleed, the trim line dotted, a hatch or the selection colour, and the
// face's number. Made for a paper's faces in paper and sheet views; never
// stored.

#include "core/LORectBase.h"
#include "paper/FaceInfo.h"
#include "platform/Canvas.h"

#include <functional>
#include <memory>

namespace vellum {

class IDrawSite;
class TPaperInfo;

class TLOFace : public TLORectBase {
    VELLUM_CLASS(TLOFace)

public:
    static constexpr TColor kSelectionColor = 0xAFE7FF;
    enum THatch { hsNone = 0, hsDiagCross = 1, hsCross = 2 };

    explicit TLOFace(TComponent* owner = nullptr);
    ~TLOFace() override;

    bool Editable() const { return FEditable; }
    void SetEditable(bool v) { FEditable = v; }
    bool FaceSelected() const { return FFaceSelected; }
    void SetFaceSelected(bool v);
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool v) { FExclusive = v; }
    const TFaceInfo& Face() const { return *FFace; }
    void SetFace(const TFaceInfo& face);
    bool ShowNumber() const { return FShowNumber; }
    void SetShowNumber(bool v);
    TColor SelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(TColor c) { FSelectionColor = c; }
    int Hatch() const { return FHatch; }
    void SetHatch(int v);
    // Called when a click changed the selection.
    std::function<void(TLOFace*)> OnSelect;

    // This marker's place among the face markers of its parent, from 0; -1 off a surface.
    int MarkerIndex() const;
    // "%d [%s]": the marker's index and the face's kind.
    QString Label() const;

    // Virtual operations, in the order of the family's base class
    bool HitTest(TPoint p) const override;
    void CreateHandles() override;
    void Resize(int32_t width, int32_t height) override;
    void DrawOutline(TCanvas& canvas) override;
    // Only an editable face, or one off a surface, moves; its face follows without the bleed.
    void SetRect(const TRect& r) override;
    void MouseDown(TMouseButton button, TShiftState shift, TPoint controlPoint) override;

protected:
    void Paint(TCanvas& canvas, const TRenderContext& context) const override;

private:
    bool FEditable = false;
    bool FFaceSelected = false;
    bool FExclusive = false;
    std::unique_ptr<TFaceInfo> FFace;
    bool FShowNumber = false;
    TColor FSelectionColor = kSelectionColor;
    int FHatch = hsNone;
};

// One marker of markerClass (a TLOFace kind) per face of the paper on the
// site, each with the face's description and its rectangle with the bleed.
void MakeFaceMarkers(IDrawSite& site, const TPaperInfo& paper, const TClassInfo& markerClass, bool exclusive,
                     bool editable);

} // namespace vellum
