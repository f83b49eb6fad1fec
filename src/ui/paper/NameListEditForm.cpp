/*
 * Builds the dialog for editing an ordered list of names and its two captioned variants for paper
 * groups and paper makers. The constructor fills a list widget from the given names and adds a
 * side column of buttons for add, delete, up and down, with OK and Cancel below them. Rows are
 * edited in place. Move reorders the current row. Names reads the result back when the caller
 * accepts, so nothing is written anywhere until then.
 */
#include "ui/paper/NameListEditForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellum {
namespace {

// Every row, whether given at the start or added later, is made editable in place, so renaming
// needs no separate command.
QListWidgetItem* NewItem(const QString& name) {
    auto* item = new QListWidgetItem(name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

} // namespace

TfrmNameListEdit::TfrmNameListEdit(const QString& caption, const QStringList& names, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    auto* top = new QHBoxLayout(this);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("lbNames"));
    for (const QString& name : names) FList->addItem(NewItem(name));
    top->addWidget(FList, 1);
    auto* side = new QVBoxLayout;
    top->addLayout(side);
    // Each call appends a button to the side column in call order, which fixes the order on
    // screen, and connects its click to the given action.
    const auto button = [&](const QString& text, auto action) {
        auto* b = new QPushButton(text, this);
        side->addWidget(b);
        connect(b, &QPushButton::clicked, this, action);
    };
    // The new row goes at the end and opens for editing at once; if it is left blank, Names drops
    // it.
    button(QStringLiteral("追加(&A)"), [this] {
        FList->addItem(NewItem(QStringLiteral("新規")));
        FList->setCurrentRow(FList->count() - 1);
        FList->editItem(FList->currentItem());
    });
    // With no current row the pointer is null and deleting it does nothing; deleting a row's item
    // removes it from the list.
    button(QStringLiteral("削除(&D)"), [this] { delete FList->currentItem(); });
    button(QStringLiteral("上へ(&U)"), [this] { Move(-1); });
    button(QStringLiteral("下へ(&N)"), [this] { Move(1); });
    side->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    side->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(360, 400);
}

// The row is taken out and put back at row + step, then made current again so repeated clicks keep
// moving it. Example with three rows: row 0 and step -1 gives -1 and nothing happens; row 2 and
// step 1 gives 3, which is not below count 3, so nothing happens either.
void TfrmNameListEdit::Move(int step) {
    const int row = FList->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= FList->count()) return;
    FList->insertItem(to, FList->takeItem(row));
    FList->setCurrentRow(to);
}

QStringList TfrmNameListEdit::Names() const {
    QStringList names;
    // Order is the list's order, so moves made in the dialog carry through to the result.
    for (int i = 0; i < FList->count(); ++i) {
        const QString name = FList->item(i)->text().trimmed();
        if (!name.isEmpty()) names << name;
    }
    return names;
}

TfrmEditPaperGroup::TfrmEditPaperGroup(const QStringList& groups, QWidget* parent)
    : TfrmNameListEdit(QStringLiteral("グループ編集"), groups, parent) {
    setObjectName(QStringLiteral("frmEditPaperGroup"));
}

TfrmEditPaperMaker::TfrmEditPaperMaker(const QStringList& makers, QWidget* parent)
    : TfrmNameListEdit(QStringLiteral("用紙メーカー編集"), makers, parent) {
    setObjectName(QStringLiteral("frmEditPaperMaker"));
}

} // namespace vellum
