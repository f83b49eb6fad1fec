/*
 * A draw site that prints the document's current sheet by a plan built in its constructor. Execute
 * reads every planned design first. Then, for each sheet, PrintSheet walks the card positions and
 * PrintCard puts each face on the site through LoadFace and draws it, in bands when asked. Cut
 * lines follow each sheet. Designs are cached per document card in FDesigns until ForgetDesigns,
 * and each face gets fresh clones of them. Stopped is checked at every level. Progress runs as
 * nested phases of sheets, cards, bands and objects.
 */
#include "print/PrintSite.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "core/Capabilities.h"
#include "core/DOGroup.h"
#include "core/DrawObject.h"
#include "core/UnreadablePictures.h"
#include "document/LabelData.h"
#include "paper/FaceInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/PaperInfo.h"
#include "platform/PainterCanvas.h"
#include "print/CutLines.h"
#include "print/PhasedProgress.h"
#include "print/PrintPage.h"
#include "print/PrintTarget.h"
#include "render/CardRenderer.h"

#include <QScopeGuard>

#include <algorithm>

namespace vellum {

void ApplyScaleCorrection(TCanvas& canvas, TPoint perMille) {
    if (perMille.X == 0 && perMille.Y == 0) return;
    // The per-mille value is clamped to ±kMaxPrintScale, so 5 gives a factor of 1.005 and -20
    // gives 0.98. Only a TPainterCanvas takes it; other canvases stay unscaled.
    const auto factor = [](int32_t v) { return 1 + std::clamp(v, -kMaxPrintScale, kMaxPrintScale) / 1000.0; };
    if (auto* painter = dynamic_cast<TPainterCanvas*>(&canvas))
        painter->SetPageScale(factor(perMille.X), factor(perMille.Y));
}

namespace {

// The document sheet printed on the back of the card sheet.
constexpr int kBackSheet = 1;

void MoveBy(const TOwnedDOList& list, TPoint by) {
    for (TDrawObject* object : list)
        if (auto* bounds = object->Capability<IDOEncloseBounds>()) bounds->Offset(by.X, by.Y);
}

} // namespace

const TClassInfo& TPrintSite::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TPrintSite, TDrawSite>("TPrintSite", [](auto&) {});
    return info;
}

TPrintSite::TPrintSite(TLabelData& document, TPhasedProgressBase* progress, const TPrintSpec& job,
                       TPrintProfiles profiles, TComponent* owner)
    : TDrawSite(owner), FDocument(document), FProgress(progress), FJob(job), FProfiles(std::move(profiles)) {
    // LoadFace calls OnProfile to fill a face's clones with a profile; it starts as the profiles'
    // Apply.
    OnProfile = FProfiles.Apply;
    SetBorder(false);
    Scaler().SetUnitDPI(UnitDPI);
    const TPaperInfo* paper = document.Paper();
    // Without a paper no plan is built, and Execute returns at once.
    if (!paper) return;
    SetLogWidth(paper->Width());
    SetLogHeight(paper->Height());
    FBackSide = document.CurrentSheet() == kBackSheet;
    TPlanSource source;
    source.Cards = paper->FaceCount();
    // On the back sheet position j prints the mirrored document card. On the front, CardAt stays
    // empty and position j prints card j.
    if (FBackSide) source.CardAt = [paper](int j) { return BackSideCard(*paper, j); };
    source.HasContent = [&document](int i) { return document.HasCard(i); };
    source.HasDesign = [&document](int j) {
        TDOList design;
        document.ImagePaperInfo().GetDesignRefs(j, design);
        return !design.Empty();
    };
    int32_t first = 0, last = 0;
    EffectiveProfileRange(job, FProfiles.SelectedCount ? FProfiles.SelectedCount() : 0, first, last);
    FPlan = BuildPrintPlan(job, source, first, last);
}

TPrintSite::~TPrintSite() = default;

const TPaperInfo& TPrintSite::Paper() const { return *FDocument.Paper(); }

void TPrintSite::ClearObjects() {
    TDOList objects;
    AllObjects(objects);
    for (TDrawObject* object : objects) FreeComponent(*object);
}

void TPrintSite::LoadFace(int sheet, int card) {
    ClearObjects();
    // The site is cleared first, so an out-of-range or unplanned cell leaves it empty.
    if (sheet < 0 || size_t(sheet) >= FPlan.size() || card < 0 || size_t(card) >= FPlan[size_t(sheet)].size())
        return;
    const TPrintCell cell = FPlan[size_t(sheet)][size_t(card)];
    if (!cell.Print) return;
    const TPaperInfo& paper = Paper();
    const TOwnedDOList& design = Design(FBackSide ? BackSideCard(paper, card) : card);
    // A fresh copy per face: nothing one profile put in reaches the next card.
    TOwnedDOList list;
    for (const TDrawObject* object : design) list.Give(CloneObject(*object)).SetName(object->Name());
    // A profile of -1 leaves the clones as designed. That is the case with a fixed profile or when
    // the plan gives none.
    if (cell.Profile != -1 && OnProfile) OnProfile(list.View(), cell.Profile);
    const TRect placed = paper.FacePlacedRect(card);
    // Design coordinates are per card; moving by the placed corner puts them on the sheet.
    MoveBy(list, {placed.Left, placed.Top});
    if (FJob.PrintPaperImage) {
        TOwnedDOList design;
        FDocument.ImagePaperInfo().GetDesign(card, design);
        if (paper.Landscape()) TurnDesignForLandscape(paper, card, design.View());
        MoveBy(design, {placed.Left, placed.Top});
        for (std::unique_ptr<TDrawObject>& object : design.TakeAll()) {
            object->SetLayerGroup(-50);
            list.Give(std::move(object));
        }
    }
    for (TDrawObject* object : list) {
        object->SetSelectable(false);
        object->SetEnabled(false);
    }
    GiveObjectsToSite(*this, list);
}

const TOwnedDOList& TPrintSite::Design(int documentCard) {
    auto design = FDesigns.find(documentCard);
    if (design == FDesigns.end()) {
        TOwnedDOList objects;
        // A card that raises is not cached, so a later call reads it again.
        FDocument.LoadCard(documentCard, objects);
        // A picture that cannot be drawn would leave a hole the job reports nowhere.
        if (const QStringList pictures = UnreadablePictures(objects.View()); !pictures.isEmpty())
            throw EReadError(Format(QStringLiteral("シート「%s」のカード %d の画像を読み込めません (%s)"),
                                    FDocument.SheetName(), documentCard + 1, pictures.first()));
        design = FDesigns.emplace(documentCard, std::move(objects)).first;
    }
    return design->second;
}

void TPrintSite::ReadPlannedDesigns() {
    const TPaperInfo& paper = Paper();
    for (const std::vector<TPrintCell>& row : FPlan)
        for (int j = 0; j < int(row.size()); ++j) {
            if (!row[size_t(j)].Print) continue;
            try {
                Design(FBackSide ? BackSideCard(paper, j) : j);
            } catch (const EReadError& error) {
                // Without a document name the error passes on unchanged. With one, it is raised
                // again with the name in front.
                if (FDocumentName.isEmpty()) throw;
                throw EReadError(
                    Format(QStringLiteral("%s を印刷できません: %s"), FDocumentName, error.Message()));
            }
        }
}

void TPrintSite::DrawCutLines(TCanvas& canvas) const {
    vellum::DrawCutLines(canvas, Paper(), FJob, [this] { return FAborted; });
}

bool TPrintSite::Stopped(const TPrintTarget& target) const { return FAborted || !target.Printing(); }

void TPrintSite::Step() const {
    if (FProgress) FProgress->Step();
}

void TPrintSite::Execute(TPrintTarget& target) {
    if (!FDocument.Paper() || FPlan.empty()) return;
    const TPaperInfo& paper = Paper();
    ForgetDesigns();
    // A card that cannot be read stops the job before a page or a file is begun.
    {
        // If reading fails, the guard drops the designs already read. It is dismissed on success,
        // so the cache stays for printing.
        auto forget = qScopeGuard([this] { ForgetDesigns(); });
        ReadPlannedDesigns();
        forget.dismiss();
    }
    target.SetPaper(paper.PortraitWidth(), paper.PortraitHeight(), paper.Landscape());
    target.Begin(FJobTitle);
    ApplyScaleCorrection(target.Canvas(), FJob.Scale);
    // Anything but a complete job is dropped, so no partial sheet or file is left.
    bool complete = false;
    // Runs however Execute leaves: the site's objects and designs go, and the target is aborted
    // unless End was reached.
    const auto drop = qScopeGuard([&] {
        ClearObjects();
        ForgetDesigns();
        if (!complete) target.Abort();
    });
    TCanvas& canvas = target.Canvas();
    const int dpi = canvas.DpiY();
    const TDeviceCaps device = DeviceCapsOf(canvas);
    const TDeviceCaps caps = AdjustDeviceCaps ? AdjustDeviceCaps(device) : device;
    const TPoint deviceOffset = DeviceOffset({caps.PhysicalOffsetX, caps.PhysicalOffsetY}, FJob.Offset, dpi);
    if (FProgress) FProgress->BeginPhase(1, int32_t(FPlan.size()));
    // Each sheet after the first starts a new page, which gets the scale correction again.
    for (int s = 0; s < int(FPlan.size()) && !Stopped(target); ++s) {
        if (s > 0) {
            target.NewPage();
            ApplyScaleCorrection(target.Canvas(), FJob.Scale);
        }
        PrintSheet(target, s, deviceOffset);
        // A stop during the sheet skips its cut lines and its progress step.
        if (Stopped(target)) break;
        TCanvas& page = target.Canvas();
        const int saved = page.SaveDC();
        TCoordMapping mapping;
        mapping.ViewportOrg = deviceOffset;
        page.SetMapping(mapping);
        ApplyScaleRatio(page, {dpi, 100, UnitDPI});
        DrawCutLines(page);
        page.RestoreDC(saved);
        Step();
    }
    if (FProgress) FProgress->EndPhase();
    // A cancel returns without End or a failure report; the guard then aborts the target.
    if (FAborted) return;
    // A device that stopped taking pages is a failure, not a cancel.
    if (!target.Printing()) {
        target.RaiseFailure();
        return;
    }
    target.End();
    complete = true;
}

void TPrintSite::PrintSheet(TPrintTarget& target, int sheet, TPoint deviceOffset) {
    const std::vector<TPrintCell>& row = FPlan[size_t(sheet)];
    if (FProgress) FProgress->BeginPhase(1, int32_t(row.size()));
    for (int j = 0; j < int(row.size()) && !Stopped(target); ++j) {
        if (row[size_t(j)].Print) PrintCard(target, sheet, j, deviceOffset);
        Step();
    }
    if (FProgress) FProgress->EndPhase();
}

void TPrintSite::PrintCard(TPrintTarget& target, int sheet, int card, TPoint deviceOffset) {
    LoadFace(sheet, card);
    TCanvas& printer = target.Canvas();
    const int saved = printer.SaveDC();
    const auto restore = qScopeGuard([&] { printer.RestoreDC(saved); });
    const int dpi = printer.DpiY();
    const TScaleRatio ratio{dpi, 100, UnitDPI};
    TFaceInfo face;
    Paper().GetFaceInfo(card, face);

    // The card's shape (hole cut out) clips the printer in device pixels.
    {
        const int mapped = printer.SaveDC();
        TCoordMapping mapping;
        mapping.ViewportOrg = deviceOffset;
        printer.SetMapping(mapping);
        ApplyScaleRatio(printer, ratio);
        // The region is computed under the card's mapping, which is restored before the clip is
        // set. That region is intersected with any clip the target already holds.
        const QRegion region = face.Region(&printer, true).ToQRegion();
        printer.RestoreDC(mapped);
        const std::optional<QRegion>& clip = printer.ClipRegion();
        printer.SetClipRegion(clip ? clip->intersected(region) : region);
    }

    // Stacked as the editor stacks them.
    const TDOList objects = PaintedObjects();
    // A PDF keeps its vectors: a blending object brings its own picture with an alpha channel.
    const bool pdf = target.Kind() == TRenderTarget::rtPdf;
    // Bands are used only when the target is not a PDF and FBanding is non-zero. FBanding 1
    // renders bands at UnitDPI, and any other value at the device's dpi.
    const bool banding = !pdf && FBanding != 0;
    const int resolution = FBanding == 1 ? UnitDPI : dpi;
    TStretchPrintPage page(printer, CardDeviceRect(face, dpi), deviceOffset, banding, resolution);
    if (FProgress) FProgress->BeginPhase(1, page.BandCount());
    while (!Stopped(target) && page.NextBand()) {
        TCanvas& canvas = page.Canvas();
        const bool onBand = page.BandBitmap() != nullptr;
        TRenderContext context =
            TRenderContext::Print(onBand || !pdf ? TRenderTarget::rtPrinter : TRenderTarget::rtPdf,
                                  {canvas.DpiY(), 100, UnitDPI});
        context.Date = FDocument.LastPrint();
        if (FProgress) FProgress->BeginPhase(1, objects.Count());
        // The callback steps the object phase on each call and returns false once the job is
        // stopped.
        DrawCard(canvas, objects, face, context, clNone, [&] {
            Step();
            return !Stopped(target);
        });
        if (FProgress) FProgress->EndPhase();
        Step();
    }
    if (FProgress) FProgress->EndPhase();
}

} // namespace vellum
