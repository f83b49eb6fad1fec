/*
 * Opens TfrmJANCode for a TLOJANCode, loads the object into it, and stores the values back only
 * when the dialog is accepted. FRun, when set, replaces the modal exec.
 */
#include "ui/properties/JANCodeDesigner.h"

#include "objects/LOJANCode.h"
#include "ui/properties/JANCodeForm.h"

#include <QApplication>

namespace vellum {

bool TJANCodeDesigner::EditObject(TDrawObject* object, bool& cancelled) {
    auto* code = dynamic_cast<TLOJANCode*>(object);
    if (!code) return false;
    TfrmJANCode form(QApplication::activeWindow());
    form.Load(*code);
    const bool accepted = FRun ? FRun(form) : form.exec() == QDialog::Accepted;
    if (accepted) {
        form.Store(*code);
        cancelled = false;
    }
    return true;
}

} // namespace vellum
