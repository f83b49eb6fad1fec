#pragma once
// Gives a decorative line its pattern: when one is created and when it is
// edited, the user picks a pattern picture. Until the pattern library is
// there, any image file serves. Other kinds are left to other designers.

#include "core/DODesigner.h"

#include <QString>

#include <functional>

namespace vellum {

class TDecoLineDesigner : public TDODesigner {
public:
    // The chosen file, empty when the user cancelled. The default asks with
    // a file dialog.
    using TPickFile = std::function<QString()>;

    explicit TDecoLineDesigner(TPickFile pick = {}) : FPick(std::move(pick)) {}

    // A file that does not load is reported and counts as cancelled.
    bool EditObject(TDrawObject* object, bool& cancelled) override;

private:
    TPickFile FPick;
};

} // namespace vellum
