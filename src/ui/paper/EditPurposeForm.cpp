/*
 * Shows a dialog that edits a purpose list as a table: one row per purpose, with its ID, its
 * display name and a check column for each shape name. The constructor loads the rows from the
 * given list, GetList rebuilds a list from the table, and accept refuses to close while two rows
 * share an ID.
 */
#include "ui/paper/EditPurposeForm.h"

#include "appframe/AppFrame.h"
#include "paper/PurposeList.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vellum {
namespace {

// The shape columns start after the ID and the display name; column c stands for bit c - 2 of the
// shape mask.
constexpr int kShapeColumn = 2;
const QString kTwice = QStringLiteral("用途ID「%s」が二度使われています。別のIDにしてください");

} // namespace

TfrmEditPurpose::TfrmEditPurpose(const TPurposeList& purposes, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEditPurpose"));
    setWindowTitle(QStringLiteral("用途IDの編集"));
    auto* layout = new QVBoxLayout(this);
    FTable = new QTableWidget(0, 0, this);
    FTable->setObjectName(QStringLiteral("sgPurpose"));
    QStringList headers{QStringLiteral("用途ID"), QStringLiteral("表示名")};
    // There is one shape column per comma-separated name from ShapeDisplayNames, so the column
    // count follows that list.
    headers << ShapeDisplayNames().split(u',');
    FTable->setColumnCount(int(headers.size()));
    FTable->setHorizontalHeaderLabels(headers);
    FTable->verticalHeader()->hide();
    for (int i = 0; i < purposes.Count(); ++i) {
        const TPurposeInfo& p = *purposes.Item(i);
        AddRow(p.ID, p.DisplayName, p.ShapeMask);
    }
    FTable->resizeColumnsToContents();
    layout->addWidget(FTable, 1);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("追加(&A)"), this);
    auto* remove = new QPushButton(QStringLiteral("削除(&D)"), this);
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    row->addWidget(buttons);
    layout->addLayout(row);
    // Appends an empty row, selects its ID cell and opens that cell for typing.
    connect(add, &QPushButton::clicked, this, [this] {
        AddRow(QString(), QString(), 0);
        FTable->setCurrentCell(FTable->rowCount() - 1, 0);
        FTable->editItem(FTable->currentItem());
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Nothing is removed when no row is current.
        if (FTable->currentRow() >= 0) FTable->removeRow(FTable->currentRow());
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(640, 400);
}

void TfrmEditPurpose::AddRow(const QString& id, const QString& name, unsigned shapes) {
    const int row = FTable->rowCount();
    FTable->insertRow(row);
    FTable->setItem(row, 0, new QTableWidgetItem(id));
    FTable->setItem(row, 1, new QTableWidgetItem(name));
    for (int c = kShapeColumn; c < FTable->columnCount(); ++c) {
        auto* item = new QTableWidgetItem;
        // Shape cells can be checked and selected but have no ItemIsEditable flag, so no text can
        // be typed into them.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // A mask of 5 (binary 101) checks the first and third shape columns.
        item->setCheckState(shapes & (1u << (c - kShapeColumn)) ? Qt::Checked : Qt::Unchecked);
        FTable->setItem(row, c, item);
    }
}

void TfrmEditPurpose::GetList(TPurposeList& purposes) const {
    // The list is emptied first, so it ends up holding exactly the table's rows, in table order,
    // with IDs and names trimmed.
    purposes.Clear();
    for (int row = 0; row < FTable->rowCount(); ++row) {
        // An empty ID is a purpose too: the general one.
        const QString id = FTable->item(row, 0)->text().trimmed();
        TFaceShapes shapes = 0;
        for (int c = kShapeColumn; c < FTable->columnCount(); ++c)
            if (FTable->item(row, c)->checkState() == Qt::Checked)
                shapes |= TFaceShapes(1) << (c - kShapeColumn);
        TPurposeInfo* item = purposes.AddItem();
        item->ID = id;
        item->DisplayName = FTable->item(row, 1)->text().trimmed();
        item->ShapeMask = shapes;
    }
}

void TfrmEditPurpose::accept() {
    TPurposeList list;
    GetList(list);
    for (int i = 0; i < list.Count(); ++i) {
        // When IndexOfID gives an index other than i, another row has that ID. With IDs a, b, a,
        // row 2 is caught and the message names a. Empty IDs count too, so two empty rows also
        // clash.
        if (list.IndexOfID(list.Item(i)->ID) == i) continue;
        // The dialog stays open after the message, and also when there is no frame to show it.
        if (TAppFrame* frame = AppFrame()) frame->MessageBoxFmt(kTwice, mbOK, mbOK, mbOK, list.Item(i)->ID);
        return;
    }
    QDialog::accept();
}

} // namespace vellum
