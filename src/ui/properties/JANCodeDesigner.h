#pragma once
// Opens the property dialog of JAN bar codes: when one is created and when
// it is edited. Other kinds are left to other designers.

#include "core/DODesigner.h"

#include <functional>

namespace vellum {

class TfrmJANCode;

class TJANCodeDesigner : public TDODesigner {
public:
    // Shows the dialog; true when it was accepted. The default runs it modally.
    using TRunDialog = std::function<bool(TfrmJANCode& form)>;

    explicit TJANCodeDesigner(TRunDialog run = {}) : FRun(std::move(run)) {}

    bool EditObject(TDrawObject* object, bool& cancelled) override;

private:
    TRunDialog FRun;
};

} // namespace vellum
