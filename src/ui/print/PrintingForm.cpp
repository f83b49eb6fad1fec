/*
 * Shows a modal progress window for a print job, plus a progress reporter that moves its bar.
 * Closing the window, pressing Escape or clicking the abort button all go through AskAbort, which
 * asks for confirmation and then calls OnAbort. The window itself is never closed here.
 * TSTDPhasedProgress runs pending events after each step, which is what lets those clicks reach
 * AskAbort while the job runs.
 */
#include "ui/print/PrintingForm.h"

#include "appframe/AppFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vellum {

TfrmPrinting::TfrmPrinting(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPrinting"));
    setWindowTitle(QStringLiteral("印刷"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    row->addWidget(picture);
    row->addWidget(new QLabel(QStringLiteral("印刷中です。少しお待ちください．．．"), this), 1);
    layout->addLayout(row);
    FBar = new QProgressBar(this);
    FBar->setRange(0, TPhasedProgressBase::kRange);
    FBar->setTextVisible(false);
    layout->addWidget(FBar);
    auto* abort = new QPushButton(QStringLiteral("中止"), this);
    abort->setObjectName(QStringLiteral("btnAbort"));
    connect(abort, &QPushButton::clicked, this, &TfrmPrinting::AskAbort);
    layout->addWidget(abort, 0, Qt::AlignHCenter);
    setMinimumWidth(360);
}

void TfrmPrinting::AskAbort() {
    TAppFrame* frame = AppFrame();
    // With no application frame there is no question and the abort goes ahead at once. A No answer
    // returns without aborting.
    if (frame && !frame->Confirm(QStringLiteral("印刷を中断しますか？"))) return;
    if (OnAbort) OnAbort();
}

void TfrmPrinting::closeEvent(QCloseEvent* event) {
    // Ignoring the close keeps the window open, so only its owner closes it.
    event->ignore();
    AskAbort();
}

TSTDPhasedProgress::TSTDPhasedProgress(QProgressBar& bar) : FBar(bar) { FBar.setRange(0, kRange); }

void TSTDPhasedProgress::Report(int32_t position) {
    // The value is set only when it changes, but processEvents runs on every report so the abort
    // button still responds.
    if (FBar.value() != position) FBar.setValue(position);
    QCoreApplication::processEvents();
}

} // namespace vellum
