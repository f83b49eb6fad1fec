/*
 * Maps a focused widget to the text box that takes its typing, and offers six named menu actions
 * that act on that box. The constructor makes the actions as children of this object, and Action()
 * finds them again by object name. Each trigger builds TBoxOps from the current target, so an
 * action reaches whichever box was set last. Enabled states are worked out only inside SetTarget,
 * from the box's state at that moment, so they change only when SetTarget is called again.
 */
#include "ui/widgets/TextControlCommands.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace vellum {

namespace {

// Whichever kind of box it is, the same six operations.
struct TBoxOps {
    // The three box kinds are unrelated Qt classes, so OpsOf fills at most one pointer; all null
    // means the widget is none of them.
    QLineEdit* Line = nullptr;
    QTextEdit* Text = nullptr;
    QPlainTextEdit* Plain = nullptr;

    // With no box at all the answer is read-only, which keeps every edit action disabled for a
    // null or foreign target.
    bool ReadOnly() const {
        return Line ? Line->isReadOnly() : Text ? Text->isReadOnly() : Plain ? Plain->isReadOnly() : true;
    }
    bool HasSelection() const {
        if (Line) return Line->hasSelectedText();
        if (Text) return Text->textCursor().hasSelection();
        if (Plain) return Plain->textCursor().hasSelection();
        return false;
    }
    bool CanUndo() const {
        if (Line) return Line->isUndoAvailable();
        if (Text) return Text->document()->isUndoAvailable();
        if (Plain) return Plain->document()->isUndoAvailable();
        return false;
    }
};

TBoxOps OpsOf(QWidget* box) {
    TBoxOps ops;
    ops.Line = qobject_cast<QLineEdit*>(box);
    ops.Text = qobject_cast<QTextEdit*>(box);
    ops.Plain = qobject_cast<QPlainTextEdit*>(box);
    return ops;
}

} // namespace

QWidget* TextControlOf(QWidget* widget) {
    // Walks up from the widget through its parents and stops at the first window, so a child
    // inside an editor still finds the editor. A non-editable combo box ends the search with null
    // instead of looking further up.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
            return w;
        // A fixed list has no text of its own to edit.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->isEditable() ? combo->lineEdit() : nullptr;
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->findChild<QLineEdit*>();
        if (w->isWindow()) break;
    }
    return nullptr;
}

TTextControlCommands::TTextControlCommands(QObject* parent) : QObject(parent) {
    // Each action is parented to this object and named so that Action() can find it. The run
    // function gets the target as it is when the action is triggered, and is not called when there
    // is no target.
    const auto add = [this](const char* name, const QString& caption, void (*run)(const TBoxOps&)) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, run] {
            if (FTarget) run(OpsOf(FTarget));
        });
    };
    add("txtUndo", QStringLiteral("取り消し(&U)"), [](const TBoxOps& b) {
        if (b.Line) b.Line->undo();
        if (b.Text) b.Text->undo();
        if (b.Plain) b.Plain->undo();
    });
    add("txtRedo", QStringLiteral("やり直し(&R)"), [](const TBoxOps&) {});
    add("txtCut", QStringLiteral("切り取り(&T)"), [](const TBoxOps& b) {
        if (b.Line) b.Line->cut();
        if (b.Text) b.Text->cut();
        if (b.Plain) b.Plain->cut();
    });
    add("txtCopy", QStringLiteral("コピー(&C)"), [](const TBoxOps& b) {
        if (b.Line) b.Line->copy();
        if (b.Text) b.Text->copy();
        if (b.Plain) b.Plain->copy();
    });
    add("txtPaste", QStringLiteral("貼り付け(&P)"), [](const TBoxOps& b) {
        if (b.Line) b.Line->paste();
        if (b.Text) b.Text->paste();
        if (b.Plain) b.Plain->paste();
    });
    add("txtClear", QStringLiteral("クリア(&D)"), [](const TBoxOps& b) {
        if (b.Line) b.Line->del();
        // textCursor() returns a copy, but removing text through it still edits the editor's
        // document.
        if (b.Text) b.Text->textCursor().removeSelectedText();
        if (b.Plain) b.Plain->textCursor().removeSelectedText();
    });
    SetTarget(nullptr);
}

QAction* TTextControlCommands::Action(const char* name) const {
    // Null for any name not made in the constructor; SetTarget asks for all six names and needs
    // each of them to exist.
    return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void TTextControlCommands::SetTarget(QWidget* box) {
    FTarget = box;
    const TBoxOps ops = OpsOf(box);
    const bool editable = box && !ops.ReadOnly();
    const bool selected = box && ops.HasSelection();
    const QClipboard* clipboard = QApplication::clipboard();
    Action("txtUndo")->setEnabled(editable && ops.CanUndo());
    Action("txtRedo")->setEnabled(false);
    Action("txtCut")->setEnabled(editable && selected);
    Action("txtCopy")->setEnabled(selected);
    // Paste is offered only when the clipboard holds non-empty text at the moment the target is
    // set.
    Action("txtPaste")->setEnabled(editable && clipboard && !clipboard->text().isEmpty());
    Action("txtClear")->setEnabled(editable && selected);
}

} // namespace vellum
