#include "app/StartupRegistrations.h"

#include "appframe/AppFrame.h"
#include "core/CoreClasses.h"
#include "core/DODesigner.h"
#include "core/DrawObject.h"
#include "core/LOCreator.h"
#include "document/CardObjectHooks.h"
#include "document/DocumentClasses.h"
#include "document/LabelData.h"
#include "editing/CurveGhost.h"
#include "editing/GhostDesigners.h"
#include "editing/StandardEditDSA.h"
#include "imaging/GraphicRegistry.h"
#include "imaging/ImageFile.h"
#include "imaging/ObjectBlend.h"
#include "objects/CurveUtil.h"
#include "objects/ImagePaste.h"
#include "objects/LODate.h"
#include "objects/LOText.h"
#include "objects/LOTextMeishi.h"
#include "objects/ObjectClasses.h"
#include "paper/PaperClasses.h"
#include "profile/ProfileClasses.h"

#include <memory>

namespace vellum {

void RegisterStartupClasses() {
    RegisterPaperClasses();
    RegisterProfileClasses();
    RegisterDocumentClasses();
    // Object kinds; groups come last.
    RegisterObjectClasses();
    RegisterCoreClasses();
}

namespace {
// An object that fails to paint on screen is reported like any other error.
void ReportPaintFailure(const TDrawObject&, const std::exception* error) {
    TAppFrame* frame = AppFrame();
    if (!frame) return;
    if (error)
        frame->HandleException(*error);
    else
        frame->HandleUnknownException();
}
TArcRecord ToRecord(const TArc& arc) { return {arc.Centre, arc.Radius, arc.StartAngle, arc.EndAngle}; }
} // namespace

void InstallCurveGeometry() {
    TCurveGeometry g;
    g.BulgeFromPoints = &BulgeFromPoints;
    g.BulgeMidPoint = &BulgeMidPoint;
    g.ArcFromPoints = [](TPoint p, TPoint q, TPoint r) { return ToRecord(ArcFromPoints(p, q, r)); };
    g.ArcPoints = [](const TArcRecord& a, TPoint& start, TPoint& middle, TPoint& end) {
        ArcPoints(TArc{a.Centre, a.Radius, a.StartAngle, a.EndAngle}, start, middle, end);
    };
    g.SetStraightSnap = [](TDrawObject& object, bool snap) {
        if (auto* text = dynamic_cast<TLOText*>(&object)) text->SetStraightSnap(snap);
    };
    SetCurveGeometry(g);
}

void InstallStartupServices() {
    RegisterPictureFormats();
    InstallObjectBlendPainter();
    SetPaintFailureReporter(&ReportPaintFailure);
    // Photos are reduced as they are placed, so no card carries a multi-megapixel picture.
    if (TAppFrame* frame = AppFrame())
        SetImageLimitSize(frame->ReadInteger(QStringLiteral("ImageLimitSize"), 1500));
    InstallPicturePaster();
    InstallUndoRecording();
    InstallCurveGeometry();
    InstallTextCardHooks();
    TStandardEditDSA::SetMacroExpander([](const QString& text) { return Expand(text); });
    TDrawSiteActionBase::SetErrorReporter([](const std::exception& error) {
        if (TAppFrame* frame = AppFrame()) frame->HandleException(error);
    });
}

void InstallTextCardHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    TCardObjectHooks hooks;
    hooks.Loaded = [](TLabelData& doc, int, TOwnedDOList&, TDrawObject*& object) {
        auto* date = dynamic_cast<TLODate*>(object);
        if (!date) return;
        switch (date->UpdateFlag()) {
        case TDateUpdateFlag::dufOpen:
            date->SetDate(doc.OpenTime());
            break;
        case TDateUpdateFlag::dufPrint:
            date->SetDate(doc.LastPrint());
            break;
        case TDateUpdateFlag::dufSave:
            date->SetDate(doc.LastSave());
            break;
        case TDateUpdateFlag::dufNo:
            break;
        }
    };
    hooks.ProfileField = [](const TDrawObject& object) -> std::optional<int> {
        if (const auto* text = dynamic_cast<const TLOTextMeishiV3*>(&object)) return text->FieldNo();
        return std::nullopt;
    };
    hooks.SetProfileField = [](TDrawObject& object, int fieldNo) {
        if (auto* text = dynamic_cast<TLOTextMeishiV3*>(&object)) text->SetFieldNo(fieldNo);
    };
    AddCardObjectHooks(std::move(hooks));
}

void RegisterStartupDesigners() { RegisterGhostDesigners(std::make_shared<TLOCreator>()); }

} // namespace vellum
