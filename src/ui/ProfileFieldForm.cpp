/*
 * Lets the user choose which profile field a bound text shows: the group combo fills the field
 * list, and the sample shows the prefix followed by the profile's value. The constructor maps the
 * text's 1-based FieldNo to a group and row, and ApplyTo maps the chosen row back.
 * TDOProfileFieldEditor shows the dialog for bound texts and applies it when OK is pressed.
 */
#include "ui/ProfileFieldForm.h"

#include "objects/LOTextMeishi.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellum {

namespace {

// The name group's list leaves out its first entry, the merge mark.
int FirstItem(int group) { return group == pfgName ? 1 : 0; }

} // namespace

TfrmProfileField::TfrmProfileField(const TLOTextMeishiV3& text, const TProfileInfo2* profile, QWidget* parent)
    : QDialog(parent), FProfile(profile) {
    setObjectName(QStringLiteral("frmProfileField"));
    setWindowTitle(QStringLiteral("差込項目の設定"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FGroup = new QComboBox(this);
    FGroup->addItems({QStringLiteral("基本情報"), QStringLiteral("個人情報(日本語)"),
                      QStringLiteral("個人情報(英語)"), QStringLiteral("会社情報(日本語)"),
                      QStringLiteral("会社情報(英語)"), QStringLiteral("自由項目")});
    form->addRow(QStringLiteral("分類(&G)"), FGroup);
    FFields = new QListWidget(this);
    form->addRow(QStringLiteral("項目(&I)"), FFields);
    FAdded = new QLineEdit(text.AddedText(), this);
    form->addRow(QStringLiteral("付加文字列(&A)"), FAdded);
    FSample = new QLabel(this);
    form->addRow(QStringLiteral("見本"), FSample);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The group and field holding the text's field; the name when it has none.
    const int index = text.FieldNo() > 1 && text.FieldNo() <= kProfileFieldCount ? text.FieldNo() - 1 : 1;
    // FieldNo counts from 1 and the index from 0, so FieldNo 5 is index 4; the group whose range
    // holds that index is chosen, and item becomes its row in that group's shown list.
    int group = 0, item = 0;
    for (int g = 0; g < kProfileFieldGroupCount; ++g)
        if (index >= FieldIndex(g, 0) && index < FieldIndex(g, 0) + FieldGroupSize(g)) {
            group = g;
            item = index - FieldIndex(g, 0) - FirstItem(g);
        }
    // This runs before the combo's handler is connected, so presetting the group does not reset
    // the row to 0.
    FGroup->setCurrentIndex(group);
    FillFields();
    // item is -1 when the index falls on the name group's left-out first entry; in that case the
    // first row is shown instead.
    FFields->setCurrentRow(std::max(0, item));
    connect(FGroup, &QComboBox::currentIndexChanged, this, [this] {
        FillFields();
        FFields->setCurrentRow(0);
    });
    connect(FFields, &QListWidget::currentRowChanged, this, [this] { ShowSample(); });
    connect(FAdded, &QLineEdit::textChanged, this, [this] { ShowSample(); });
    ShowSample();
}

void TfrmProfileField::FillFields() {
    // Signals are blocked while the list is rebuilt, so ShowSample does not run against a
    // half-filled list.
    const QSignalBlocker quiet(FFields);
    FFields->clear();
    const int group = FGroup->currentIndex();
    FFields->addItems(FieldGroupLabels(group).mid(FirstItem(group)));
}

int TfrmProfileField::FieldIndexChosen() const {
    const int group = FGroup->currentIndex(), row = FFields->currentRow();
    if (group < 0 || row < 0) return -1;
    // Adds back the entry the shown list leaves out, so row 0 of the name group maps to entry 1.
    return FieldIndex(group, row + FirstItem(group));
}

QString TfrmProfileField::ValueOf(int index) const {
    return FProfile && index >= 0 ? FProfile->GetValue(index) : QString();
}

void TfrmProfileField::ShowSample() { FSample->setText(FAdded->text() + ValueOf(FieldIndexChosen())); }

void TfrmProfileField::ApplyTo(TLOTextMeishiV3& text) const {
    const int index = FieldIndexChosen();
    if (index < 0) return;
    // Stored 1-based, the inverse of the constructor's mapping: index 4 becomes FieldNo 5. The
    // base text is empty when the dialog has no profile.
    text.SetFieldNo(index + 1);
    text.SetAddedText(FAdded->text());
    text.SetBaseText(ValueOf(index));
}

bool TDOProfileFieldEditor::EditObject(TDrawObject* object, bool& cancelled) {
    auto* text = dynamic_cast<TLOTextMeishiV3*>(object);
    // Anything that is not a bound text is declined with false. For a bound text the result is
    // true, and cancelled is set to false only when OK was pressed.
    if (!text || text->FieldNo() <= 0) return false;
    // The profile is fetched fresh for each edit; without a source, the dialog has none.
    TfrmProfileField dialog(*text, FSource ? FSource() : nullptr, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return true;
    dialog.ApplyTo(*text);
    cancelled = false;
    return true;
}

} // namespace vellum
