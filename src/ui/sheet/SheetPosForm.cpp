/*
 * Lets the user place one entry within a list of sheet names. The entry's index is clamped into
 * the list, and the list's current row is pinned to it. The up and down buttons move it one row at
 * a time by taking the item out and inserting it again. FPosition alone records where the entry
 * stands; MoveEntry, the row-change handler and UpdateButtons all read it. The static helpers
 * build the copy and move variants and turn the modal result into the entry's final index, or -1
 * when the user cancels.
 */
#include "ui/sheet/SheetPosForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vellum {

TfrmSheetPos::TfrmSheetPos(const QString& caption, const QString& guidance, const QStringList& names,
                           int entry, QWidget* parent)
    : QDialog(parent), FPosition(std::clamp(entry, 0, std::max(0, int(names.size()) - 1))) {
    setObjectName(QStringLiteral("frmSheetPos"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(guidance, this));
    auto* row = new QHBoxLayout;
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("lbSheets"));
    FList->addItems(names);
    // The user moves the entry with the buttons, not by picking another one.
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    row->addWidget(FList);
    auto* buttons = new QVBoxLayout;
    FUp = new QPushButton(QStringLiteral("↑"), this);
    FUp->setObjectName(QStringLiteral("btnUp"));
    FDown = new QPushButton(QStringLiteral("↓"), this);
    FDown->setObjectName(QStringLiteral("btnDown"));
    buttons->addWidget(FUp);
    buttons->addWidget(FDown);
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    connect(FUp, &QPushButton::clicked, this, [this] { MoveEntry(-1); });
    connect(FDown, &QPushButton::clicked, this, [this] { MoveEntry(1); });
    // A click elsewhere puts the selection back on the entry.
    connect(FList, &QListWidget::currentRowChanged, this, [this](int row) {
        // A click on another row is undone at once, so the selection always marks the entry. Row
        // -1 arrives while the list has no current item and is left alone.
        if (row != FPosition && row >= 0) FList->setCurrentRow(FPosition);
    });
    FList->setCurrentRow(FPosition);
    UpdateButtons();
}

void TfrmSheetPos::MoveEntry(int delta) {
    const int to = FPosition + delta;
    // Moves past either end do nothing, for example delta -1 at row 0. The disabled buttons
    // already prevent this in the UI, but MoveEntry is public.
    if (to < 0 || to >= FList->count()) return;
    QListWidgetItem* item = FList->takeItem(FPosition);
    FList->insertItem(to, item);
    // FPosition is updated before setCurrentRow, so the row-change handler treats the new row as
    // the entry and does not pull the selection back to the old one.
    FPosition = to;
    FList->setCurrentRow(FPosition);
    UpdateButtons();
}

QStringList TfrmSheetPos::Names() const {
    QStringList names;
    for (int i = 0; i < FList->count(); ++i) names << FList->item(i)->text();
    return names;
}

void TfrmSheetPos::UpdateButtons() {
    FUp->setEnabled(FPosition > 0);
    // With a single entry both buttons end disabled, since 0 > 0 and 0 < 0 are both false.
    FDown->setEnabled(FPosition < FList->count() - 1);
}

int TfrmSheetPos::AskCopyPosition(const QStringList& names, QWidget* parent) {
    TfrmSheetPos form(QStringLiteral("ﾗﾍﾞﾙｼｰﾄの複写"), QStringLiteral("ﾗﾍﾞﾙｼｰﾄの複写先を選択してください"),
                      names + QStringList{QStringLiteral("複写したﾗﾍﾞﾙｼｰﾄ")}, int(names.size()), parent);
    return form.exec() == QDialog::Accepted ? form.Position() : -1;
}

int TfrmSheetPos::AskMovePosition(const QStringList& names, int current, QWidget* parent) {
    TfrmSheetPos form(QStringLiteral("ﾗﾍﾞﾙｼｰﾄの移動"), QStringLiteral("ﾗﾍﾞﾙｼｰﾄの移動先を選択してください"),
                      names, current, parent);
    // The moved sheet's entry starts at current. The result is the index that sheet takes in the
    // reordered list.
    return form.exec() == QDialog::Accepted ? form.Position() : -1;
}

} // namespace vellum
