#include "editing/ClipboardNotify.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vellum {

TClipboardNotify::TClipboardNotify(QObject* parent) : QObject(parent) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { Changed(); });
}

void TClipboardNotify::Changed() {
    if (!OnChange) return;
    try {
        OnChange(this);
    } catch (...) {
        // The clipboard's change must reach everyone else all the same.
    }
}

} // namespace vellum
