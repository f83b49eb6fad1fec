#pragma once
// Tells its owner whenever the system clipboard changes, so paste commands
// can refresh themselves.

#include <QObject>

#include <functional>

namespace vellum {

class TClipboardNotify : public QObject {
public:
    // Without a GUI application there is no clipboard to watch.
    explicit TClipboardNotify(QObject* parent = nullptr);

    // A failure of the handler is swallowed.
    std::function<void(TClipboardNotify*)> OnChange;

private:
    void Changed();
};

} // namespace vellum
