#pragma once
// The edit commands (undo, cut, copy, paste, clear) on a focused edit box
// or editable combo box, for the window's edit menu: while such a box has
// the keyboard focus the menu acts on its text rather than on the card.

#include <QObject>

class QAction;
class QWidget;

namespace vellum {

// The edit box behind widget (a line edit, an editable combo box or spin box,
// a text editor), or null when the widget takes no typed text.
QWidget* TextControlOf(QWidget* widget);

class TTextControlCommands : public QObject {
public:
    explicit TTextControlCommands(QObject* parent = nullptr);

    // Points the commands at the box and enables them for its state
    // (a selection to cut, copy or clear, text on the clipboard to paste,
    // a step to undo); redo is never offered for a box.
    void SetTarget(QWidget* box);
    QWidget* Target() const { return FTarget; }
    // "txtUndo", "txtRedo", "txtCut", "txtCopy", "txtPaste", "txtClear".
    QAction* Action(const char* name) const;

private:
    QWidget* FTarget = nullptr;
};

} // namespace vellum
