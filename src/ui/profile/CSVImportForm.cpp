/*
 * Lets the user assign CSV columns to profile fields before an import, browse the records, and set
 * the skip-first-line and clear-first options. FMapping holds one column per profile field,
 * starting from what MappingByTitle finds in the first row, and FColumns is the widest row's
 * column count. Fill rebuilds both lists from the mapping and the shown record: fields with their
 * mapped values, and the columns not yet mapped, each keeping its column in the item data. Add and
 * remove change one entry and refill; accept confirms clearing when checked and saves both
 * options.
 */
#include "ui/profile/CSVImportForm.h"

#include "appframe/AppFrame.h"
#include "base/Format.h"
#include "profile/CSVData.h"
#include "profile/GenericCSVAccess.h"
#include "profile/ProfileCSV.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vellum {
namespace {

// Keys under which the two check boxes are remembered through the application frame.
const QString kSkipSetting = QStringLiteral("CSVImportSkipFirst");
const QString kClearSetting = QStringLiteral("CSVImportClear");

} // namespace

TfrmCSVImport::TfrmCSVImport(TCSVData& data, QWidget* parent)
    : QDialog(parent), FData(data), FFields(new QListWidget(this)), FSources(new QListWidget(this)),
      FAdd(new QPushButton(QStringLiteral("加える→"), this)),
      FRemove(new QPushButton(QStringLiteral("←解除"), this)),
      FSkipFirst(new QCheckBox(QStringLiteral("1件目をスキップする"), this)),
      FClear(new QCheckBox(QStringLiteral("プロフィール情報をクリアしてから読み込む"), this)),
      FRecordBar(new QScrollBar(Qt::Horizontal, this)), FRecordLabel(new QLabel(this)) {
    setObjectName(QStringLiteral("frmCSVImport"));
    setWindowTitle(QStringLiteral("CSV形式の読込み"));
    // The first row's items, or none for an empty file, drive both the initial mapping and the
    // title-line check.
    const QStringList first = data.Count() > 0 ? data.Row(0).Items() : QStringList();
    FMapping = MappingByTitle(first);
    FColumns = data.MaxColumnCount();

    auto* fieldsLabel = new QLabel(QStringLiteral("プロフィール項目(&P)"), this);
    fieldsLabel->setBuddy(FFields);
    auto* sourcesLabel = new QLabel(QStringLiteral("読込み元CSV(&S)"), this);
    sourcesLabel->setBuddy(FSources);
    auto* grid = new QGridLayout;
    grid->addWidget(fieldsLabel, 0, 0);
    grid->addWidget(sourcesLabel, 0, 2);
    grid->addWidget(FFields, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(FAdd);
    middle->addWidget(FRemove);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(FSources);
    auto* recordRow = new QHBoxLayout;
    recordRow->addWidget(FRecordBar, 1);
    recordRow->addWidget(FRecordLabel);
    right->addLayout(recordRow);
    grid->addLayout(right, 1, 2);

    auto* start = new QPushButton(QStringLiteral("開始"), this);
    start->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(FSkipFirst);
    layout->addWidget(FClear);
    layout->addLayout(buttons);

    if (TAppFrame* frame = AppFrame()) {
        FSkipFirst->setChecked(frame->ReadBool(kSkipSetting, false));
        FClear->setChecked(frame->ReadBool(kClearSetting, false));
    }
    // The file tells better than the last import: a title line is never a
    // profile, and a first line of data must not be lost.
    if (data.Count() > 1) FSkipFirst->setChecked(IsTitleLine(first));
    // The default confirmation asks the application frame. With no frame the answer is no, so a
    // clear-first import cannot start unless a caller replaces it.
    OnConfirm = [](const QString& question) {
        TAppFrame* frame = AppFrame();
        return frame && frame->Confirm(question);
    };
    // One scroll-bar step per record. An empty file still gets a 0..0 range.
    FRecordBar->setRange(0, std::max(0, data.Count() - 1));
    connect(FRecordBar, &QScrollBar::valueChanged, this, [this](int value) { ShowRecord(value); });
    connect(FFields, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(FSources, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(FAdd, &QPushButton::clicked, this, [this] { MapSelected(); });
    connect(FRemove, &QPushButton::clicked, this, [this] { UnmapSelected(); });
    connect(start, &QPushButton::clicked, this, &TfrmCSVImport::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmCSVImport::reject);
    ShowRecord(0);
}

bool TfrmCSVImport::SkipFirstLine() const { return FSkipFirst->isChecked(); }

bool TfrmCSVImport::ClearFirst() const { return FClear->isChecked(); }

void TfrmCSVImport::ShowRecord(int record) {
    // Clamped to the same range as the scroll bar, so with no rows FRecord stays 0.
    FRecord = std::clamp(record, 0, std::max(0, FData.Count() - 1));
    if (FRecordBar->value() != FRecord) {
        // Blocking stops valueChanged from calling ShowRecord a second time.
        const QSignalBlocker block(FRecordBar);
        FRecordBar->setValue(FRecord);
    }
    FRecordLabel->setText(
        Format(QStringLiteral("%d/%d"), FData.Count() > 0 ? FRecord + 1 : 0, FData.Count()));
    Fill();
}

void TfrmCSVImport::Fill() {
    const QStringList fields = FData.Count() > 0 ? FData.Row(FRecord).Items() : QStringList();
    // The current rows are saved before clearing so the selection survives the refill. Signals are
    // blocked so clearing does not run UpdateButtons on half-built lists.
    const int field = FFields->currentRow();
    const int sourceRow = FSources->currentRow();
    const QSignalBlocker blockFields(FFields);
    const QSignalBlocker blockSources(FSources);
    FFields->clear();
    const QStringList& names = CSVFieldNames();
    // Marks the columns already mapped so they are left out of the source list. A mapped column
    // outside 0..FColumns-1 is not marked.
    std::vector<bool> used(size_t(std::max(FColumns, 0)), false);
    for (int k = 0; k < kCSVFieldCount; ++k) {
        const int column = FMapping[size_t(k)];
        const bool mapped = column != TGenericCSVAccess::kUnmapped;
        if (mapped && column >= 0 && column < FColumns) used[size_t(column)] = true;
        FFields->addItem(
            names[k] + QStringLiteral("：") +
            (mapped ? (column < fields.size() ? fields[column] : QString()) : QStringLiteral("***")));
    }
    FSources->clear();
    for (int c = 0; c < FColumns; ++c) {
        if (used[size_t(c)]) continue;
        const QString value = c < fields.size() ? fields[c] : QString();
        auto* item =
            new QListWidgetItem(value.isEmpty() ? Format(QStringLiteral("***項目%d***"), c + 1) : value);
        // The column index is stored in the item because the item's row shifts as columns are
        // mapped and leave the list.
        item->setData(Qt::UserRole, c);
        FSources->addItem(item);
    }
    FFields->setCurrentRow(field);
    // The source row is capped at the new count, since mapping removes one item. An empty list
    // gives -1, which leaves no selection.
    FSources->setCurrentRow(std::min(sourceRow, FSources->count() - 1));
    UpdateButtons();
}

void TfrmCSVImport::UpdateButtons() {
    const int field = FFields->currentRow();
    const bool hasField = field >= 0 && field < kCSVFieldCount;
    FAdd->setEnabled(hasField && FSources->currentItem() != nullptr);
    // Remove needs a selected field that has a column. Add needs both a selected field and a
    // selected source column.
    FRemove->setEnabled(hasField && FMapping[size_t(field)] != TGenericCSVAccess::kUnmapped);
}

void TfrmCSVImport::MapSelected() {
    const int field = FFields->currentRow();
    const QListWidgetItem* source = FSources->currentItem();
    if (field < 0 || field >= kCSVFieldCount || !source) return;
    // Mapping a field that is already mapped replaces its column, and the old column returns to
    // the source list on the refill.
    FMapping[size_t(field)] = source->data(Qt::UserRole).toInt();
    Fill();
}

void TfrmCSVImport::UnmapSelected() {
    const int field = FFields->currentRow();
    if (field < 0 || field >= kCSVFieldCount) return;
    FMapping[size_t(field)] = TGenericCSVAccess::kUnmapped;
    Fill();
}

void TfrmCSVImport::accept() {
    // With clear-first checked, the import goes ahead only if OnConfirm exists and answers yes.
    // Otherwise the dialog stays open.
    if (ClearFirst() && !(OnConfirm && OnConfirm(QStringLiteral("現在のデータをすべてクリアしてから\r\n"
                                                                "インポートを開始します。よろしいですか？"))))
        return;
    if (TAppFrame* frame = AppFrame()) {
        // Both options are saved only when the import starts, never on cancel.
        frame->WriteBool(kSkipSetting, SkipFirstLine());
        frame->WriteBool(kClearSetting, ClearFirst());
    }
    QDialog::accept();
}

} // namespace vellum
