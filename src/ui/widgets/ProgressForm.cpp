/*
 * Builds the modal progress dialog and holds its bar and its cancel state. The work calls
 * SetProgress repeatedly and polls Cancelled, while reject turns the cancel button into a
 * confirmed flag.
 */
#include "ui/widgets/ProgressForm.h"

#include "appframe/AppFrame.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellum {

TfrmProgress::TfrmProgress(const QString& title, const QString& text, const QString& cancelQuestion,
                           QWidget* parent)
    : QDialog(parent), FText(new QLabel(text, this)), FBar(new QProgressBar(this)),
      FQuestion(cancelQuestion) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FText);
    FBar->setRange(0, 1);
    FBar->setValue(0);
    FBar->setFormat(QStringLiteral("%v / %m"));
    layout->addWidget(FBar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmProgress::reject);
    layout->addWidget(buttons);
    OnConfirm = [](const QString& question) {
        TAppFrame* frame = AppFrame();
        return frame && frame->Confirm(question);
    };
}

void TfrmProgress::SetProgress(int done, int total) {
    // A total of 0 or less becomes a 0..1 range, which keeps Qt from showing a busy bar. done is
    // clamped into the range, so 7 done of a total of 5 shows "5 / 5".
    FBar->setRange(0, std::max(total, 1));
    FBar->setValue(std::clamp(done, 0, std::max(total, 1)));
    QCoreApplication::processEvents();
}

void TfrmProgress::reject() {
    if (FCancelled) return;
    // The question is asked once only. A refused question, or no frame to ask, leaves the work
    // running; the dialog is never closed here.
    if (!OnConfirm || !OnConfirm(FQuestion)) return;
    FCancelled = true;
    if (OnCancel) OnCancel();
}

} // namespace vellum
