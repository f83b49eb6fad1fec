/*
 * Shows and edits the catalogue's update stamp, the pattern number and the time of the last
 * update. The constructor fills a spin box and a line edit from the catalogue's current stamp;
 * accept parses the typed time, builds a new TPaperUpdate and writes it through the catalogue, and
 * closes only when both steps succeed. ShowPaperUpdateInfo runs the window modally and reports
 * whether that write went through.
 */
#include "ui/paper/PaperUpdateInfoForm.h"

#include "appframe/AppFrame.h"
#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "paper/PaperUpdate.h"
#include "paper/PapersV2.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace vellum {

TfrmPaperUpdateInfo::TfrmPaperUpdateInfo(TPapersV2& catalogue, QWidget* parent)
    : QDialog(parent), FCatalogue(catalogue) {
    setObjectName(QStringLiteral("frmPaperUpdateInfo"));
    setWindowTitle(QStringLiteral("用紙の更新情報"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FNumber = new QSpinBox(this);
    FNumber->setObjectName(QStringLiteral("edtPPRNo"));
    // The range starts at 0, so QSpinBox clamps a negative stored number to 0.
    FNumber->setRange(0, std::numeric_limits<int>::max());
    FNumber->setValue(catalogue.UpdateInfo().PPRNo());
    // The time is shown as free text, so any date can be typed; accept is what checks it.
    FTime = new QLineEdit(FormatDateTime(QStringLiteral("c"), catalogue.UpdateInfo().LastUpdate()), this);
    FTime->setObjectName(QStringLiteral("edtLastUpdate"));
    // The "&P" mnemonic and the buddy let Alt+P focus the spin box; "&T" does the same for the
    // time field.
    auto* numberLabel = new QLabel(QStringLiteral("パターン番号(&P)"), this);
    numberLabel->setBuddy(FNumber);
    auto* timeLabel = new QLabel(QStringLiteral("最終更新時間(&T)"), this);
    timeLabel->setBuddy(FTime);
    form->addRow(numberLabel, FNumber);
    form->addRow(timeLabel, FTime);
    layout->addLayout(form);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    setMinimumWidth(360);
}

void TfrmPaperUpdateInfo::accept() {
    // An empty optional means the text could not be read as a date and time.
    const std::optional<double> time = ParseDateTime(FTime->text());
    TAppFrame* frame = AppFrame();
    if (!time) {
        // Without an application frame nothing is shown, but the window still stays open with the
        // text selected for retyping.
        if (frame)
            frame->MessageBoxFmt(QStringLiteral(
                                     "日付・時間の指定が正しくありません\r\n"
                                     "「%s」は「年/月/日 時:分:秒」の形の正しい日時ではありません"),
                                 mbOK, mbOK, mbOK, FTime->text());
        FTime->setFocus();
        FTime->selectAll();
        return;
    }
    // A fresh stamp: only the number and the time are set from the window.
    TPaperUpdate update;
    update.SetPPRNo(FNumber->value());
    update.SetLastUpdate(*time);
    try {
        FCatalogue.WriteUpdateInfo(update);
    } catch (const Exception& e) {
        if (frame)
            frame->MessageBoxFmt(QStringLiteral("用紙情報「%s」に更新情報を書き込めませんでした\r\n%s"), mbOK,
                                 mbOK, mbOK, FCatalogue.FileName(), e.Message());
        return;
    }
    // Reached only after the write, so Accepted means the catalogue holds the new stamp.
    QDialog::accept();
}

bool ShowPaperUpdateInfo(QWidget* parent, TPapersV2& catalogue) {
    TfrmPaperUpdateInfo dialog(catalogue, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vellum
