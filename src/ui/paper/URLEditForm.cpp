/*
 * Edits the stored address of the catalogue update file: the field starts from UpdaterUrlSetting
 * when an application frame exists, and OK writes the trimmed text under the key PPRUpdaterURL.
 */
#include "ui/paper/URLEditForm.h"

#include "appframe/AppFrame.h"
#include "commands/CatalogueUpdate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellum {

TfrmURLEdit::TfrmURLEdit(QWidget* parent) : QDialog(parent), FUrl(new QLineEdit(this)) {
    setObjectName(QStringLiteral("frmURLEdit"));
    setWindowTitle(QStringLiteral("用紙情報アップデートファイルのURLの変更"));
    FUrl->setObjectName(QStringLiteral("edtURL"));
    FUrl->setMinimumWidth(420);
    // Without a frame the field starts empty.
    if (TAppFrame* frame = AppFrame()) FUrl->setText(UpdaterUrlSetting(*frame));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("URL:"), FUrl);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TfrmURLEdit::accept() {
    // Trimmed so pasted spaces are not stored; an empty field is stored as empty. Without a frame
    // nothing is written, yet the window still closes as accepted.
    if (TAppFrame* frame = AppFrame())
        frame->WriteString(QStringLiteral("PPRUpdaterURL"), FUrl->text().trimmed());
    QDialog::accept();
}

} // namespace vellum
