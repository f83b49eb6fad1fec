/*
 * Builds a modal dialog with one radio button per choice string, all in one button group whose
 * button ids are the list indices. Choice reads the checked id back, and SetChoice checks a button
 * by index. Execute builds the form on the stack, preselects the caller's value, and writes a
 * value back only when OK closes the dialog with a button checked. PositionChoices and
 * AlignChoices give the two fixed lists, whose order is the mode number handed back.
 */
#include "ui/editor/ChoiceForm.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vellum {

TfrmChoice::TfrmChoice(const QString& title, const QStringList& choices, QWidget* parent)
    : QDialog(parent), FGroup(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("frmChoice"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < choices.size(); ++i) {
        auto* button = new QRadioButton(choices[i], this);
        button->setObjectName(QStringLiteral("rbChoice%1").arg(i));
        // The id is the index, so checkedId maps straight back to the entry in choices; it is -1
        // while no button is checked.
        FGroup->addButton(button, i);
        layout->addWidget(button);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Starts on the first choice. An empty list leaves nothing checked, because button(0) is then
    // null.
    SetChoice(0);
}

int TfrmChoice::Choice() const { return FGroup->checkedId(); }

void TfrmChoice::SetChoice(int index) {
    // An index with no button (negative or past the end) is ignored, and the previous check stays.
    if (QAbstractButton* button = FGroup->button(index)) button->setChecked(true);
}

bool TfrmChoice::Execute(const QString& title, const QStringList& choices, int& choice, QWidget* parent) {
    TfrmChoice form(title, choices, parent);
    form.SetChoice(choice);
    // With nothing checked, Choice is -1, which counts as a cancel. The caller's value is then
    // left untouched.
    if (form.exec() != QDialog::Accepted || form.Choice() < 0) return false;
    choice = form.Choice();
    return true;
}

QStringList TfrmChoice::PositionChoices() {
    return {QStringLiteral("左端に移動する"),         QStringLiteral("右端に移動する"),
            QStringLiteral("上端に移動する"),         QStringLiteral("下端に移動する"),
            QStringLiteral("上下中央に移動する"),     QStringLiteral("左右中央に移動する"),
            QStringLiteral("中心に対して垂直にする"), QStringLiteral("中心に対して水平にする")};
}

QStringList TfrmChoice::AlignChoices() {
    return {QStringLiteral("左端で揃える"),         QStringLiteral("右端で揃える"),
            QStringLiteral("上端で揃える"),         QStringLiteral("下端で揃える"),
            QStringLiteral("左右中央で揃える"),     QStringLiteral("上下中央で揃える"),
            QStringLiteral("左右間隔を均等にする"), QStringLiteral("上下間隔を均等にする")};
}

} // namespace vellum
