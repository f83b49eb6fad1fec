#include "app/StartupRegistrations.h"

#include "appframe/AppFrame.h"
#include "core/CoreClasses.h"
#include "core/DODesigner.h"
#include "core/DrawObject.h"
#include "core/LOCreator.h"
#include "document/CardObjectHooks.h"
#include "document/DocumentClasses.h"
#include "editing/GhostDesigners.h"
#include "editing/StandardEditDSA.h"
#include "imaging/GraphicRegistry.h"
#include "imaging/ImageFile.h"
#include "imaging/ObjectBlend.h"
#include "objects/CardReadConversions.h"
#include "objects/ImagePaste.h"
#include "objects/ObjectClasses.h"
#include "objects/PlainDefaults.h"
#include "paper/PaperClasses.h"
#include "paper/PurposeList.h"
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
// Cards read convert library illustrations and stored figures into alpha
// masks, and a card of one blank background is stored empty.
void InstallCardReadConversions() {
    static const bool installed = [] {
        TCardObjectHooks hooks;
        hooks.Loaded = [](TLabelData&, int, TOwnedDOList& list, TDrawObject*& object) {
            ConvertReadObject(list, object);
        };
        hooks.StoresNothing = [](const TDOList& list) { return StoresAsEmptyCard(list); };
        AddCardObjectHooks(std::move(hooks));
        return true;
    }();
    (void)installed;
}
} // namespace

void InstallStartupServices() {
    // Papers read by either program retire the same obsolete purposes.
    InstallPurposeValidator(std::make_unique<TCDLabelPurposeValidator>());
    RegisterPictureFormats();
    InstallObjectBlendPainter();
    SetPaintFailureReporter(&ReportPaintFailure);
    // Photos are reduced as they are placed, so no card carries a multi-megapixel picture.
    if (TAppFrame* frame = AppFrame())
        SetImageLimitSize(frame->ReadInteger(QStringLiteral("ImageLimitSize"), 1500));
    InstallPicturePaster();
    InstallCardReadConversions();
    InstallUndoRecording();
    TStandardEditDSA::SetMacroExpander([](const QString& text) { return Expand(text); });
    TDrawSiteActionBase::SetErrorReporter([](const std::exception& error) {
        if (TAppFrame* frame = AppFrame()) frame->HandleException(error);
    });
}

void RegisterStartupDesigners() {
    // Backgrounds, shade shapes and logos look plain until a property editor designs them.
    DODesigners().Register(std::make_shared<TPlainDefaultsDesigner>());
    RegisterGhostDesigners(std::make_shared<TLOCreator>());
}

} // namespace vellum
