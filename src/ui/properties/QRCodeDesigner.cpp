/*
 * Runs the QR code dialog for QR code objects, with the profile looked up when each edit starts.
 */
#include "ui/properties/QRCodeDesigner.h"

#include "objects/LOQRCode.h"
#include "ui/properties/QRCodeForm.h"

#include <QApplication>

namespace vellum {

bool TQRCodeDesigner::EditObject(TDrawObject* object, bool& cancelled) {
    auto* code = dynamic_cast<TLOQRCode*>(object);
    if (!code) return false;
    const TProfileInfo2* profile = FSource ? FSource() : nullptr;
    TfrmQRCode form(QApplication::activeWindow());
    form.Load(*code, profile);
    const bool accepted = FRun ? FRun(form) : form.exec() == QDialog::Accepted;
    // On reject the object is untouched and cancelled keeps the caller's value, yet true is still
    // returned because the code was handled.
    if (accepted) {
        if (profile) code->ApplyProfile(*profile);
        form.Store(*code);
        cancelled = false;
    }
    return true;
}

} // namespace vellum
