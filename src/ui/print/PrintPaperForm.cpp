/*
 * Builds the print dialog in code, fills it from TPrintMemory, and keeps the enabled states and
 * the "sheets needed" label in step with every change. The constructor adjusts a copy of the
 * memory, loads it, picks the printer, loads that printer's stored corrections, then wires the
 * signals and runs UpdateControls once. UpdateControls recomputes the sheet count through
 * Choices().Job, the same path the print command's job takes. The preview button and accept both
 * validate and write Choices() back into the memory. accept also confirms the paper and saves the
 * corrections per printer.
 */
#include "ui/print/PrintPaperForm.h"

#include "appframe/AppFrame.h"
#include "base/Format.h"
#include "paper/PaperInfo.h"
#include "platform/RegistryStore.h"
#include "print/PrintPlan.h"
#include "print/PrinterOffsets.h"
#include "ui/paper/PaperPicker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace vellum {

namespace {

// Messages are dropped silently when there is no application frame.
void Message(const QString& text) {
    if (TAppFrame* frame = AppFrame()) frame->ShowMessage(text);
}

QDoubleSpinBox* MillimetreBox(QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(-99.9, 99.9);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// The corrections remembered per printer and paper; none without a frame.
std::optional<TPrinterOffsets> PrinterOffsets() {
    // Without a frame, or with an empty registry key, there is nowhere to store corrections, so
    // the offset boxes keep whatever Load set.
    TAppFrame* frame = AppFrame();
    if (!frame || frame->RegistryKey().isEmpty()) return std::nullopt;
    return TPrinterOffsets(frame->Registry(), frame->RegistryKey());
}

} // namespace

// Negative profile counts are clamped to 0, so the range label and the spin box maximum never go
// below zero.
TfrmPrintPaper::TfrmPrintPaper(const TPaperInfo& paper, bool backSide, int profileCount, int selectedProfiles,
                               const QStringList& printers, const QString& defaultPrinter, QWidget* parent)
    : QDialog(parent), FPaper(paper), FBackSide(backSide), FProfileCount(std::max(0, profileCount)),
      FSelectedProfiles(std::max(0, selectedProfiles)) {
    setObjectName(QStringLiteral("frmPrintPaper"));
    setWindowTitle(QStringLiteral("ラベルシートの印刷"));
    auto* top = new QHBoxLayout(this);

    auto* faces = new QGroupBox(QStringLiteral("印刷するラベル"), this);
    auto* facesLayout = new QVBoxLayout(faces);
    FAllFaces = new QRadioButton(QStringLiteral("全ラベル"), faces);
    FSomeFaces = new QRadioButton(QStringLiteral("指定ラベル"), faces);
    FPicker = new TPaperPicker(paper, faces);
    facesLayout->addWidget(FAllFaces);
    facesLayout->addWidget(FSomeFaces);
    facesLayout->addWidget(FPicker, 1);
    top->addWidget(faces);

    auto* right = new QVBoxLayout;
    top->addLayout(right);

    auto* output = new QGroupBox(QStringLiteral("印刷"), this);
    auto* grid = new QGridLayout(output);
    grid->addWidget(new QLabel(QStringLiteral("プリンタ:"), output), 0, 0);
    FPrinters = new QComboBox(output);
    // The PDF entry is always index 0, which is also the fallback whenever a printer name is not
    // found in the list.
    FPrinters->addItem(kPdfPrinterName);
    FPrinters->addItems(printers);
    grid->addWidget(FPrinters, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("印刷枚数:"), output), 1, 0);
    FCount = new QSpinBox(output);
    FCount->setRange(1, 99);
    FCount->setSuffix(QStringLiteral(" 枚"));
    grid->addWidget(FCount, 1, 1);
    FFrame = new QCheckBox(QStringLiteral("ラベル枠線を印刷"), output);
    grid->addWidget(FFrame, 2, 0, 1, 4);
    FCutLines = new QCheckBox(QStringLiteral("切り取り線を印刷"), output);
    grid->addWidget(FCutLines, 3, 0, 1, 4);
    // Button ids 1 to 3 match the TCutLineKind values that Load and Choices map to FCutKinds[k -
    // 1] and k + 1.
    auto* kinds = new QButtonGroup(this);
    const QString kindNames[3] = {QStringLiteral("点線"), QStringLiteral("トンボ(外側)"),
                                  QStringLiteral("トンボ(十字)")};
    for (int k = 0; k < 3; ++k) {
        FCutKinds[k] = new QRadioButton(kindNames[k], output);
        kinds->addButton(FCutKinds[k], k + 1);
        grid->addWidget(FCutKinds[k], 4, k + 1);
    }
    FPaperImage = new QCheckBox(QStringLiteral("用紙柄を印刷"), output);
    grid->addWidget(FPaperImage, 5, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("印刷位置の補正 横:"), output), 6, 0);
    FOffsetX = MillimetreBox(output);
    grid->addWidget(FOffsetX, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("縦:"), output), 6, 2);
    FOffsetY = MillimetreBox(output);
    grid->addWidget(FOffsetY, 6, 3);
    // The printer's shrink or stretch as measured on the calibration sheet, in per mille.
    grid->addWidget(new QLabel(QStringLiteral("倍率の補正 横:"), output), 7, 0);
    for (QSpinBox** box : {&FScaleX, &FScaleY}) {
        *box = new QSpinBox(output);
        (*box)->setRange(-kMaxPrintScale, kMaxPrintScale);
        (*box)->setSuffix(QStringLiteral(" ‰"));
        (*box)->setToolTip(
            QStringLiteral("位置調整シートで測った伸び縮みを千分率で補正します (5 で 100.5%)"));
    }
    FScaleX->setObjectName(QStringLiteral("spnScaleX"));
    FScaleY->setObjectName(QStringLiteral("spnScaleY"));
    grid->addWidget(FScaleX, 7, 1);
    grid->addWidget(new QLabel(QStringLiteral("縦:"), output), 7, 2);
    grid->addWidget(FScaleY, 7, 3);
    auto* setup = new QPushButton(QStringLiteral("プリンタの設定..."), output);
    setup->setObjectName(QStringLiteral("btnPrinterSetting"));
    grid->addWidget(setup, 8, 0, 1, 2);
    auto* calibrate = new QPushButton(QStringLiteral("位置調整シートを印刷..."), output);
    calibrate->setObjectName(QStringLiteral("btnCalibrate"));
    grid->addWidget(calibrate, 8, 2, 1, 2);
    connect(setup, &QPushButton::clicked, this, [this] {
        if (OnPrinterSetting) OnPrinterSetting();
    });
    connect(calibrate, &QPushButton::clicked, this, [this] {
        if (OnCalibrate) OnCalibrate();
    });
    right->addWidget(output);

    auto* profiles = new QGroupBox(QStringLiteral("プロフィール"), this);
    auto* pgrid = new QGridLayout(profiles);
    FFixedProfile = new QRadioButton(QStringLiteral("表示中のプロフィールで印刷"), profiles);
    FMerge = new QRadioButton(QStringLiteral("プロフィールを差し込んで印刷"), profiles);
    // All four profile radios share one parent, so without these two groups Qt would make all four
    // mutually exclusive instead of two separate pairs.
    auto* mergeKind = new QButtonGroup(this);
    mergeKind->addButton(FFixedProfile);
    mergeKind->addButton(FMerge);
    pgrid->addWidget(FFixedProfile, 0, 0, 1, 4);
    pgrid->addWidget(FMerge, 1, 0, 1, 4);
    FPerSheet = new QRadioButton(QStringLiteral("用紙ごとに次のプロフィール:"), profiles);
    FPerLabel = new QRadioButton(QStringLiteral("ラベルごとに次のプロフィール:"), profiles);
    auto* per = new QButtonGroup(this);
    per->addButton(FPerSheet);
    per->addButton(FPerLabel);
    FSheetCount = new QSpinBox(profiles);
    FSheetCount->setRange(1, 100);
    FSheetCount->setSuffix(QStringLiteral(" 枚"));
    FLabelCount = new QSpinBox(profiles);
    FLabelCount->setRange(1, 100);
    FLabelCount->setSuffix(QStringLiteral(" ラベル"));
    pgrid->addWidget(FPerSheet, 2, 1, 1, 2);
    pgrid->addWidget(FSheetCount, 2, 3);
    pgrid->addWidget(FPerLabel, 3, 1, 1, 2);
    pgrid->addWidget(FLabelCount, 3, 3);
    FCountSelected = new QCheckBox(QStringLiteral("印刷ラベルだけカウント"), profiles);
    pgrid->addWidget(FCountSelected, 4, 1, 1, 3);
    FProfileRange =
        new QLabel(Format(QStringLiteral("印刷するプロフィール(1～%d件)"), FProfileCount), profiles);
    pgrid->addWidget(FProfileRange, 5, 1, 1, 3);
    FProfileStart = new QSpinBox(profiles);
    FProfileEnd = new QSpinBox(profiles);
    // With no profiles the range is still 1 to 1, because a spin box needs a valid range.
    const int maximum = std::max(1, FProfileCount);
    FProfileStart->setRange(1, maximum);
    FProfileEnd->setRange(1, maximum);
    pgrid->addWidget(FProfileStart, 6, 1);
    pgrid->addWidget(new QLabel(QStringLiteral("～"), profiles), 6, 2, Qt::AlignCenter);
    pgrid->addWidget(FProfileEnd, 6, 3);
    FSelectedProfiles_ = new QCheckBox(QStringLiteral("選択プロフィールだけを印刷"), profiles);
    pgrid->addWidget(FSelectedProfiles_, 7, 1, 1, 3);
    right->addWidget(profiles);

    FSheets = new QLabel(this);
    right->addWidget(FSheets);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* start = buttons->addButton(QStringLiteral("印刷開始"), QDialogButtonBox::AcceptRole);
    start->setObjectName(QStringLiteral("btnStart"));
    QPushButton* preview = buttons->addButton(QStringLiteral("プレビュー"), QDialogButtonBox::ActionRole);
    preview->setObjectName(QStringLiteral("btnPreview"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    // accepted goes to the overridden accept, which can keep the dialog open after a failed check
    // or a cancelled confirmation.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmPrintPaper::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmPrintPaper::reject);
    // The choices are stored before OnPreview, because the print dialogs' job lambda reads the
    // memory and not the widgets.
    connect(preview, &QPushButton::clicked, this, [this] {
        if (!Validate()) return;
        TPrintMemory::Current() = Choices();
        if (OnPreview) OnPreview();
    });
    right->addWidget(buttons);

    // The adjustments below change only this copy; the shared memory is rewritten only on preview
    // or OK.
    TPrintMemory memory = TPrintMemory::Current();
    // A merge job's sheet count is not what a fixed one would want.
    if (memory.LastMerged) memory.Count = 1;
    // Only a merge's own range is worth keeping: before one, merging prints
    // every profile, or the ones marked for it.
    if (!memory.LastMerged) {
        // For example, with 5 profiles of which 2 are selected, the range becomes 1 to 5 and
        // "selected only" is checked; with 0 profiles it becomes 1 to 1.
        memory.FirstProfile = 1;
        memory.LastProfile = std::max(1, FProfileCount);
        memory.SelectedProfilesOnly = FSelectedProfiles > 0;
    }
    Load(memory);
    // The remembered printer wins over the default; if neither is listed, findText gives -1 and
    // the PDF entry at 0 is chosen.
    const int printer = FPrinters->findText(memory.Printer.isEmpty() ? defaultPrinter : memory.Printer);
    FPrinters->setCurrentIndex(std::max(0, printer));
    // This runs after Load, so a stored correction for this printer and paper replaces the
    // remembered offset and scale.
    LoadPrinterOffset();
    connect(FPrinters, &QComboBox::currentTextChanged, this, [this] { LoadPrinterOffset(); });

    const auto update = [this] { UpdateControls(); };
    // Any toggle recomputes the enabled states and the sheet count.
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{FAllFaces, FSomeFaces, FFrame, FCutLines, FCutKinds[0],
                                                 FCutKinds[1], FCutKinds[2], FPaperImage, FFixedProfile,
                                                 FMerge, FPerSheet, FPerLabel, FCountSelected,
                                                 FSelectedProfiles_})
        connect(b, &QAbstractButton::toggled, this, update);
    for (QSpinBox* s : {FCount, FSheetCount, FLabelCount}) connect(s, &QSpinBox::valueChanged, this, update);
    // Switching to chosen cards with none picked selects the first card, so the choice never
    // starts empty; this handler runs alongside the general update.
    connect(FSomeFaces, &QRadioButton::toggled, this, [this](bool on) {
        if (on && FPicker->SelectedCount() == 0) FPicker->SetSelected(0, true);
        UpdateControls();
    });
    // Start and end push each other so that start <= end.
    connect(FProfileStart, &QSpinBox::valueChanged, this, [this](int v) {
        // setValue fires the other box's handler, which finds no conflict, so the pushing stops
        // after one step.
        if (FProfileEnd->value() < v) FProfileEnd->setValue(v);
        UpdateControls();
    });
    connect(FProfileEnd, &QSpinBox::valueChanged, this, [this](int v) {
        if (FProfileStart->value() > v) FProfileStart->setValue(v);
        UpdateControls();
    });
    FPicker->OnChanged = update;
    UpdateControls();
}

void TfrmPrintPaper::Load(const TPrintMemory& m) {
    FCount->setValue(m.Count);
    FFrame->setChecked(m.Frame);
    FCutLines->setChecked(m.CutLines);
    // A kind outside 1 to 3 checks the nearest end button instead of indexing past the array.
    const int kind = std::clamp(int(m.CutKind), 1, 3);
    FCutKinds[kind - 1]->setChecked(true);
    FPaperImage->setChecked(m.PaperImage);
    // Stored in 0.1 mm and shown in mm, so 15 shows as 1.5.
    FOffsetX->setValue(m.Offset.X / 10.0);
    FOffsetY->setValue(m.Offset.Y / 10.0);
    FScaleX->setValue(m.Scale.X);
    FScaleY->setValue(m.Scale.Y);
    (m.AllFaces ? FAllFaces : FSomeFaces)->setChecked(true);
    // The picker works by position j, while the memory works by card index i, which on the back
    // sheet comes from BackSideCard. Indices past the stored selection show as unselected.
    for (int j = 0; j < FPaper.FaceCount(); ++j) {
        const int i = FBackSide ? BackSideCard(FPaper, j) : j;
        FPicker->SetSelected(j, size_t(i) < m.Selection.size() && m.Selection[size_t(i)] != 0);
    }
    (m.FixedProfile ? FFixedProfile : FMerge)->setChecked(true);
    (m.PerSheet ? FPerSheet : FPerLabel)->setChecked(true);
    FSheetCount->setValue(m.SheetsPerProfile);
    FLabelCount->setValue(m.LabelsPerProfile);
    FCountSelected->setChecked(m.CountSelectedOnly);
    FProfileStart->setValue(m.FirstProfile);
    FProfileEnd->setValue(m.LastProfile);
    FSelectedProfiles_->setChecked(m.SelectedProfilesOnly);
}

TPrintMemory TfrmPrintPaper::Choices() const {
    TPrintMemory m = TPrintMemory::Current();
    m.Count = FCount->value();
    m.Frame = FFrame->isChecked();
    m.CutLines = FCutLines->isChecked();
    for (int k = 0; k < 3; ++k)
        if (FCutKinds[k]->isChecked()) m.CutKind = TCutLineKind(k + 1);
    m.PaperImage = FPaperImage->isChecked();
    m.Offset = Offset();
    m.Scale = {FScaleX->value(), FScaleY->value()};
    m.AllFaces = FAllFaces->isChecked();
    // The selection is rebuilt at the paper's card count with every entry 0, then set to 1 for
    // picked cards; a negative mirrored index is skipped.
    m.Selection.assign(size_t(std::max(0, FPaper.FaceCount())), 0);
    for (int j = 0; j < FPaper.FaceCount(); ++j) {
        const int i = FBackSide ? BackSideCard(FPaper, j) : j;
        if (FPicker->IsSelected(j) && i >= 0 && size_t(i) < m.Selection.size()) m.Selection[size_t(i)] = 1;
    }
    m.FixedProfile = FFixedProfile->isChecked();
    m.PerSheet = FPerSheet->isChecked();
    m.SheetsPerProfile = FSheetCount->value();
    m.LabelsPerProfile = FLabelCount->value();
    // A checked but disabled box counts as off, so the setting only applies while per-label
    // merging with chosen cards is active.
    m.CountSelectedOnly = FCountSelected->isChecked() && FCountSelected->isEnabled();
    m.FirstProfile = FProfileStart->value();
    m.LastProfile = FProfileEnd->value();
    m.SelectedProfilesOnly = FSelectedProfiles_->isChecked();
    m.Printer = FPrinters->currentText();
    // The next dialog uses this flag to decide whether to keep the sheet count or the profile
    // range.
    m.LastMerged = !m.FixedProfile;
    return m;
}

QString TfrmPrintPaper::Printer() const { return FPrinters->currentText(); }

TPoint TfrmPrintPaper::Offset() const {
    // Converted back to 0.1 mm with rounding, so 1.3 mm becomes 13.
    return {int32_t(Round(FOffsetX->value() * 10)), int32_t(Round(FOffsetY->value() * 10))};
}

void TfrmPrintPaper::SetPrinters(const QStringList& printers, const QString& current) {
    // An empty current keeps the dialog's present choice; a name no longer listed falls back to
    // the PDF entry.
    const QString chosen = current.isEmpty() ? Printer() : current;
    // The blocker stops currentTextChanged firing during clear and refill, so the offsets are
    // loaded once, for the final choice.
    const QSignalBlocker block(FPrinters);
    FPrinters->clear();
    FPrinters->addItem(kPdfPrinterName);
    FPrinters->addItems(printers);
    FPrinters->setCurrentIndex(std::max(0, FPrinters->findText(chosen)));
    LoadPrinterOffset();
}

void TfrmPrintPaper::LoadPrinterOffset() {
    const std::optional<TPrinterOffsets> offsets = PrinterOffsets();
    if (!offsets) return;
    // The position correction is keyed by printer and paper name, while the scale below is keyed
    // by printer only; accept writes them the same way.
    const TPoint offset = offsets->Read(Printer(), FPaper.PaperName());
    FOffsetX->setValue(offset.X / 10.0);
    FOffsetY->setValue(offset.Y / 10.0);
    const TPoint scale = offsets->ReadScale(Printer());
    FScaleX->setValue(scale.X);
    FScaleY->setValue(scale.Y);
}

QString TfrmPrintPaper::SheetCountText() const { return FSheets->text(); }

void TfrmPrintPaper::UpdateControls() {
    FPicker->setEnabled(FSomeFaces->isChecked());
    for (QRadioButton* k : FCutKinds) k->setEnabled(FCutLines->isChecked());
    const bool merge = FMerge->isChecked();
    FCount->setEnabled(!merge);
    for (QWidget* w : std::initializer_list<QWidget*>{FPerSheet, FPerLabel, FSelectedProfiles_})
        w->setEnabled(merge);
    FSheetCount->setEnabled(merge && FPerSheet->isChecked());
    FLabelCount->setEnabled(merge && FPerLabel->isChecked());
    // "Count selected only" is enabled only when merging per label with chosen cards, the only
    // case Job honours.
    FCountSelected->setEnabled(merge && FPerLabel->isChecked() && FSomeFaces->isChecked());
    const bool selectedOnly = FSelectedProfiles_->isChecked();
    // Selected-only forces the range to 1 through the selected count. The blocked signals keep the
    // start and end handlers from re-entering UpdateControls.
    if (selectedOnly) {
        const QSignalBlocker a(FProfileStart), b(FProfileEnd);
        FProfileStart->setValue(1);
        FProfileEnd->setValue(std::max(1, FSelectedProfiles));
    }
    FProfileStart->setEnabled(merge && !selectedOnly);
    FProfileEnd->setEnabled(merge && !selectedOnly);
    // The label uses the same Job computation the print command gets, so the shown count matches
    // the job.
    const TPrintSpec job = Choices().Job(FPaper.FaceCount(), FSelectedProfiles);
    FSheets->setText(Format(QStringLiteral("必要な用紙数：%d枚"), job.PageCount));
}

bool TfrmPrintPaper::Validate() {
    if (FSomeFaces->isChecked() && FPicker->SelectedCount() == 0) {
        Message(QStringLiteral("印刷するラベルを指定してください"));
        return false;
    }
    // The range check is skipped under selected-only, because UpdateControls forces that range
    // itself.
    if (FMerge->isChecked() && !FSelectedProfiles_->isChecked() &&
        FProfileEnd->value() < FProfileStart->value()) {
        Message(QStringLiteral("印刷するプロフィールを正しく指定してください"));
        return false;
    }
    return true;
}

void TfrmPrintPaper::accept() {
    if (!Validate()) return;
    // The PDF printer takes no paper: its file is asked for next.
    if (Printer() != kPdfPrinterName) {
        TAppFrame* frame = AppFrame();
        // If PaperSizeName is unset or returns empty, the confirmation does not name a size.
        // Without a frame, no question is asked and the answer counts as OK.
        const QString size = PaperSizeName ? PaperSizeName(Printer()) : QString();
        const int answer =
            !frame ? mrOk
            : size.isEmpty()
                ? frame->MessageBox(QStringLiteral(
                                        "印刷を開始します\r\n\r\n用紙をセットして「OK」を押してください"),
                                    mbOK | mbCancel, mbOK, mbCancel)
                : frame->MessageBoxFmt(
                      QStringLiteral(
                          "印刷を開始します\r\n\r\n「%s」サイズの用紙をセットして「OK」を押してください"),
                      mbOK | mbCancel, mbOK, mbCancel, size);
        if (answer != mrOk) return;
    }
    // The offset is stored for this printer and paper, and the scale for the printer alone,
    // matching what LoadPrinterOffset reads back.
    if (std::optional<TPrinterOffsets> offsets = PrinterOffsets()) {
        offsets->Write(Printer(), FPaper.PaperName(), Offset());
        offsets->WriteScale(Printer(), {FScaleX->value(), FScaleY->value()});
    }
    // The memory is written before QDialog::accept ends exec, so the job read after exec reflects
    // these choices.
    TPrintMemory::Current() = Choices();
    QDialog::accept();
}

} // namespace vellum
