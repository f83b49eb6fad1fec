/*
 * Exports cards to a print-shop PDF, one page per card with objects, each page the trim plus the
 * bleed on every side. ExtendIntoBleed widens frames that touch the trim. Each card is drawn
 * shifted by the bleed, then DrawCropMarks adds marks under a plain mapping. Every page is sized
 * with SetPaper before Begin or NewPage starts it.
 */
#include "print/PrintShopPdf.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "core/Capabilities.h"
#include "core/DOList.h"
#include "core/LORectBase.h"
#include "core/RenderContext.h"
#include "document/LabelData.h"
#include "objects/LOJANCode.h"
#include "objects/LOQRCode.h"
#include "objects/LOText.h"
#include "paper/FaceInfo.h"
#include "paper/PaperInfo.h"
#include "print/PrintTarget.h"
#include "render/CardRenderer.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <tuple>

namespace vellum {

namespace {

constexpr int32_t kTouch = 5; // 0.5 mm

// Corner marks along the trim's edges out to the page's edge, and a cross in the bleed at the middle of each
// side.
void DrawCropMarks(TCanvas& canvas, int32_t width, int32_t height, int32_t bleed) {
    TPen pen;
    pen.Color = clBlack;
    pen.Width = 1; // 0.1 mm
    canvas.SetPen(pen);
    // Page coordinates: the trim spans l..r and t..b, the page 0..pr and 0..pb. Bleed 30 and width
    // 910 give l 30, r 940 and pr 970.
    const int32_t l = bleed, t = bleed, r = bleed + width, b = bleed + height;
    const int32_t pr = r + bleed, pb = b + bleed;
    for (const auto& [x, y, dx] :
         {std::tuple{l, t, 0}, std::tuple{r, t, pr}, std::tuple{l, b, 0}, std::tuple{r, b, pr}}) {
        // dx is 0 for left corners and pr for right ones. Each horizontal mark runs from the
        // page's side edge to the corner along the trim's edge, and each vertical one runs from
        // the top or bottom edge.
        canvas.Polyline({{dx, y}, {x, y}});
        canvas.Polyline({{x, y == t ? 0 : pb}, {x, y}});
    }
    const int32_t cx = bleed + width / 2, cy = bleed + height / 2, half = bleed / 2;
    // The middle marks sit half the bleed in from the page edge: a line from the edge to the trim
    // and a crossbar two bleeds long. Width 910 and bleed 30 put the top one at x 485, y 15.
    for (const int32_t y : {half, pb - half}) {
        canvas.Polyline({{cx, y == half ? 0 : pb}, {cx, y == half ? t : b}});
        canvas.Polyline({{cx - bleed, y}, {cx + bleed, y}});
    }
    for (const int32_t x : {half, pr - half}) {
        canvas.Polyline({{x == half ? 0 : pr, cy}, {x == half ? l : r, cy}});
        canvas.Polyline({{x, cy - bleed}, {x, cy + bleed}});
    }
}

} // namespace

void ExtendIntoBleed(const TDOList& objects, const TRect& trim, int32_t bleed) {
    for (TDrawObject* object : objects) {
        auto* framed = dynamic_cast<TLORectBase*>(object);
        // Texts would move within a wider frame, and codes must keep their exact modules.
        if (!framed || dynamic_cast<TLOText*>(object) || dynamic_cast<TLOJANCode*>(object) ||
            dynamic_cast<TLOQRCode*>(object))
            continue;
        // A turned frame would grow askew.
        if (const auto* turned = object->Capability<IDORotate>(); turned && turned->GetAngle() % 360 != 0)
            continue;
        TRect r = framed->FrameRect();
        // Edges move only outward, and only when within kTouch of the trim or beyond it. With trim
        // left 0 and bleed 30, a left edge at 3 becomes -30, one at -50 stays and one at 10 is
        // untouched.
        if (r.Left <= trim.Left + kTouch) r.Left = std::min(r.Left, trim.Left - bleed);
        if (r.Top <= trim.Top + kTouch) r.Top = std::min(r.Top, trim.Top - bleed);
        if (r.Right >= trim.Right - kTouch) r.Right = std::max(r.Right, trim.Right + bleed);
        if (r.Bottom >= trim.Bottom - kTouch) r.Bottom = std::max(r.Bottom, trim.Bottom + bleed);
        if (r != framed->FrameRect()) framed->SetRect(r);
    }
}

int ExportPrintShopPdf(TLabelData& document, const QString& fileName, const TPrintShopOptions& options) {
    const TPaperInfo* paper = document.Paper();
    if (!paper)
        throw Exception(Format(QStringLiteral("%s: 用紙が選ばれていないため出力できません"), fileName));
    // A bleed outside 0..kMaxBleed is clamped; a negative one gives 0.
    const int32_t bleed = std::clamp(options.Bleed, 0, kMaxBleed);
    // The pages: every card with a design of its own, or the one design once or once a profile.
    std::vector<int> cards;
    const bool merge = options.ProfileCount > 0 && options.ApplyProfile;
    // A merge draws card 0 once per profile, with n passed to ApplyProfile as the profile index.
    // Without a merge, a separately designed document gives a page for each card it has; otherwise
    // card 0 is drawn once.
    if (document.SeparatelyDesign() && !merge) {
        for (int i = 0; i < paper->FaceCount(); ++i)
            if (document.HasCard(i)) cards.push_back(i);
    } else {
        cards.assign(size_t(merge ? options.ProfileCount : 1), 0);
    }
    TPdfPrintTarget target(fileName, options.Dpi);
    // The guard calls Abort as the function leaves, so an exception mid-export does not leave the
    // target begun.
    const auto drop = qScopeGuard([&target] { target.Abort(); });
    int pages = 0;
    for (size_t n = 0; n < cards.size(); ++n) {
        const int card = cards[n];
        TOwnedDOList objects;
        document.LoadCard(card, objects);
        if (objects.Empty()) continue;
        if (merge) options.ApplyProfile(objects, int(n));
        TFaceInfo face;
        paper->GetFaceInfo(card, face);
        const TFaceInfo atOrigin = FaceAtOrigin(face);
        const TRect outer = face.OuterRect();
        // The trim is measured from the outer rect's corner, which becomes the page's origin
        // before the bleed shift.
        const TRect trim{face.FaceRect.Left - outer.Left, face.FaceRect.Top - outer.Top,
                         face.FaceRect.Right - outer.Left, face.FaceRect.Bottom - outer.Top};
        ExtendIntoBleed(objects, trim, bleed);
        const int32_t width = trim.Width() + 2 * bleed, height = trim.Height() + 2 * bleed;
        target.SetPaper(width, height, false);
        if (pages == 0)
            target.Begin(QFileInfo(fileName).completeBaseName());
        else
            target.NewPage();
        TCanvas& canvas = target.Canvas();
        const int dpi = canvas.DpiY();
        const TScaleRatio ratio{dpi, 100, UnitDPI};
        {
            const int saved = canvas.SaveDC();
            TCoordMapping mapping;
            // This shift puts the trim's top-left corner at (bleed, bleed) on the page.
            mapping.ViewportOrg = ratio.ToDevice(TPoint{bleed - trim.Left, bleed - trim.Top});
            canvas.SetMapping(mapping);
            ApplyScaleRatio(canvas, ratio);
            DrawCard(canvas, objects, atOrigin, TRenderContext::Print(TRenderTarget::rtPdf, ratio));
            canvas.RestoreDC(saved);
        }
        const int saved = canvas.SaveDC();
        canvas.SetMapping(TCoordMapping{});
        ApplyScaleRatio(canvas, ratio);
        DrawCropMarks(canvas, trim.Width(), trim.Height(), bleed);
        canvas.RestoreDC(saved);
        ++pages;
    }
    if (pages == 0)
        throw Exception(Format(QStringLiteral("%s: 出力するカードに何も配置されていません"), fileName));
    target.End();
    return pages;
}

} // namespace vellum
