/*
 * Wraps the frame's message box in a counter that Informing reads; the scope guard lowers it again
 * even when the box throws.
 */
#include "appframe/Inform.h"

#include "appframe/AppFrame.h"

#include <QScopeGuard>

namespace vellum {

namespace {
int GInforming = 0;
} // namespace

void Inform(TAppFrame& frame, const QString& text) {
    ++GInforming;
    const auto done = qScopeGuard([] { --GInforming; });
    frame.MessageBoxFmt(QStringLiteral("%s"), mbOK, mbOK, mbOK, text);
}

bool Informing() { return GInforming > 0; }

} // namespace vellum
