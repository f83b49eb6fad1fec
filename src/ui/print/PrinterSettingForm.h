#pragma once
// The printer settings dialog "プリンタの設定": which printer, its paper
// form and orientation, the driver's properties and, for printers with a
// vendor interface, their borderless settings. OK makes the configuration
// the printer the program prints on.

#include "print/PaperPrintSetting.h"
#include "print/PrinterConfiguration.h"

#include <QDialog>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QRadioButton;
class QStackedWidget;

namespace vellum {

class TfrmPrinterSetting : public QDialog {
public:
    enum TVendorPage { vpCanon, vpEpson, vpOther };

    // rules: applied to every printer chosen, for data (the current paper);
    // null for none. printer: the one to preselect; empty for the current one.
    TfrmPrinterSetting(IPrinterSystem& system, const TPaperPrintSetting* rules,
                       std::optional<TPrintSettingData> data, const QString& printer = QString(),
                       QWidget* parent = nullptr);
    ~TfrmPrinterSetting() override;

    // Null when no printer can be opened.
    TPrinterConfiguration* Configuration() const { return FConfig.get(); }
    TVendorPage VendorPage() const;
    // Re-reads the printers, keeping the chosen one while it exists.
    void ReloadPrinters();

    void accept() override;

private:
    void SelectPrinter(const QString& name);
    void PaperOrOrientationChanged();
    void ShowProperties();
    void Refresh();

    IPrinterSystem& FSystem;
    const TPaperPrintSetting* FRules;
    std::optional<TPrintSettingData> FData;
    std::unique_ptr<TPrinterConfiguration> FConfig;
    QComboBox* FPrinters;
    QLabel* FPort;
    QComboBox* FPapers;
    QRadioButton* FPortrait;
    QRadioButton* FLandscape;
    QLabel* FPicture;
    QStackedWidget* FVendor;
    bool FRefreshing = false;
};

} // namespace vellum
