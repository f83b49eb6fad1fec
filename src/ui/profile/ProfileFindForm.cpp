/*
 * Builds one dialog for both search and replace: the private constructor lays out the key list and
 * text, then either a replacement box or an up/down direction group, and each public constructor
 * fills it from a saved choice. The key list differs by mode: searching puts "全項目から検索" at item 0,
 * so field key k is item k + 1 and key -1 means every field; replacing has no such item, so key k
 * is item k.
 */
#include "ui/profile/ProfileFindForm.h"

#include "profile/ProfileFields.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vellum {

TfrmProfileFind::TfrmProfileFind(bool replace, QWidget* parent)
    : QDialog(parent), FKey(new QComboBox(this)), FText(new QLineEdit(this)) {
    setObjectName(replace ? QStringLiteral("frmProfileReplace") : QStringLiteral("frmProfileSearch"));
    setWindowTitle(replace ? QStringLiteral("プロフィール情報の置換")
                           : QStringLiteral("プロフィール情報の検索"));
    // Only searching offers every field at once.
    if (!replace) FKey->addItem(QStringLiteral("全項目から検索"));
    FKey->addItems(ProfileSearchFieldNames());
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("キー項目(&K)"), FKey);
    form->addRow(QStringLiteral("検索文字列(&S)"), FText);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (replace) {
        FReplacement = new QLineEdit(this);
        form->addRow(QStringLiteral("置換文字列(&R)"), FReplacement);
    } else {
        auto* direction = new QGroupBox(QStringLiteral("検索方向"), this);
        auto* row = new QHBoxLayout(direction);
        FUp = new QRadioButton(QStringLiteral("上へ(&U)"), direction);
        row->addWidget(FUp);
        auto* down = new QRadioButton(QStringLiteral("下へ(&D)"), direction);
        // Down is the default; only FUp is kept, since the direction is read from it alone.
        down->setChecked(true);
        row->addWidget(down);
        layout->addWidget(direction);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TfrmProfileFind::TfrmProfileFind(const TProfileManager::TSearchChoice& choice, QWidget* parent)
    : TfrmProfileFind(false, parent) {
    // Item 0 is every field; key k is item k + 1.
    FKey->setCurrentIndex(std::clamp(choice.Key + 1, 0, FKey->count() - 1));
    FText->setText(choice.Text);
    FUp->setChecked(!choice.Forward);
}

TfrmProfileFind::TfrmProfileFind(const TProfileManager::TReplaceChoice& choice, QWidget* parent)
    : TfrmProfileFind(true, parent) {
    // No offset here; out-of-range keys are clamped into the list.
    FKey->setCurrentIndex(std::clamp(choice.Key, 0, FKey->count() - 1));
    FText->setText(choice.Text);
    FReplacement->setText(choice.Replacement);
}

TProfileManager::TSearchChoice TfrmProfileFind::SearchChoice() const {
    // Subtracting 1 undoes the offset; Forward is true unless Up is checked, and always true
    // without FUp.
    return {FKey->currentIndex() - 1, FText->text(), !(FUp && FUp->isChecked())};
}

TProfileManager::TReplaceChoice TfrmProfileFind::ReplaceChoice() const {
    // Without a replacement box the replacement is empty.
    return {FKey->currentIndex(), FText->text(), FReplacement ? FReplacement->text() : QString()};
}

} // namespace vellum
