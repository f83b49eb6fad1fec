#pragma once
// Opens the property dialog of QR codes: when one is created and when it is
// edited. Other kinds are left to other designers.

#include "core/DODesigner.h"

#include <functional>

namespace vellum {

class TfrmQRCode;
class TProfileInfo2;

class TQRCodeDesigner : public TDODesigner {
public:
    // Shows the dialog; true when it was accepted. The default runs it modally.
    using TRunDialog = std::function<bool(TfrmQRCode& form)>;

    explicit TQRCodeDesigner(TRunDialog run = {}) : FRun(std::move(run)) {}
    // source: the document's profile, which bound codes show.
    void SetSource(std::function<const TProfileInfo2*()> source) { FSource = std::move(source); }

    bool EditObject(TDrawObject* object, bool& cancelled) override;

private:
    TRunDialog FRun;
    std::function<const TProfileInfo2*()> FSource;
};

} // namespace vellum
