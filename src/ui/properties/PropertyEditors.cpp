/*
 * Builds one designer for each property dialog and registers it with the shared designer list. The
 * QR code, profile field and photo designers share a profile getter that looks the document up
 * again at each call, and the field editor also gets the document getter itself.
 */
#include "ui/properties/PropertyEditors.h"

#include "core/DODesigner.h"
#include "document/LabelData.h"
#include "ui/properties/DatePropertyForm.h"
#include "ui/properties/DecoLineDesigner.h"
#include "ui/properties/JANCodeDesigner.h"
#include "ui/properties/ProfileFieldForm.h"
#include "ui/properties/ProfilePhotoDesigner.h"
#include "ui/properties/QRCodeDesigner.h"
#include "ui/properties/TextPropertyForm.h"

namespace vellum {

void RegisterPropertyEditors(const std::function<TLabelData*()>& document) {
    // Null when no getter was passed or no document is open; otherwise the profile of the document
    // that is open at call time, not at registration.
    const auto profile = [document]() -> const TProfileInfo2* {
        TLabelData* data = document ? document() : nullptr;
        return data ? &data->Profile() : nullptr;
    };
    DODesigners().Register(std::make_shared<TDOTextEditor>());
    DODesigners().Register(std::make_shared<TJANCodeDesigner>());
    auto qrDesigner = std::make_shared<TQRCodeDesigner>();
    qrDesigner->SetSource(profile);
    DODesigners().Register(qrDesigner);
    DODesigners().Register(std::make_shared<TDecoLineDesigner>());
    DODesigners().Register(std::make_shared<TDODateEditor>());
    auto fieldEditor = std::make_shared<TDOProfileFieldEditor>(profile);
    fieldEditor->SetDocumentSource(document);
    DODesigners().Register(fieldEditor);
    auto photoDesigner = std::make_shared<TDOProfilePhotoDesigner>();
    photoDesigner->SetSource(profile);
    DODesigners().Register(photoDesigner);
}

} // namespace vellum
