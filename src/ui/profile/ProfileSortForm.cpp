/*
 * A dialog that edits a sort choice, meaning a key field and a direction. It starts from the given
 * choice, and Choice reads the combo box index and the descending button back into the same
 * struct.
 */
#include "ui/profile/ProfileSortForm.h"

#include "profile/ProfileFields.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vellum {

TfrmProfileSort::TfrmProfileSort(const TProfileManager::TSortChoice& choice, QWidget* parent)
    : QDialog(parent), FKey(new QComboBox(this)),
      FDescending(new QRadioButton(QStringLiteral("降順(&D)"), this)) {
    setObjectName(QStringLiteral("frmProfileSort"));
    setWindowTitle(QStringLiteral("プロフィール情報の並べかえ"));
    FKey->addItems(ProfileFieldNames());
    // An out-of-range stored field selects a valid one instead of leaving the box empty: -1
    // selects the first field, and kProfileFieldCount selects the last.
    FKey->setCurrentIndex(std::clamp(choice.Field, 0, kProfileFieldCount - 1));
    // The ascending button is not kept. Choice reads only FDescending, because both radio buttons
    // are exclusive children of this dialog.
    auto* ascending = new QRadioButton(QStringLiteral("昇順(&U)"), this);
    (choice.Descending ? FDescending : ascending)->setChecked(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("キー項目(&K)"), FKey);
    auto* direction = new QHBoxLayout;
    direction->addWidget(ascending);
    direction->addWidget(FDescending);
    // The empty label puts the direction buttons in the field column, under the key box.
    form->addRow(QString(), direction);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

TProfileManager::TSortChoice TfrmProfileSort::Choice() const {
    // currentIndex is never -1 here, because the box was filled with the field names and given a
    // clamped selection.
    return {FKey->currentIndex(), FDescending->isChecked()};
}

} // namespace vellum
