/*
 * Edits a date field's display pattern and its refresh rule. The dialog keeps the field's date
 * value so it can render a live sample. ShowSample runs on every pattern change and disables OK
 * while the pattern fails to format. TDODateEditor opens the dialog for a TLODate and writes the
 * pattern and flag back only when it is accepted.
 */
#include "ui/properties/DatePropertyForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vellum {

TfrmDateProperty::TfrmDateProperty(const TLODate& date, QWidget* parent)
    : QDialog(parent), FDate(date.Date()) {
    setObjectName(QStringLiteral("frmDateProperty"));
    setWindowTitle(QStringLiteral("日付・時間の設定"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FFormat = new QComboBox(this);
    FFormat->setEditable(true);
    FFormat->addItems({QStringLiteral("yyyy\"年\"m\"月\"d\"日\""), QStringLiteral("gge\"年\"m\"月\"d\"日\""),
                       QStringLiteral("yyyy/mm/dd"), QStringLiteral("yyyy.m.d"),
                       QStringLiteral("$(ShortMonthC) d, yyyy"), QStringLiteral("$(LongMonthA) d, yyyy"),
                       QStringLiteral("d $(LongMonthA) yyyy"), QStringLiteral("yyyy/m/d h:nn"),
                       QStringLiteral("ampm h\"時\"n\"分\"")});
    // An empty stored pattern starts on the first listed pattern. Because the box is editable, any
    // other stored pattern is shown as it is, even if it is not in the list.
    FFormat->setCurrentText(date.Format().isEmpty() ? FFormat->itemText(0) : date.Format());
    form->addRow(QStringLiteral("書式(&F)"), FFormat);
    FSample = new QLabel(this);
    FSample->setWordWrap(true);
    form->addRow(QStringLiteral("見本"), FSample);
    layout->addLayout(form);

    auto* refresh = new QGroupBox(QStringLiteral("日付の更新"), this);
    auto* flags = new QVBoxLayout(refresh);
    FFlags = new QButtonGroup(this);
    const char* const names[] = {"更新しない(&N)", "ファイルを開いた日時(&O)", "印刷した日時(&P)",
                                 "保存した日時(&S)"};
    // Button ids 0 to 3 are the TDateUpdateFlag values, so SetUpdateFlag and ApplyTo convert
    // between flag and id by casting.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(names[i]), refresh);
        FFlags->addButton(button, i);
        flags->addWidget(button);
    }
    layout->addWidget(refresh);
    // This runs after the buttons exist. A flag with no matching button leaves all four unchecked.
    SetUpdateFlag(date.UpdateFlag());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FOk = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FFormat, &QComboBox::currentTextChanged, this, [this] { ShowSample(); });
    // It runs only after FOk is assigned, because ShowSample enables or disables that button.
    ShowSample();
}

void TfrmDateProperty::SetUpdateFlag(TDateUpdateFlag flag) {
    if (QAbstractButton* button = FFlags->button(int(flag))) button->setChecked(true);
}

void TfrmDateProperty::ShowSample() {
    // A pattern that cannot be shown cannot be chosen: the sample says why.
    try {
        FSample->setText(FormatDate(FFormat->currentText(), FDate));
        FSample->setStyleSheet(QString());
        FOk->setEnabled(true);
    } catch (const std::exception& e) {
        FSample->setText(QString::fromUtf8(e.what()));
        FSample->setStyleSheet(QStringLiteral("color: #c00000"));
        FOk->setEnabled(false);
    }
}

void TfrmDateProperty::ApplyTo(TLODate& date) const {
    date.SetFormat(FFormat->currentText());
    // checkedId is -1 when no button is checked. max turns that into 0, the first flag.
    date.SetUpdateFlag(TDateUpdateFlag(std::max(0, FFlags->checkedId())));
}

bool TDODateEditor::EditObject(TDrawObject* object, bool& cancelled) {
    auto* date = dynamic_cast<TLODate*>(object);
    // Any object that is not a TLODate gets false.
    if (!date) return false;
    TfrmDateProperty dialog(*date, QApplication::activeWindow());
    // On cancel, true is returned and cancelled keeps the caller's value. Only an accepted dialog
    // sets it to false.
    if (dialog.exec() != QDialog::Accepted) return true;
    dialog.ApplyTo(*date);
    cancelled = false;
    return true;
}

} // namespace vellum
