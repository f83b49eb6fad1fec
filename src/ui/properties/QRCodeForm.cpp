/*
 * Builds the QR code dialog around a private preview object that follows its choices, so the
 * content the code would hold, and whether it fits, show while editing. Load copies an object into
 * the preview, applies the profile and fills the widgets. Each change of source, text, URL field
 * or level runs UpdateState, which copies those choices into the preview and rewrites the content
 * and warning labels. Store writes the widgets back, together with the preview's profile content.
 */
#include "ui/properties/QRCodeForm.h"

#include "objects/LOQRCode.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace vellum {

namespace {

// Colours are packed with red in the low byte, then green, then blue, so 0x0000FF is pure red;
// FromQColor undoes ToQColor.
QColor ToQColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
uint32_t FromQColor(const QColor& c) {
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

// One decimal with steps of 0.1; Store multiplies the value by 10, so 12.3 mm becomes 123 object
// units.
QDoubleSpinBox* MillimetreBox(QWidget* parent, const QString& name, double low) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(1);
    box->setRange(low, 1000);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

void ShowColor(QPushButton& button, uint32_t color) {
    QPixmap swatch(32, 14);
    swatch.fill(ToQColor(color));
    button.setIcon(QIcon(swatch));
    button.setText(ToQColor(color).name(QColor::HexRgb).toUpper());
}

} // namespace

TfrmQRCode::TfrmQRCode(QWidget* parent) : QDialog(parent), FPreview(std::make_unique<TLOQRCode>()) {
    setObjectName(QStringLiteral("frmQRCode"));
    setWindowTitle(QStringLiteral("QRコードの設定"));

    FSource = new QComboBox(this);
    FSource->setObjectName(QStringLiteral("cmbSource"));
    // The item order is the stored source value: Load and Store pass the index straight through
    // and UpdateState casts it to TQRSource, so the items can't be reordered on their own.
    FSource->addItems({QStringLiteral("文字を入力"), QStringLiteral("プロフィールの連絡先 (vCard)"),
                       QStringLiteral("プロフィールの連絡先 (MeCard)"),
                       QStringLiteral("プロフィールのURL項目"),
                       QStringLiteral("差込項目入りの文字 ($(氏名) など)")});
    FText = new QPlainTextEdit(this);
    FText->setObjectName(QStringLiteral("memText"));
    FText->setTabChangesFocus(true);
    FText->setMinimumHeight(70);
    FURLField = new QComboBox(this);
    FURLField->setObjectName(QStringLiteral("cmbURLField"));
    const QStringList& names = ProfileFieldNames();
    // Index 0 of the names is skipped, so item 0 carries field 1; the field number is kept as item
    // data and read back with currentData, never the index.
    for (int i = 1; i < names.size(); ++i) FURLField->addItem(names[i], i);

    FLevel = new QComboBox(this);
    FLevel->setObjectName(QStringLiteral("cmbLevel"));
    FLevel->addItems({QStringLiteral("L (約7%)"), QStringLiteral("M (約15%)"), QStringLiteral("Q (約25%)"),
                      QStringLiteral("H (約30%)")});
    FQuietZone = new QSpinBox(this);
    FQuietZone->setObjectName(QStringLiteral("spnQuietZone"));
    FQuietZone->setRange(0, 40);
    FQuietZone->setSuffix(QStringLiteral(" セル"));
    FColorButton = new QPushButton(this);
    FColorButton->setObjectName(QStringLiteral("btnColor"));
    // A cancelled colour dialog returns an invalid colour, which leaves FColor and the button
    // unchanged.
    connect(FColorButton, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(ToQColor(FColor), this, QStringLiteral("色の選択"));
        if (!chosen.isValid()) return;
        FColor = FromQColor(chosen);
        ShowColor(*FColorButton, FColor);
    });

    FSize = MillimetreBox(this, QStringLiteral("spnSize"), 5);
    FLeft = MillimetreBox(this, QStringLiteral("spnLeft"), -1000);
    FTop = MillimetreBox(this, QStringLiteral("spnTop"), -1000);
    auto* place = new QHBoxLayout;
    place->addWidget(new QLabel(QStringLiteral("左"), this));
    place->addWidget(FLeft);
    place->addWidget(new QLabel(QStringLiteral("上"), this));
    place->addWidget(FTop);

    FContent = new QLabel(this);
    FContent->setObjectName(QStringLiteral("lblContent"));
    FContent->setWordWrap(true);
    FContent->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FWarning = new QLabel(this);
    FWarning->setObjectName(QStringLiteral("lblWarning"));
    FWarning->setWordWrap(true);
    FWarning->setStyleSheet(QStringLiteral("color: #c00000"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("内容(&S)"), FSource);
    form->addRow(QStringLiteral("文字(&T)"), FText);
    form->addRow(QStringLiteral("URL項目(&U)"), FURLField);
    form->addRow(QStringLiteral("QRコードの内容"), FContent);
    form->addRow(QString(), FWarning);
    form->addRow(QStringLiteral("誤り訂正レベル(&E)"), FLevel);
    form->addRow(QStringLiteral("余白(&Q)"), FQuietZone);
    form->addRow(QStringLiteral("色(&C)"), FColorButton);
    form->addRow(QStringLiteral("大きさ(&Z)"), FSize);
    form->addRow(QStringLiteral("位置"), place);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Connected last, because filling the combo boxes above already moves their current index, and
    // UpdateState would then reach widgets not yet made.
    connect(FSource, &QComboBox::currentIndexChanged, this, [this] { UpdateState(); });
    connect(FURLField, &QComboBox::currentIndexChanged, this, [this] { UpdateState(); });
    connect(FLevel, &QComboBox::currentIndexChanged, this, [this] { UpdateState(); });
    connect(FText, &QPlainTextEdit::textChanged, this, [this] { UpdateState(); });
}

TfrmQRCode::~TfrmQRCode() = default;

void TfrmQRCode::Load(const TLOQRCode& object, const TProfileInfo2* profile) {
    FPreview->Assign(&object);
    TProfileInfo2 empty;
    empty.Clear();
    // With no profile the preview gets a cleared one, so bound sources are computed from empty
    // values.
    FPreview->ApplyProfile(profile ? *profile : empty);
    FSource->setCurrentIndex(object.SourceValue());
    FText->setPlainText(object.Text());
    // A URL field not among the items (findData gives -1) falls back to the first item.
    FURLField->setCurrentIndex(std::max(0, FURLField->findData(object.URLField())));
    FLevel->setCurrentIndex(object.LevelValue());
    FQuietZone->setValue(object.QuietZone());
    FColor = ColorToRGB(object.Color().Color());
    ShowColor(*FColorButton, FColor);
    // A non-square object shows its shorter side; Store makes it square.
    FSize->setValue(std::min(object.Width(), object.Height()) / 10.0);
    FLeft->setValue(object.Left() / 10.0);
    FTop->setValue(object.Top() / 10.0);
    // Called again because a setter whose value did not change emits no signal, and the labels
    // must still be filled.
    UpdateState();
}

void TfrmQRCode::Store(TLOQRCode& object) const {
    object.BeginUpdate();
    object.SetSourceValue(FSource->currentIndex());
    object.SetText(FText->toPlainText());
    object.SetURLField(FURLField->currentData().toInt());
    object.SetLevelValue(FLevel->currentIndex());
    object.SetQuietZone(FQuietZone->value());
    TColorSpec color;
    color.SetColor(FColor);
    object.SetColor(color);
    // The content the dialog showed goes with the object, so it shows at once.
    object.SetProfileContent(FPreview->ProfileContent());
    const auto left = int32_t(std::lround(FLeft->value() * 10));
    const auto top = int32_t(std::lround(FTop->value() * 10));
    const auto side = int32_t(std::lround(FSize->value() * 10));
    // Example: left 12.3, top 4.0 and size 20.0 give the rect {123, 40, 323, 240}.
    object.SetRect({left, top, left + side, top + side});
    object.EndUpdate();
}

QString TfrmQRCode::Warning() const { return FWarning->text(); }

void TfrmQRCode::UpdateState() {
    const auto source = TQRSource(FSource->currentIndex());
    // Disabled widgets keep their values, and Store still writes them.
    FText->setEnabled(source == TQRSource::qsText || source == TQRSource::qsMacroText);
    FURLField->setEnabled(source == TQRSource::qsURLField);
    FPreview->SetSourceValue(FSource->currentIndex());
    FPreview->SetText(FText->toPlainText());
    FPreview->SetURLField(FURLField->currentData().toInt());
    FPreview->SetLevelValue(FLevel->currentIndex());
    const QString content = FPreview->Content();
    // For typed text the content would only repeat the box, so the label stays empty; otherwise it
    // shows at most the first 300 characters.
    FContent->setText(source == TQRSource::qsText ? QString() : content.left(300));
    const QByteArray bytes = content.toUtf8();
    QString warning;
    // Empty content warns that nothing prints; content for which the preview yields no symbol at
    // the chosen level gets the length warning with its UTF-8 byte count, which a lower level may
    // clear.
    if (content.isEmpty())
        warning = QStringLiteral("QRコードの内容が空です。印刷されません。");
    else if (!FPreview->Symbol())
        warning =
            QStringLiteral(
                "QRコードの内容が長すぎます (%1 バイト)。誤り訂正レベルを下げるか、内容を短くしてください。")
                .arg(bytes.size());
    FWarning->setText(warning);
}

} // namespace vellum
