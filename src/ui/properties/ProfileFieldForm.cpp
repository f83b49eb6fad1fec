/*
 * The merge-field dialog for profile texts, and its designer. In single mode the user picks a
 * group and a field, and ApplyTo writes the field number, the added text and the profile's value
 * into the text. Batch mode is offered only for a new text whose site gave a usable field layout.
 * There the user picks a layout group, the fields and the options, and the designer loads the
 * matching layout card and creates the fields on the site. Remember stores the choices in the app
 * frame's settings, where the next dialog reads them back.
 */
#include "ui/properties/ProfileFieldForm.h"

#include "appframe/AppFrame.h"
#include "commands/FieldLayout.h"
#include "document/LabelData.h"
#include "editing/ActionList.h"
#include "editing/DrawSite.h"
#include "objects/LOTextMeishi.h"
#include "paper/PaperInfo.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vellum {

namespace {

// The name group's list leaves out its first entry, the merge mark.
int FirstItem(int group) { return group == pfgName ? 1 : 0; }

// Remembered choices, under the program's settings key.
const QString kModeSetting = QStringLiteral("ProfileFieldBatch");
const QString kGroupSetting = QStringLiteral("ProfileFieldGroup");
const QString kItemSetting = QStringLiteral("ProfileFieldItem");
const QString kBatchGroupSetting = QStringLiteral("ProfileFieldBatchGroup");
const QString kBatchOptionsSetting = QStringLiteral("ProfileFieldBatchOptions");
// Per batch group: the field indexes whose check mark was taken off.
QString UncheckedSetting(int group) { return QStringLiteral("ProfileFieldBatchUnchecked%1").arg(group); }

// These are bit flags for kBatchOptionsSetting. The default, 1|4|8 = 13, turns on font size,
// conversion and font name, and leaves vertical off.
enum : int { boFontSize = 1, boVertical = 2, boConvert = 4, boFontName = 8 };
constexpr int kDefaultBatchOptions = boFontSize | boConvert | boFontName;

} // namespace

TfrmProfileField::TfrmProfileField(const TLOTextMeishiV3& text, const TProfileInfo2* profile, QWidget* parent,
                                   const TFieldLayout* batch)
    : QDialog(parent), FProfile(profile) {
    setObjectName(QStringLiteral("frmProfileField"));
    setWindowTitle(QStringLiteral("差込項目の設定"));
    TAppFrame* frame = AppFrame();
    // A text with no parent is being created. Only such a text is offered the last choices and
    // batch mode.
    FNewText = text.Parent() == nullptr;
    // Batch mode needs a usable layout. Otherwise FLayout stays null, and the batch button is
    // disabled below.
    if (batch && FNewText && batch->Usable()) FLayout = batch;
    // When the "Special" setting is true, the sample and its label are hidden.
    FNoSample = frame && frame->ReadBool(QStringLiteral("Special"), false);

    auto* layout = new QVBoxLayout(this);
    auto* modes = new QHBoxLayout;
    FSingle = new QRadioButton(QStringLiteral("項目指定"), this);
    FBatch = new QRadioButton(QStringLiteral("一括指定"), this);
    modes->addWidget(FSingle);
    modes->addWidget(FBatch);
    modes->addStretch();
    layout->addLayout(modes);
    FPages = new QStackedWidget(this);
    // Page 0 is the single page and page 1 the batch page; the mode buttons switch between these
    // indexes. Both are built before FFields' double-click is connected, because SinglePage
    // creates FFields.
    FPages->addWidget(SinglePage(text));
    FPages->addWidget(BatchPage());
    layout->addWidget(FPages);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FFields, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    FBatch->setEnabled(FLayout != nullptr);
    // The stored batch mode is restored only when batch can be used this time.
    const bool batchMode = FLayout && frame && frame->ReadBool(kModeSetting, false);
    (batchMode ? FBatch : FSingle)->setChecked(true);
    FPages->setCurrentIndex(batchMode ? 1 : 0);
    connect(FBatch, &QRadioButton::toggled, this, [this](bool on) { FPages->setCurrentIndex(on ? 1 : 0); });
}

QWidget* TfrmProfileField::SinglePage(const TLOTextMeishiV3& text) {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    FGroup = new QComboBox(page);
    FGroup->addItems({QStringLiteral("基本情報"), QStringLiteral("個人情報(日本語)"),
                      QStringLiteral("個人情報(英語)"), QStringLiteral("会社情報(日本語)"),
                      QStringLiteral("会社情報(英語)"), QStringLiteral("自由項目")});
    form->addRow(QStringLiteral("分類(&G)"), FGroup);
    FFields = new QListWidget(page);
    form->addRow(QStringLiteral("項目(&I)"), FFields);
    FAdded = new QLineEdit(text.AddedText(), page);
    form->addRow(QStringLiteral("付加文字列(&A)"), FAdded);
    FSample = new QLabel(page);
    form->addRow(QStringLiteral("見本"), FSample);
    FSample->setVisible(!FNoSample);
    form->labelForField(FSample)->setVisible(!FNoSample);

    // The group and field holding the text's field; the name when it has
    // none; for a new text the ones chosen last.
    const int index = text.FieldNo() > 1 && text.FieldNo() <= kProfileFieldCount ? text.FieldNo() - 1 : 1;
    // FieldNo is 1-based. The loop finds the group whose index range holds the field, and its row
    // in that group, counting one less in the name group because that group's list leaves out its
    // first entry.
    int group = 0, item = 0;
    for (int g = 0; g < kProfileFieldGroupCount; ++g)
        if (index >= FieldIndex(g, 0) && index < FieldIndex(g, 0) + FieldGroupSize(g)) {
            group = g;
            item = index - FieldIndex(g, 0) - FirstItem(g);
        }
    // A new text starts from the stored group and row. The group is clamped here; the row is
    // clamped below, once the list is filled.
    if (TAppFrame* frame = AppFrame(); frame && FNewText) {
        group = std::clamp(frame->ReadInteger(kGroupSetting, group), 0, kProfileFieldGroupCount - 1);
        item = frame->ReadInteger(kItemSetting, item);
    }
    FGroup->setCurrentIndex(group);
    FillFields();
    // The row is clamped to 0 through count-1, so a stored row 7 in a list of 5 selects row 4. An
    // empty list gives 0, which selects nothing.
    FFields->setCurrentRow(std::clamp(item, 0, std::max(0, FFields->count() - 1)));
    // A group change refills the list and selects row 0. Since the refill left no row selected,
    // that selection emits currentRowChanged and so updates the sample.
    connect(FGroup, &QComboBox::currentIndexChanged, this, [this] {
        FillFields();
        FFields->setCurrentRow(0);
    });
    connect(FFields, &QListWidget::currentRowChanged, this, [this] { ShowSample(); });
    connect(FAdded, &QLineEdit::textChanged, this, [this] { ShowSample(); });
    ShowSample();
    return page;
}

QWidget* TfrmProfileField::BatchPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    FBatchGroup = new QComboBox(page);
    FBatchGroup->addItems({QStringLiteral("個人/日本語"), QStringLiteral("個人/英語"),
                           QStringLiteral("会社/日本語"), QStringLiteral("会社/英語")});
    form->addRow(QStringLiteral("分類(&G)"), FBatchGroup);
    FBatchFields = new QListWidget(page);
    form->addRow(QStringLiteral("項目(&I)"), FBatchFields);
    FAutoFontSize = new QCheckBox(QStringLiteral("自動フォントサイズ(&Z)"), page);
    FVertical = new QCheckBox(QStringLiteral("縦書きで配置(&V)"), page);
    FConvert = new QCheckBox(QStringLiteral("半角・全角を自動変換(&H)"), page);
    FAutoFontName = new QCheckBox(QStringLiteral("自動フォント名(&F)"), page);
    for (QCheckBox* box : {FAutoFontSize, FVertical, FConvert, FAutoFontName}) form->addRow(box);

    TAppFrame* frame = AppFrame();
    const int options =
        frame ? frame->ReadInteger(kBatchOptionsSetting, kDefaultBatchOptions) : kDefaultBatchOptions;
    FAutoFontSize->setChecked(options & boFontSize);
    FVertical->setChecked(options & boVertical);
    FConvert->setChecked(options & boConvert);
    FAutoFontName->setChecked(options & boFontName);
    const int group = frame ? frame->ReadInteger(kBatchGroupSetting, 0) : 0;
    FBatchGroup->setCurrentIndex(std::clamp(group, 0, TFieldLayout::GroupCount - 1));
    FillBatchFields();
    connect(FBatchGroup, &QComboBox::currentIndexChanged, this, [this] { FillBatchFields(); });
    return page;
}

void TfrmProfileField::FillFields() {
    // Signals are blocked so that clearing and refilling do not run ShowSample on a half-built
    // list.
    const QSignalBlocker quiet(FFields);
    FFields->clear();
    const int group = FGroup->currentIndex();
    // The name group drops its first label, so row r there stands for item r + 1. FieldIndexChosen
    // adds the 1 back.
    FFields->addItems(FieldGroupLabels(group).mid(FirstItem(group)));
}

void TfrmProfileField::FillBatchFields() {
    FBatchFields->clear();
    // Without a layout, the batch list stays empty.
    if (!FLayout) return;
    const int group = FBatchGroup->currentIndex();
    QStringList unchecked;
    if (TAppFrame* frame = AppFrame())
        unchecked = frame->ReadString(UncheckedSetting(group), QString()).split(u',', Qt::SkipEmptyParts);
    for (const int index : FLayout->Fields(group)) {
        auto* item = new QListWidgetItem(ProfileFieldNames().at(index), FBatchFields);
        // The field index is kept in UserRole, so BatchFields and Remember read it from the item
        // rather than from its row.
        item->setData(Qt::UserRole, index);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(unchecked.contains(QString::number(index)) ? Qt::Unchecked : Qt::Checked);
    }
}

int TfrmProfileField::FieldIndexChosen() const {
    const int group = FGroup->currentIndex(), row = FFields->currentRow();
    // Returns -1 when nothing is selected. ValueOf then gives an empty string and ApplyTo changes
    // nothing.
    if (group < 0 || row < 0) return -1;
    return FieldIndex(group, row + FirstItem(group));
}

QString TfrmProfileField::ValueOf(int index) const {
    // Empty without a profile or without a chosen field.
    return FProfile && index >= 0 ? FProfile->GetValue(index) : QString();
}

void TfrmProfileField::ShowSample() {
    FSample->setText(FNoSample ? QString() : FAdded->text() + ValueOf(FieldIndexChosen()));
}

void TfrmProfileField::ApplyTo(TLOTextMeishiV3& text) const {
    const int index = FieldIndexChosen();
    if (index < 0) return;
    // Stored 1-based, the way SinglePage reads FieldNo.
    text.SetFieldNo(index + 1);
    text.SetAddedText(FAdded->text());
    text.SetBaseText(ValueOf(index));
}

// FLayout is tested too, so batch is never reported without a layout.
bool TfrmProfileField::BatchChosen() const { return FLayout && FBatch->isChecked(); }

int TfrmProfileField::BatchGroup() const { return FBatchGroup->currentIndex(); }

QList<int> TfrmProfileField::BatchFields() const {
    QList<int> fields;
    for (int row = 0; row < FBatchFields->count(); ++row) {
        const QListWidgetItem* item = FBatchFields->item(row);
        if (item->checkState() == Qt::Checked) fields << item->data(Qt::UserRole).toInt();
    }
    return fields;
}

TFieldBatchOptions TfrmProfileField::BatchOptions() const {
    return {FAutoFontSize->isChecked(), FVertical->isChecked(), FConvert->isChecked(),
            FAutoFontName->isChecked()};
}

void TfrmProfileField::Remember() const {
    TAppFrame* frame = AppFrame();
    if (!frame) return;
    if (FLayout) {
        // Batch settings are written only when batch was offered. The unchecked indexes are stored
        // per group, as the complement of BatchFields.
        frame->WriteBool(kModeSetting, FBatch->isChecked());
        frame->WriteInteger(kBatchGroupSetting, BatchGroup());
        const TFieldBatchOptions o = BatchOptions();
        frame->WriteInteger(kBatchOptionsSetting,
                            (o.AutoFontSize ? boFontSize : 0) | (o.Vertical ? boVertical : 0) |
                                (o.Convert ? boConvert : 0) | (o.AutoFontName ? boFontName : 0));
        QStringList unchecked;
        for (int row = 0; row < FBatchFields->count(); ++row)
            if (FBatchFields->item(row)->checkState() != Qt::Checked)
                unchecked << FBatchFields->item(row)->data(Qt::UserRole).toString();
        frame->WriteString(UncheckedSetting(BatchGroup()), unchecked.join(u','));
    }
    // The single-mode group and row are kept only for a new text set in single mode, which is the
    // case where SinglePage reads them back.
    if (FNewText && !BatchChosen()) {
        frame->WriteInteger(kGroupSetting, FGroup->currentIndex());
        frame->WriteInteger(kItemSetting, FFields->currentRow());
    }
}

bool TDOProfileFieldEditor::EditObject(TDrawObject* object, bool& cancelled) {
    auto* text = dynamic_cast<TLOTextMeishiV3*>(object);
    // Only texts with a field number above 0 are handled; all others get false.
    if (!text || text->FieldNo() <= 0) return false;
    // A text being created is owned by its site but not yet on it.
    TDrawSite* site = text->Parent() ? nullptr : dynamic_cast<TDrawSite*>(text->Owner());
    // The layout is loaded only for a text being created on a site. A non-empty FLayoutFile takes
    // the place of the file the app frame locates.
    TFieldLayout layout;
    if (site) {
        QString file = FLayoutFile;
        if (file.isEmpty())
            if (TAppFrame* frame = AppFrame()) file = frame->LocateFile(TFieldLayout::FileName());
        layout.Load(file);
    }
    // Without FSource there is no profile, so the sample and the base text come out empty.
    const TProfileInfo2* profile = FSource ? FSource() : nullptr;
    TfrmProfileField dialog(*text, profile, QApplication::activeWindow(), site ? &layout : nullptr);
    // On cancel, true is returned and cancelled keeps the caller's value.
    if (dialog.exec() != QDialog::Accepted) return true;
    // Remember runs before anything is applied, so the choices are kept even when the batch layout
    // fails to load.
    dialog.Remember();
    if (!dialog.BatchChosen()) {
        dialog.ApplyTo(*text);
        cancelled = false;
        return true;
    }
    // The batch stays on the card; the text the dialog was opened for does
    // not, so the edit ends as cancelled.
    const TPoint size = site->LogicalSize();
    // site is not null here: BatchChosen needs FLayout, which the dialog gets only when a layout
    // was passed for a site. The document chosen depends on the group, the vertical option, and
    // whether the card is portrait (width less than height).
    const QString file =
        layout.DocumentFor(dialog.BatchGroup(), dialog.BatchOptions().Vertical, size.X < size.Y);
    TFieldLayoutCard card;
    // An empty name means the folder has no layout for this combination, and a failed load means
    // the file cannot be read. Both are reported, and the edit ends as cancelled.
    if (file.isEmpty() || !LoadFieldLayoutCard(file, card)) {
        if (TAppFrame* frame = AppFrame())
            frame->ShowMessage(
                file.isEmpty()
                    ? QStringLiteral(
                          "フォルダ「%1」にこの配置のレイアウトがないため、項目を一括追加できませんでした")
                          .arg(layout.Folder())
                    : QStringLiteral("レイアウト「%1」が読めないため、項目を一括追加できませんでした")
                          .arg(file));
        return true;
    }
    // The margin is the current label's face margin when the document and paper are known and the
    // label number is within the paper's faces. Otherwise it is 0.
    int32_t margin = 0;
    if (TLabelData* d = FDocument ? FDocument() : nullptr)
        if (const TPaperInfo* paper = d->Paper(); paper && d->CurrentLabelNo() < paper->FaceCount())
            margin = paper->FaceMargin(d->CurrentLabelNo());
    CreateBatchFields(*site, *text, profile, dialog.BatchFields(), dialog.BatchOptions(), card, margin,
                      ActionList());
    return true;
}

} // namespace vellum
