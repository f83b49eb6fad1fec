/*
 * Builds the preview dialog and draws one sheet at a time through the preview site, which renders
 * the document for the job. ShowSheet clamps the sheet index, updates the two buttons and the
 * status text, and then calls Render. The zoom combo, a resize in automatic zoom and the
 * constructor also end in Render. Render turns the chosen zoom into a dots-per-inch value and
 * shows the site's image of FSheet in a label inside the scroll area.
 */
#include "ui/print/PrintPreviewForm.h"

#include "base/Format.h"
#include "document/LabelData.h"
#include "paper/PaperInfo.h"
#include "platform/ScreenDPI.h"
#include "print/PrintPreviewSite.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vellum {

namespace {

// Zoom percentages listed after the automatic entry. Each item's data is the percentage by which
// Render scales the screen DPI.
constexpr int kZooms[] = {25, 50, 100, 200, 400};

} // namespace

TfrmPrintPreview::TfrmPrintPreview(TLabelData& document, const TPrintSpec& job, const TRect& printable,
                                   QWidget* parent, TPrintProfiles profiles)
    : QDialog(parent), FJob(job), FPrintable(printable),
      FSite(std::make_unique<TPrintPreviewSite>(document, nullptr, FJob, std::move(profiles))) {
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    FPrevious = new QPushButton(QStringLiteral("前のページ"), this);
    FNext = new QPushButton(QStringLiteral("次のページ"), this);
    FZoom = new QComboBox(this);
    // Data 0 marks automatic fit, and both Render and resizeEvent test for it.
    FZoom->addItem(QStringLiteral("自動"), 0);
    for (int zoom : kZooms) FZoom->addItem(Format(QStringLiteral("%d%%"), zoom), zoom);
    tools->addWidget(FPrevious);
    tools->addWidget(FNext);
    tools->addWidget(FZoom);
    tools->addStretch(1);
    layout->addLayout(tools);
    FScroll = new QScrollArea(this);
    FScroll->setAlignment(Qt::AlignCenter);
    FScroll->setBackgroundRole(QPalette::Dark);
    FPage = new QLabel(FScroll);
    FScroll->setWidget(FPage);
    layout->addWidget(FScroll, 1);
    FStatus = new QLabel(this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("印刷"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FStatus, 1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FPrevious, &QPushButton::clicked, this, [this] { ShowSheet(FSheet - 1); });
    connect(FNext, &QPushButton::clicked, this, [this] { ShowSheet(FSheet + 1); });
    // activated fires only on a user choice, so setting the combo from code does not re-render.
    connect(FZoom, &QComboBox::activated, this, [this] { Render(); });
    resize(640, 800);
    // Sets the buttons and status and draws the first sheet before the dialog is first shown.
    ShowSheet(0);
}

TfrmPrintPreview::~TfrmPrintPreview() = default;

QString TfrmPrintPreview::StatusText() const { return FStatus->text(); }

void TfrmPrintPreview::ShowSheet(int sheet) {
    // Clamps to 0..PageCount-1, and the upper bound is held at 0 when PageCount is 0 or less. For
    // example, 5 pages and sheet 7 give 4.
    FSheet = std::clamp(sheet, 0, std::max(0, FJob.PageCount - 1));
    FPrevious->setEnabled(FSheet > 0);
    FNext->setEnabled(FSheet + 1 < FJob.PageCount);
    FStatus->setText(Format(QStringLiteral("%d/%dページ"), FSheet + 1, FJob.PageCount));
    Render();
}

void TfrmPrintPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Once the layout has given the page area its new size.
    if (FZoom->currentData().toInt() == 0) QTimer::singleShot(0, this, [this] { Render(); });
}

void TfrmPrintPreview::Render() {
    const TPaperInfo& paper = FSite->Paper();
    // For a fixed zoom, the DPI is the screen DPI times the percentage, so 96 at 200% gives 192.
    // max(1, …) keeps the automatic entry (0) from producing 0 before the branch below replaces
    // it.
    int dpi = ScreenDPI() * std::max(1, FZoom->currentData().toInt()) / 100;
    if (FZoom->currentData().toInt() == 0) {
        // The whole page in the visible area.
        const QSize area = FScroll->viewport()->size() - QSize(8, 8);
        // Area pixels times UnitDPI over the paper size give the DPI at which each side would fill
        // the viewport, less an 8-pixel margin. The smaller of the two keeps the whole page
        // visible. The max(1, …) guards stop a zero paper size from dividing by zero and the
        // result from reaching 0.
        dpi = std::max(1, std::min(area.width() * UnitDPI / std::max(1, paper.Width()),
                                   area.height() * UnitDPI / std::max(1, paper.Height())));
    }
    const QImage page = FSite->RenderSheet(FSheet, dpi, FPrintable);
    FPage->setPixmap(QPixmap::fromImage(page));
    // Sizing the label to the image lets the scroll area show scroll bars when the page is larger
    // than the viewport.
    FPage->resize(page.size());
}

} // namespace vellum
