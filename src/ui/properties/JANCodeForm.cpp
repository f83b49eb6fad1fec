/*
 * The JAN bar code property dialog. Load copies an object's digits, flags, font and position into
 * the widgets, and Store writes them back between BeginUpdate and EndUpdate. UpdateWarning runs on
 * Load and on every change to the digits. It fills the red warning label, enables OK only for a
 * valid JAN code, and enlarges a visible dialog so the warning fits. Positions are shown in
 * millimetres and kept in the object as tenths of a millimetre.
 */
#include "ui/properties/JANCodeForm.h"

#include "objects/FontRegistry.h"
#include "objects/JANCode.h"
#include "objects/LOJANCode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vellum {

namespace {

// Millimetres on screen, 0.1 mm units in the object.
QDoubleSpinBox* MillimetreBox(QWidget* parent, const QString& name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(1);
    // ±1000 mm at one decimal covers ±10000 object units. Out-of-range values are clamped by the
    // spin box when loaded.
    box->setRange(-1000, 1000);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

TfrmJANCode::TfrmJANCode(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmJANCode"));
    setWindowTitle(QStringLiteral("JANコードの設定"));

    FCode = new QLineEdit(this);
    FCode->setObjectName(QStringLiteral("edtJANCode"));
    // The validator allows digits only, up to 13 of them. Other lengths can still be typed;
    // UpdateWarning flags them.
    FCode->setMaxLength(13);
    FCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), FCode));
    FCode->setPlaceholderText(QStringLiteral("8桁または13桁の数字"));
    FWarning = new QLabel(this);
    FWarning->setObjectName(QStringLiteral("lblWarning"));
    FWarning->setWordWrap(true);
    FWarning->setStyleSheet(QStringLiteral("color: #c00000"));

    FShowNumber = new QCheckBox(QStringLiteral("数字を表示する"), this);
    FShowNumber->setObjectName(QStringLiteral("chkShowNumber"));
    FShowFrame = new QCheckBox(QStringLiteral("枠を表示する"), this);
    FShowFrame->setObjectName(QStringLiteral("chkShowFrame"));

    FFontName = new QComboBox(this);
    FFontName->setObjectName(QStringLiteral("cmbFontName"));
    QStringList names;
    UsableFontNames(names);
    FFontName->addItems(names);
    FFontSize = new QSpinBox(this);
    FFontSize->setObjectName(QStringLiteral("spnFontSize"));
    // A size outside 4 to 72 pt is clamped by the spin box when loaded, and Store writes the
    // clamped value.
    FFontSize->setRange(4, 72);
    FFontSize->setSuffix(QStringLiteral(" pt"));
    auto* font = new QHBoxLayout;
    font->addWidget(FFontName, 1);
    font->addWidget(FFontSize);

    FLeft = MillimetreBox(this, QStringLiteral("spnLeft"));
    FTop = MillimetreBox(this, QStringLiteral("spnTop"));
    FAngle = new QSpinBox(this);
    FAngle->setObjectName(QStringLiteral("spnAngle"));
    FAngle->setRange(0, 359);
    // Wrapping lets the arrows step from 359 to 0 and back.
    FAngle->setWrapping(true);
    FAngle->setSuffix(QStringLiteral(" 度"));
    auto* place = new QHBoxLayout;
    place->addWidget(new QLabel(QStringLiteral("左"), this));
    place->addWidget(FLeft);
    place->addWidget(new QLabel(QStringLiteral("上"), this));
    place->addWidget(FTop);
    place->addWidget(new QLabel(QStringLiteral("角度"), this));
    place->addWidget(FAngle);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("JANコード(&J)"), FCode);
    form->addRow(QString(), FWarning);
    form->addRow(QString(), FShowNumber);
    form->addRow(QString(), FShowFrame);
    // A row of several widgets gets no buddy of its own: the label names the face.
    auto* fontLabel = new QLabel(QStringLiteral("数字のフォント(&F)"), this);
    fontLabel->setBuddy(FFontName);
    form->addRow(fontLabel, font);
    form->addRow(QStringLiteral("位置"), place);

    auto* buttons = new QDialogButtonBox(this);
    // A custom button with AcceptRole, kept in FOK so UpdateWarning can disable it.
    FOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    FOK->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(FCode, &QLineEdit::textChanged, this, [this] { UpdateWarning(); });
    // This runs once, so the warning and the OK button match the empty field before Load fills it.
    UpdateWarning();
}

void TfrmJANCode::Load(const TLOJANCode& object) {
    FCode->setText(object.JANCode());
    FShowNumber->setChecked(object.ShowNumber());
    FShowFrame->setChecked(object.ShowFrame());
    // A face the document names but this system lacks stays selectable.
    const QString face = object.Font().Name();
    // The missing face is inserted at the top of the list so that setCurrentText can select it.
    if (FFontName->findText(face) < 0) FFontName->insertItem(0, face);
    FFontName->setCurrentText(face);
    FFontSize->setValue(object.Font().Size());
    // Converts tenths of a millimetre to millimetres: 125 becomes 12.5 mm.
    FLeft->setValue(object.Left() / 10.0);
    FTop->setValue(object.Top() / 10.0);
    // Brings any angle into 0 to 359, negatives included. For -90: -90 % 360 is -90, adding 360
    // gives 270, and % 360 keeps 270. For 450 the result is 90.
    FAngle->setValue(((object.Angle() % 360) + 360) % 360);
    UpdateWarning();
}

void TfrmJANCode::Store(TLOJANCode& object) const {
    // Nothing between BeginUpdate and EndUpdate returns early, so each BeginUpdate is matched.
    object.BeginUpdate();
    object.SetJANCode(FCode->text());
    object.SetShowNumber(FShowNumber->isChecked());
    object.SetShowFrame(FShowFrame->isChecked());
    TPointBasedFont font;
    // Starts from the object's font; only the name and the size are changed from the dialog.
    font.Assign(&object.Font());
    font.SetName(FFontName->currentText());
    font.SetSize(FFontSize->value());
    object.SetFont(font);
    // Multiplying 12.3 mm by 10 can give 122.99…, which a plain cast would truncate to 122. lround
    // gives 123.
    object.SetLeft(int32_t(std::lround(FLeft->value() * 10)));
    object.SetTop(int32_t(std::lround(FTop->value() * 10)));
    object.SetAngle(FAngle->value());
    object.EndUpdate();
}

QString TfrmJANCode::Warning() const { return FWarning->text(); }

void TfrmJANCode::UpdateWarning() {
    const QString code = FCode->text();
    QString warning;
    // There are three outcomes. A code that is not a JAN code gets a prompt when empty, or a
    // message naming its digit count otherwise. A code of valid length with a wrong check digit
    // gets its own message. Anything else leaves the warning empty.
    if (!IsJANCode(code)) {
        warning = code.isEmpty()
                      ? QStringLiteral("JANコードを8桁または13桁の数字で入力してください。")
                      : QStringLiteral(
                            "JANコード「%1」は%2桁です。バーコードにできるのは8桁または13桁の数字だけです。")
                            .arg(code)
                            .arg(code.size());
    } else if (!HasValidCheckDigit(code)) {
        // JANCheckDigit is given every digit but the last, for example the first 12 of a 13-digit
        // code. The message names the digit it returns.
        warning = QStringLiteral("JANコード「%1」の最後の桁（チェックデジット）は%2のはずです。"
                                 "このままでは読み取れないバーコードになります。")
                      .arg(code)
                      .arg(JANCheckDigit(code.left(code.size() - 1)));
    }
    FWarning->setText(warning);
    // The label is hidden when empty, so its row takes no space.
    FWarning->setVisible(!warning.isEmpty());
    // A shown dialog grows to show the whole warning, never cutting its lines off.
    if (QLayout* l = layout(); l && isVisible()) {
        // activate applies the label's new text and visibility first. The needed height is the
        // larger of the height-for-width at the current width (which counts wrapped lines) and the
        // minimum height. The dialog only grows and never shrinks here.
        l->activate();
        const int hfw = l->totalHeightForWidth(width());
        const int needed = std::max(hfw, l->totalMinimumSize().height());
        if (needed > height()) resize(width(), needed);
    }
    // A code of another length would draw nothing at all.
    FOK->setEnabled(IsJANCode(code));
}

} // namespace vellum
