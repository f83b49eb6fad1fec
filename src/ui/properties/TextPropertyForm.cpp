/*
 * Builds the text property dialog on a private copy of the text: the constructor copies the object
 * and its two colours, then three tab pages read their starting values from that copy. The colour
 * buttons write into the dialog's colour fields, which SetTextColor and SetOutlineColor also set.
 * ApplyTo writes every page back into a text inside update brackets, and TDOTextEditor runs the
 * dialog modally for any text object.
 */
#include "ui/properties/TextPropertyForm.h"

#include "base/StringList.h"
#include "objects/FontRegistry.h"
#include "objects/LOTextMeishi.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vellum {

namespace {

// Same packing as the colour fields: red in the low byte, then green, then blue.
QColor ToQColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
uint32_t FromQColor(const QColor& c) {
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

// Each name's index is the shadow value it stands for; DecorationPage adds these first, so item
// index and value agree.
const char* const kShadowNames[] = {"なし", "左上", "上", "右上", "左", "右", "左下", "下", "右下"};

} // namespace

TfrmTextProperty::TfrmTextProperty(const TLOText& text, QWidget* parent)
    : QDialog(parent), FCopy(std::make_unique<TLOTextMeishiV3>()) {
    setWindowTitle(QStringLiteral("文字の編集・設定"));
    // Copied before the pages are built, because each page reads its starting values from FCopy.
    FCopy->Assign(&text);
    // Converted before the pages as well, since ColorButton shows these fields and keeps
    // references to them.
    FTextColor = ColorToRGB(text.TextColor().Color());
    FOutlineColor = ColorToRGB(text.OutlineColor().Color());

    auto* tabs = new QTabWidget(this);
    tabs->addTab(TextPage(), QStringLiteral("文字"));
    tabs->addTab(FontPage(), QStringLiteral("変形"));
    tabs->addTab(DecorationPage(), QStringLiteral("影・縁取り"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

TfrmTextProperty::~TfrmTextProperty() = default;

QWidget* TfrmTextProperty::TextPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("文字(&T):"), page);
    layout->addWidget(label);
    FLines = new QPlainTextEdit(page);
    // The label's mnemonic leads to the box (and is drawn as one, not as "&").
    label->setBuddy(FLines);
    // Lines are joined with newlines here and split on them again in ApplyTo.
    FLines->setPlainText(FCopy->Text().Items().join(u'\n'));
    layout->addWidget(FLines);
    return page;
}

QWidget* TfrmTextProperty::FontPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    const TPointBasedFont& font = FCopy->Font();
    FFontName = new QComboBox(page);
    // Editable, so a font name missing from the usable list can still be typed.
    FFontName->setEditable(true);
    QStringList names;
    UsableFontNames(names);
    FFontName->addItems(names);
    FFontName->setCurrentText(font.Name());
    form->addRow(QStringLiteral("フォント(&F):"), FFontName);
    FFontSize = new QSpinBox(page);
    // Sizes the style bar accepts too.
    FFontSize->setRange(6, 998);
    // A stored size outside 6 to 998 shows as the nearest bound, for example 1000 as 998, and
    // ApplyTo writes that bound back.
    FFontSize->setValue(std::clamp<int>(font.Size(), 6, 998));
    FFontSize->setSuffix(QStringLiteral(" pt"));
    form->addRow(QStringLiteral("サイズ(&S):"), FFontSize);
    auto* styles = new QHBoxLayout;
    FBold = new QCheckBox(QStringLiteral("太字(&B)"), page);
    FItalic = new QCheckBox(QStringLiteral("斜体(&I)"), page);
    FUnderline = new QCheckBox(QStringLiteral("下線(&U)"), page);
    FStrikeOut = new QCheckBox(QStringLiteral("取り消し線(&K)"), page);
    FBold->setChecked(font.Style() & fsBold);
    FItalic->setChecked(font.Style() & fsItalic);
    FUnderline->setChecked(font.Style() & fsUnderline);
    FStrikeOut->setChecked(font.Style() & fsStrikeOut);
    for (QCheckBox* box : {FBold, FItalic, FUnderline, FStrikeOut}) styles->addWidget(box);
    form->addRow(QStringLiteral("スタイル:"), styles);
    FVertical = new QCheckBox(QStringLiteral("縦書き(&V)"), page);
    FVertical->setChecked(FCopy->Vertical());
    form->addRow(QString(), FVertical);
    FAlign = new QComboBox(page);
    FAlign->addItems({QStringLiteral("左（上）揃え"), QStringLiteral("中央揃え"),
                      QStringLiteral("右（下）揃え"), QStringLiteral("均等割付")});
    // Clamped to the four items; a stored value outside 0 to 3 shows as the nearest and is written
    // back as such.
    FAlign->setCurrentIndex(std::clamp<int>(FCopy->Align(), 0, 3));
    form->addRow(QStringLiteral("配置(&A):"), FAlign);
    FTextColorButton = ColorButton(FTextColor);
    form->addRow(QStringLiteral("文字色(&C):"), FTextColorButton);
    return page;
}

QWidget* TfrmTextProperty::DecorationPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    FShadow = new QComboBox(page);
    for (const char* name : kShadowNames) FShadow->addItem(QString::fromUtf8(name));
    // Offsets no preset matches stay as they are unless another preset is chosen.
    if (FCopy->Shadow() >= kShadowPresetCount) FShadow->addItem(QStringLiteral("その他"));
    FShadow->setCurrentIndex(FCopy->Shadow());
    form->addRow(QStringLiteral("影の向き(&S):"), FShadow);
    FOutline = new QCheckBox(QStringLiteral("縁取りする(&O)"), page);
    FOutline->setChecked(FCopy->Outline());
    form->addRow(QString(), FOutline);
    FOutlineWidth = new QSpinBox(page);
    FOutlineWidth->setRange(1, 999);
    // The width is in tenths of a millimetre; stored widths out of range show as 1 or 999.
    FOutlineWidth->setValue(std::clamp<int>(FCopy->OutLineWidth(), 1, 999));
    FOutlineWidth->setSuffix(QStringLiteral(" ×0.1mm"));
    form->addRow(QStringLiteral("縁取りの太さ(&T):"), FOutlineWidth);
    FOutlineColorButton = ColorButton(FOutlineColor);
    form->addRow(QStringLiteral("縁取りの色(&L):"), FOutlineColorButton);
    return page;
}

void TfrmTextProperty::ShowColor(QPushButton& button, uint32_t color) {
    QPixmap swatch(32, 14);
    swatch.fill(ToQColor(color));
    button.setIcon(QIcon(swatch));
    button.setText(ToQColor(color).name(QColor::HexRgb).toUpper());
}

// The lambda holds a reference to the member passed in, so a click changes FTextColor or
// FOutlineColor directly; the button has no parent here and is reparented when the form row takes
// it.
QPushButton* TfrmTextProperty::ColorButton(uint32_t& color) {
    auto* button = new QPushButton;
    ShowColor(*button, color);
    connect(button, &QPushButton::clicked, this, [this, button, &color] {
        const QColor chosen = QColorDialog::getColor(ToQColor(color), this, QStringLiteral("色の選択"));
        // Cancelling the colour dialog gives an invalid colour and leaves the value as it was.
        if (!chosen.isValid()) return;
        color = FromQColor(chosen);
        ShowColor(*button, color);
    });
    return button;
}

// Keeps the stored value and the button's swatch in step, as a click would.
void TfrmTextProperty::SetTextColor(uint32_t color) {
    FTextColor = color;
    ShowColor(*FTextColorButton, color);
}

void TfrmTextProperty::SetOutlineColor(uint32_t color) {
    FOutlineColor = color;
    ShowColor(*FOutlineColorButton, color);
}

void TfrmTextProperty::ApplyTo(TLOText& text) const {
    // The text and its engine are both bracketed, and closed in reverse order, around every setter
    // below.
    text.BeginUpdate();
    text.Engine().BeginUpdate();
    TStringList lines;
    const QString typed = FLines->toPlainText();
    // An empty box gives no lines at all, since splitting an empty string would yield one empty
    // line.
    if (!typed.isEmpty()) lines.SetItems(typed.split(u'\n'));
    text.SetText(lines);
    TPointBasedFont font;
    // Starts from the text's own font so that font properties the dialog doesn't show are kept; a
    // blank name keeps the current one, and the charset follows the chosen name.
    font.Assign(&text.Font());
    font.SetName(FFontName->currentText().trimmed().isEmpty() ? text.Font().Name()
                                                              : FFontName->currentText());
    font.SetCharset(FontCharset(font.Name()));
    font.SetSize(FFontSize->value());
    font.SetStyle(TFontStyles((FBold->isChecked() ? fsBold : 0) | (FItalic->isChecked() ? fsItalic : 0) |
                              (FUnderline->isChecked() ? fsUnderline : 0) |
                              (FStrikeOut->isChecked() ? fsStrikeOut : 0)));
    text.SetFont(font);
    text.SetVertical(FVertical->isChecked());
    text.SetAlign(FAlign->currentIndex());
    // A gradient or picture stays unless another colour was chosen.
    if (FTextColor != ColorToRGB(text.TextColor().Color())) {
        TColorSpec color;
        color.SetColor(TColor(FTextColor));
        text.SetTextColor(color);
    }
    if (FShadow->currentIndex() < kShadowPresetCount) text.SetShadow(FShadow->currentIndex());
    text.SetOutline(FOutline->isChecked());
    text.SetOutLineWidth(FOutlineWidth->value());
    // Same rule as the text colour: an unchanged RGB leaves the outline colour spec as it is.
    if (FOutlineColor != ColorToRGB(text.OutlineColor().Color())) {
        TColorSpec color;
        color.SetColor(TColor(FOutlineColor));
        text.SetOutlineColor(color);
    }
    text.Engine().EndUpdate();
    text.EndUpdate();
}

// Handles every TLOText, and returns false for other objects so other designers can take them. On
// cancel it returns true with cancelled untouched.
bool TDOTextEditor::EditObject(TDrawObject* object, bool& cancelled) {
    auto* text = dynamic_cast<TLOText*>(object);
    if (!text) return false;
    TfrmTextProperty dialog(*text);
    if (dialog.exec() != QDialog::Accepted) return true;
    dialog.ApplyTo(*text);
    cancelled = false;
    return true;
}

} // namespace vellum
