/*
 * Lets the user pick a printer, its paper form and orientation, and open Qt's page setup for it,
 * keeping the choice in a TPrinterConfiguration until OK applies it. Picking a printer in the
 * combo builds a new configuration in SelectPrinter, which applies the paper rules when given and
 * then calls Refresh to fill the controls from it. Edits to the paper or orientation controls
 * write back into the configuration's device mode, and FRefreshing stops Refresh's own control
 * updates from doing that. ReloadPrinters runs at start and whenever the application becomes
 * active.
 */
#include "ui/print/PrinterSettingForm.h"

#include "appframe/AppFrame.h"
#include "print/CanonExtension.h"
#include "print/EpsonInterface.h"
#include "ui/print/QtPrinterSystem.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace vellum {

namespace {

// A sheet with a letter on it, upright or turned.
QPixmap OrientationPicture(bool landscape) {
    // A 48x48 transparent picture whose centred sheet rectangle swaps between 40x28 and 28x40, so
    // the shape alone shows the orientation.
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QRect sheet = landscape ? QRect(4, 12, 40, 28) : QRect(10, 4, 28, 40);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);
    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    painter.drawText(sheet, Qt::AlignCenter, QStringLiteral("A"));
    return picture;
}

// A page holding one word-wrapped label, with a stretch below it so the text sits at the top.
QWidget* TextPage(const QString& text, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(text, page);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addStretch();
    return page;
}

} // namespace

TfrmPrinterSetting::TfrmPrinterSetting(IPrinterSystem& system, const TPaperPrintSetting* rules,
                                       std::optional<TPrintSettingData> data, const QString& printer,
                                       QWidget* parent)
    : QDialog(parent), FSystem(system), FRules(rules), FData(std::move(data)) {
    setObjectName(QStringLiteral("frmPrinterSetting"));
    setWindowTitle(QStringLiteral("プリンタの設定"));
    auto* top = new QVBoxLayout(this);

    auto* printerBox = new QGroupBox(QStringLiteral("プリンタ"), this);
    auto* grid = new QGridLayout(printerBox);
    grid->addWidget(new QLabel(QStringLiteral("プリンタ名:"), printerBox), 0, 0);
    FPrinters = new QComboBox(printerBox);
    FPrinters->setObjectName(QStringLiteral("cmbPrinter"));
    grid->addWidget(FPrinters, 0, 1);
    auto* properties = new QPushButton(QStringLiteral("プロパティ..."), printerBox);
    properties->setObjectName(QStringLiteral("btnProperties"));
    grid->addWidget(properties, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("ポート:"), printerBox), 1, 0);
    FPort = new QLabel(printerBox);
    FPort->setObjectName(QStringLiteral("lblPort"));
    grid->addWidget(FPort, 1, 1, 1, 2);
    top->addWidget(printerBox);

    auto* paperBox = new QGroupBox(QStringLiteral("用紙"), this);
    auto* paperGrid = new QGridLayout(paperBox);
    paperGrid->addWidget(new QLabel(QStringLiteral("サイズ:"), paperBox), 0, 0);
    FPapers = new QComboBox(paperBox);
    FPapers->setObjectName(QStringLiteral("cmbPaper"));
    paperGrid->addWidget(FPapers, 0, 1, 1, 2);
    FPicture = new QLabel(paperBox);
    paperGrid->addWidget(FPicture, 1, 0, 2, 1);
    FPortrait = new QRadioButton(QStringLiteral("縦"), paperBox);
    FLandscape = new QRadioButton(QStringLiteral("横"), paperBox);
    // The group makes the two buttons exclusive. Only FPortrait's toggled signal is connected
    // below, and it fires on any change between the two, because checking one unchecks the other.
    auto* orientation = new QButtonGroup(this);
    orientation->addButton(FPortrait);
    orientation->addButton(FLandscape);
    paperGrid->addWidget(FPortrait, 1, 1);
    paperGrid->addWidget(FLandscape, 2, 1);
    top->addWidget(paperBox);

    auto* vendorBox = new QGroupBox(QStringLiteral("イーゼル印刷設定"), this);
    auto* vendorLayout = new QVBoxLayout(vendorBox);
    // Pages are added in the order of TVendorPage. VendorPage casts the current index to that
    // enum, and Refresh sets the index from it.
    FVendor = new QStackedWidget(vendorBox);
    FVendor->setObjectName(QStringLiteral("pgcVendor"));
    // The vendor pages stay empty: no driver on this system offers their interfaces.
    FVendor->addWidget(TextPage(QStringLiteral("Canon"), FVendor));
    FVendor->addWidget(TextPage(QStringLiteral("Epson"), FVendor));
    FVendor->addWidget(TextPage(QStringLiteral("このプリンタではイーゼル印刷設定をご使用になれません。"
                                               "プロパティボタンを押して設定変更をしてください。"),
                                FVendor));
    vendorLayout->addWidget(FVendor);
    top->addWidget(vendorBox);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmPrinterSetting::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmPrinterSetting::reject);
    top->addWidget(buttons);

    // This also fires when the list is refilled, but ReloadPrinters does that under a signal
    // blocker and selects explicitly.
    connect(FPrinters, &QComboBox::currentTextChanged, this,
            [this](const QString& name) { SelectPrinter(name); });
    // Fires while Refresh clears and refills the paper list. PaperOrOrientationChanged ignores
    // those calls through FRefreshing.
    connect(FPapers, &QComboBox::currentIndexChanged, this, [this] { PaperOrOrientationChanged(); });
    connect(FPortrait, &QRadioButton::toggled, this, [this] { PaperOrOrientationChanged(); });
    connect(properties, &QPushButton::clicked, this, [this] { ShowProperties(); });
    // Printers added or removed meanwhile show when the user comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) ReloadPrinters();
    });

    ReloadPrinters();
    // Preselection falls back step by step: the requested printer, then the current printer, then
    // the default choice. For example, if the requested one is not listed but the current one is,
    // the current one is taken.
    QString wanted = printer.isEmpty() ? CurrentPrinter().Name : printer;
    if (FPrinters->findText(wanted) < 0) wanted = CurrentPrinter().Name;
    if (FPrinters->findText(wanted) < 0) wanted = ChooseDefaultPrinter(FSystem);
    const int index = FPrinters->findText(wanted);
    // Setting a different index fires currentTextChanged, which selects the printer. If the index
    // is already current, or nothing matched, the printer is selected directly, but only when
    // ReloadPrinters left no configuration, for example after its own selection failed.
    if (index >= 0 && index != FPrinters->currentIndex())
        FPrinters->setCurrentIndex(index);
    else if (!FConfig && FPrinters->count() > 0)
        SelectPrinter(FPrinters->currentText());
}

TfrmPrinterSetting::~TfrmPrinterSetting() = default;

TfrmPrinterSetting::TVendorPage TfrmPrinterSetting::VendorPage() const {
    return TVendorPage(FVendor->currentIndex());
}

void TfrmPrinterSetting::ReloadPrinters() {
    // Remembers the configured printer's name so the refilled list can return to it.
    const QString chosen = FConfig ? FConfig->DeviceName() : QString();
    const QStringList names = OpenablePrinters(FSystem);
    // Blocking the combo's signals stops clearing and refilling from selecting each passing
    // printer. The selection is made explicitly below.
    const QSignalBlocker block(FPrinters);
    FPrinters->clear();
    FPrinters->addItems(names);
    int index = FPrinters->findText(chosen);
    if (index < 0) index = FPrinters->findText(CurrentPrinter().Name);
    // Falls back to the current printer and then to the first one listed. The index stays -1 only
    // when the list is empty.
    if (index < 0 && !names.isEmpty()) index = 0;
    FPrinters->setCurrentIndex(index);
    // A new configuration is built only when the name changed, so keeping the same printer keeps
    // its edited device mode.
    if (index >= 0 && names[index] != chosen) SelectPrinter(names[index]);
    // With no printers, the configuration is dropped and Refresh clears the controls.
    if (index < 0) {
        FConfig.reset();
        Refresh();
    }
}

void TfrmPrinterSetting::SelectPrinter(const QString& name) {
    if (name.isEmpty()) return;
    try {
        // Each selection builds a fresh configuration, which discards changes made for the
        // previous printer.
        FConfig = std::make_unique<TPrinterConfiguration>(FSystem, name);
    } catch (const std::exception& error) {
        FConfig.reset();
        // A printer that cannot be opened leaves no configuration. The error goes to the
        // application frame when there is one, and the controls are cleared.
        if (TAppFrame* frame = AppFrame()) frame->HandleException(error);
        Refresh();
        return;
    }
    if (FRules && FData) {
        // The paper is a suggestion here: a printer that cannot take it stays as it is.
        try {
            FRules->Apply(*FConfig, *FData);
        } catch (const std::exception&) {
        }
    }
    Refresh();
}

void TfrmPrinterSetting::PaperOrOrientationChanged() {
    // Ignores the signals Refresh causes while it fills the controls, and does nothing when no
    // printer is open.
    if (FRefreshing || !FConfig) return;
    TmDeviceMode& mode = FConfig->DeviceMode();
    const int form = FPapers->currentIndex();
    if (form >= 0 && form < FConfig->Forms().Count()) {
        const TFormInfo& info = FConfig->Forms().Items(form);
        mode.PaperSize = info.ID;
        // A user-defined form has no fixed size, so the device mode keeps its current width and
        // length.
        if (info.ID != dmpaperUser) {
            mode.PaperWidth = info.Size.X;
            mode.PaperLength = info.Size.Y;
        }
    }
    mode.Orientation = FLandscape->isChecked() ? dmorientLandscape : dmorientPortrait;
    mode.Fields |= dmPaperSize | dmOrientation;
    // Refresh then shows the device mode as it stands after Validate, rather than the values the
    // controls held.
    FConfig->Validate();
    Refresh();
}

void TfrmPrinterSetting::ShowProperties() {
    if (!FConfig) return;
    // A temporary QPrinter carries the device mode's size and orientation into the page setup
    // dialog. If the dialog is cancelled, the configuration is left untouched.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(FConfig->DeviceName());
    SetPrinterPage(printer, FConfig->DeviceMode());
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    TakePrinterPage(*FConfig, printer);
    Refresh();
}

void TfrmPrinterSetting::Refresh() {
    FRefreshing = true;
    // Clearing fires currentIndexChanged, and the FRefreshing flag set above makes the handler
    // ignore it.
    FPapers->clear();
    if (!FConfig) {
        FPort->clear();
        FVendor->setCurrentIndex(vpOther);
        FRefreshing = false;
        return;
    }
    FPort->setText(FConfig->Port());
    const TPrinterForm& forms = FConfig->Forms();
    for (const TFormInfo& form : forms.List()) FPapers->addItem(form.Name);
    FPapers->setCurrentIndex(forms.FindByID(FConfig->DeviceMode().PaperSize));
    const bool landscape = FConfig->DeviceMode().Landscape();
    (landscape ? FLandscape : FPortrait)->setChecked(true);
    FPicture->setPixmap(OrientationPicture(landscape));
    // The vendor page is chosen by checking the extension first, then the interface, and otherwise
    // falls back to the text page.
    FVendor->setCurrentIndex(FConfig->CanonExtension()   ? vpCanon
                             : FConfig->EpsonInterface() ? vpEpson
                                                         : vpOther);
    FRefreshing = false;
}

void TfrmPrinterSetting::accept() {
    // The configuration is applied only on OK. Cancel leaves the printer as it was.
    if (FConfig) FConfig->Apply();
    QDialog::accept();
}

} // namespace vellum
