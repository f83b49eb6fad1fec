/*
 * Asks for a sheet name in a modal dialog. The edit starts with the given name fully selected, and
 * OK stays enabled only while the text is not empty. accept runs the optional check before it
 * closes the dialog. A refused name shows the check's message through the app frame and puts focus
 * back in the edit, so the dialog stays open until a name passes or the user cancels.
 */
#include "ui/sheet/SheetNameForm.h"

#include "appframe/AppFrame.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellum {

TfrmSheetName::TfrmSheetName(const QString& name, std::function<QString(const QString&)> check,
                             QWidget* parent)
    : QDialog(parent), FCheck(std::move(check)) {
    setObjectName(QStringLiteral("frmSheetName"));
    setWindowTitle(QStringLiteral("ﾗﾍﾞﾙｼｰﾄの名前"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("シート名(&N):"), this);
    FEdit = new QLineEdit(name, this);
    FEdit->setObjectName(QStringLiteral("edName"));
    label->setBuddy(FEdit);
    layout->addWidget(label);
    layout->addWidget(FEdit);
    // Enter presses OK and Escape Cancel, as a dialog's default buttons do.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    FOk = box->button(QDialogButtonBox::Ok);
    FOk->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    // Runs once right after construction, so OK starts disabled when the name passed in is empty.
    // After that it runs again on every text change.
    const auto enable = [this] { FOk->setEnabled(!FEdit->text().isEmpty()); };
    connect(FEdit, &QLineEdit::textChanged, this, enable);
    enable();
    FEdit->selectAll();
}

QString TfrmSheetName::SheetName() const { return FEdit->text(); }

void TfrmSheetName::accept() {
    // accept can be reached other than by the OK button, so an empty name is refused here too and
    // the dialog stays open without a message.
    if (SheetName().isEmpty()) return;
    if (FCheck) {
        // The check returns a message, not a flag. Any non-empty string refuses the name and
        // becomes the text shown to the user.
        if (const QString refused = FCheck(SheetName()); !refused.isEmpty()) {
            if (TAppFrame* frame = AppFrame()) frame->ShowMessage(refused);
            FEdit->setFocus();
            FEdit->selectAll();
            return;
        }
    }
    QDialog::accept();
}

} // namespace vellum
