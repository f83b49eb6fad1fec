/*
 * Switches tool tips for the whole program using one flag and an application-wide event filter
 * that swallows tool tip events while the flag is off.
 */
#include "ui/widgets/HintSwitch.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QToolTip>

namespace vellum {
namespace {

bool GShowHints = true;

class TToolTipBlocker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!GShowHints && event->type() == QEvent::ToolTip) return true;
        return QObject::eventFilter(watched, event);
    }
};

// Owned by the application object, so it goes with it.
QPointer<TToolTipBlocker> GBlocker;

} // namespace

void THintSwitch::Apply(bool showHints) {
    GShowHints = showHints;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // The filter is installed once per application object. The QPointer clears when the
    // application deletes it, so a later application gets a new one.
    if (!GBlocker) {
        GBlocker = new TToolTipBlocker(app);
        app->installEventFilter(GBlocker);
    }
    // Hides a tip that is already showing; this needs a widget application.
    if (!showHints && qobject_cast<QApplication*>(app)) QToolTip::hideText();
}

bool THintSwitch::ShowHints() { return GShowHints; }

} // namespace vellum
