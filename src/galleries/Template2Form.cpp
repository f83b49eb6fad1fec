/*
 * Builds the template dialog with two tabs and an OK/Cancel box, and keeps OK enabled only while
 * the active tab has a selection. Selection changes on either page, a tab switch and Open all go
 * through UpdateOk. Confirming a thumbnail on either page accepts directly. accept copies the
 * chosen entry into FChosen, so Chosen does not depend on the thumbnail lists afterwards.
 */
#include "galleries/Template2Form.h"

#include "galleries/LabelDataBrowser.h"
#include "galleries/TemplateBrowser.h"
#include "galleries/TemplateThumbs.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vellum {

TfrmTemplate2::TfrmTemplate2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTemplate2"));
    setWindowTitle(QStringLiteral("テンプレートの選択"));
    resize(720, 520);
    auto* layout = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    FLibrary = new TfrmTemplateBrowser(FPages);
    FDocuments = new TfrmLabelDataBrowser(FPages);
    FPages->addTab(FLibrary, QStringLiteral("イラスト"));
    FPages->addTab(FDocuments, QStringLiteral("ファイル"));
    layout->addWidget(FPages, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FOk = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    FLibrary->OnSelectionChanged = [this] { UpdateOk(); };
    FDocuments->OnSelectionChanged = [this] { UpdateOk(); };
    connect(FPages, &QTabWidget::currentChanged, this, [this] { UpdateOk(); });
    // A confirm with nothing selected is ignored, the same rule the OK button keeps.
    for (TTemplateThumbs* thumbs : {&FLibrary->Thumbs(), &FDocuments->Thumbs()})
        thumbs->OnConfirm = [this] {
            if (Selected()) accept();
        };
    UpdateOk();
}

void TfrmTemplate2::Open(const QString& purpose, const TRect& face) {
    FLibrary->Open(purpose, face);
    FDocuments->Open(face);
    UpdateOk();
}

const TTemplateInfo* TfrmTemplate2::Selected() const {
    // Only the current tab counts; a selection left on the hidden tab does not enable OK.
    return FPages->currentWidget() == FLibrary ? FLibrary->Thumbs().Selected()
                                               : FDocuments->Thumbs().Selected();
}

void TfrmTemplate2::UpdateOk() { FOk->setEnabled(Selected() != nullptr); }

void TfrmTemplate2::accept() {
    const TTemplateInfo* chosen = Selected();
    // accept is reached from the button box and from OnConfirm; with no selection the dialog stays
    // open and FChosen keeps its previous value.
    if (!chosen) return;
    FChosen = *chosen;
    QDialog::accept();
}

} // namespace vellum
