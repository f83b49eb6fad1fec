/*
 * Tests the printer setup dialog TfrmPrinterSetting against a fake printer system, plus the
 * per-printer offsets of the print-paper dialog. SetUp installs two fake printers with their paper
 * lists, makes lp-b the system default and clears both CurrentPrinter() and TPrintMemory, which
 * TearDown clears again. The setup form lists System's printers, applies the requested paper to
 * whichever printer is chosen and copies its configuration into CurrentPrinter() on accept; a
 * later form opens on that current printer. Tests change System between calls to check how the
 * form reacts when printers come and go.
 */
#include "ui/print/PrinterSettingForm.h"

#include "../appframe/FrameFixture.h"
#include "../support/FakePrinterSystem.h"
#include "../support/TestCatalogue.h"
#include "ui/print/PrintPaperForm.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>

namespace vellum::test {
namespace {

class PrinterSettingFormTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        CurrentPrinter() = {};
        TPrintMemory::Current() = TPrintMemory();
        // Only lp-a offers kCard, so switching to lp-b forces the form to make a paper of its own
        // in the first test.
        System.Printers[QStringLiteral("lp-b")] = {kA4, kLetter};
        System.Printers[QStringLiteral("lp-a")] = {kLetter, kA4, kCard};
        System.Default = QStringLiteral("lp-b");
    }
    void TearDown() override {
        CurrentPrinter() = {};
        TPrintMemory::Current() = TPrintMemory();
        FrameTest::TearDown();
    }

    TFakePrinterSystem System;
};

TEST_F(PrinterSettingFormTest, ThePaperIsAppliedToTheChosenPrinterAndOKMakesItCurrent) {
    // Sizes are in tenths of a millimetre: 910 by 550 becomes the "91 x 55mm" paper created for
    // lp-b.
    TPrintSettingData card;
    card.Width = 910;
    card.Height = 550;
    card.Landscape = true;
    const TPaperPrintSetting rules;
    // The last argument names the printer to show first, overriding the system default.
    TfrmPrinterSetting form(System, &rules, card, QStringLiteral("lp-a"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("プリンタの設定"));
    auto* printers = form.findChild<QComboBox*>(QStringLiteral("cmbPrinter"));
    auto* papers = form.findChild<QComboBox*>(QStringLiteral("cmbPaper"));
    EXPECT_EQ(printers->count(), 2);
    EXPECT_EQ(printers->currentText(), QStringLiteral("lp-a"));
    // The port label shows the printer's IPP address.
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblPort"))->text(),
              QStringLiteral("ipp://localhost/printers/lp-a"));
    // On lp-a the requested size matches kCard, so that form is chosen instead of a new one.
    EXPECT_EQ(papers->currentText(), kCard.Name);
    EXPECT_TRUE(form.Configuration()->DeviceMode().Landscape());
    // No vendor interface: the page that says so.
    EXPECT_EQ(form.VendorPage(), TfrmPrinterSetting::vpOther);

    // A printer without the card form gets one of its own.
    printers->setCurrentText(QStringLiteral("lp-b"));
    // Switching printers reapplies the requested size; lp-b lacks it, so a paper named after the
    // size in millimetres is added.
    EXPECT_EQ(papers->currentText(), QStringLiteral("91 x 55mm"));
    papers->setCurrentText(kA4.Name);
    // Choosing a paper changes the device mode at once, before accept().
    EXPECT_EQ(form.Configuration()->DeviceMode().PaperSize, kA4.ID);
    form.accept();
    // accept() copies the chosen printer and its device mode, including the landscape flag taken
    // from the requested paper, into CurrentPrinter().
    EXPECT_EQ(CurrentPrinter().Name, QStringLiteral("lp-b"));
    EXPECT_EQ(CurrentPrinter().DeviceMode.PaperSize, kA4.ID);
    EXPECT_TRUE(CurrentPrinter().DeviceMode.Landscape());

    // Opened again, the current printer with its settings is shown.
    TfrmPrinterSetting again(System, nullptr, std::nullopt);
    EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("cmbPrinter"))->currentText(),
              QStringLiteral("lp-b"));
    EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("cmbPaper"))->currentText(), kA4.Name);
}

TEST_F(PrinterSettingFormTest, WithoutACurrentPrinterTheSystemsDefaultIsShown) {
    TfrmPrinterSetting form(System, nullptr, std::nullopt);
    // CurrentPrinter() was cleared in SetUp, so the system default lp-b is used.
    EXPECT_EQ(form.Configuration()->DeviceName(), QStringLiteral("lp-b"));
}

TEST_F(PrinterSettingFormTest, APrinterThatDisappearsFallsBackToTheCurrentOne) {
    TfrmPrinterSetting form(System, nullptr, std::nullopt, QStringLiteral("lp-a"));
    CurrentPrinter().Name = QStringLiteral("lp-b");
    System.Printers.erase(QStringLiteral("lp-a"));
    // The printer shown is no longer listed, so reloading falls back to the current printer lp-b.
    form.ReloadPrinters();
    EXPECT_EQ(form.Configuration()->DeviceName(), QStringLiteral("lp-b"));
    System.Printers.clear();
    // With no printers at all Configuration() returns nullptr, so code using it must check.
    form.ReloadPrinters();
    EXPECT_EQ(form.Configuration(), nullptr);
}

TEST_F(PrinterSettingFormTest, ComingBackToTheProgramShowsPrintersAddedMeanwhile) {
    TfrmPrinterSetting form(System, nullptr, std::nullopt, QStringLiteral("lp-a"));
    System.Printers[QStringLiteral("lp-c")] = {kA4};
    auto* printers = form.findChild<QComboBox*>(QStringLiteral("cmbPrinter"));
    ASSERT_NE(printers, nullptr);
    EXPECT_EQ(printers->count(), 2);
    // Emitting the active-state signal makes the form reload the list; the new printer appears
    // while the selection stays on lp-a.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(printers->count(), 3);
    EXPECT_EQ(form.Configuration()->DeviceName(), QStringLiteral("lp-a"));
}

TEST_F(PrinterSettingFormTest, ThePrintDialogRemembersTheOffsetPerPrinterAndPaper) {
    const auto paper = CardSheet(QStringLiteral("名刺10面"), 2, 5);
    const QStringList printers{QStringLiteral("lp-a"), QStringLiteral("lp-b")};
    {
        TfrmPrintPaper form(*paper, false, 0, 0, printers, QStringLiteral("lp-a"));
        // Replaced so the confirmation names a fixed paper size whatever the fake printer reports.
        form.PaperSizeName = [](const QString&) { return QStringLiteral("A4"); };
        auto boxes = form.findChildren<QDoubleSpinBox*>();
        // The two spin boxes are the horizontal and vertical offset in millimetres; 1.5 and -0.7
        // are kept as 15 and -7 tenths.
        ASSERT_EQ(boxes.size(), 2);
        boxes[0]->setValue(1.5);
        boxes[1]->setValue(-0.7);
        form.accept();
        // Unlike the PDF printer, a real printer shows a confirmation naming the paper to load.
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0].Text,
                  QStringLiteral(
                      "印刷を開始します\r\n\r\n「A4」サイズの用紙をセットして「OK」を押してください"));
    }
    // The dialog starts on the printer last printed on, with its offset.
    TfrmPrintPaper form(*paper, false, 0, 0, printers, QStringLiteral("lp-b"));
    // The form opens on lp-a, the printer last printed on, even though lp-b was passed.
    EXPECT_EQ(form.Printer(), QStringLiteral("lp-a"));
    EXPECT_EQ(form.Offset(), (TPoint{15, -7}));
    form.findChild<QComboBox*>()->setCurrentText(QStringLiteral("lp-b"));
    // The offset is kept per printer: lp-b has none, and switching back restores lp-a's.
    EXPECT_EQ(form.Offset(), (TPoint{}));
    form.findChild<QComboBox*>()->setCurrentText(QStringLiteral("lp-a"));
    EXPECT_EQ(form.Offset(), (TPoint{15, -7}));
    const auto other = CardSheet(QStringLiteral("名刺1面"), 1, 1);
    TfrmPrintPaper otherPaper(*other, false, 0, 0, printers, QStringLiteral("lp-a"));
    // The offset is also kept per paper, so the one-face sheet on lp-a starts at zero.
    EXPECT_EQ(otherPaper.Offset(), (TPoint{}));
}

} // namespace
} // namespace vellum::test
