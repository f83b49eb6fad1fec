/*
 * A plain multi-line editor for a list of strings: the lines are joined into one unwrapped text,
 * and Text returns the whole edited text unsplit, leaving the splitting to the caller.
 */
#include "ui/paper/StringsEditorForm.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellum {

TfrmStringsEditor::TfrmStringsEditor(const QStringList& lines, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmStringsEditor"));
    setWindowTitle(QStringLiteral("文字列の編集"));
    auto* layout = new QVBoxLayout(this);
    FEditor = new QPlainTextEdit(this);
    FEditor->setObjectName(QStringLiteral("memLines"));
    // No wrapping, so each visible line is one entry.
    FEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    FEditor->setPlainText(lines.join(u'\n'));
    layout->addWidget(FEditor, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(360, 480);
}

// Readable after exec whatever the result; the caller checks for Accepted.
QString TfrmStringsEditor::Text() const { return FEditor->toPlainText(); }

} // namespace vellum
