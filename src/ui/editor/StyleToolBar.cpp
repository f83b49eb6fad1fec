/*
 * Builds a tool bar with a font box, a size box, four style toggles, four alignment buttons and
 * two colour buttons, and keeps them in step with one TStyleToolSpec. SetToolStyle pushes a style
 * into the widgets with FShowing raised, so FontFromBoxes and StyleFromButtons ignore that pass.
 * Each user action updates FToolStyle and then reports the part that changed through
 * OnStyleChanged. Colours come through AskColor, which the constructor sets to the colour dialog
 * and a caller may replace. Commands are found by their object names through Action.
 */
#include "ui/editor/StyleToolBar.h"

#include "objects/FontRegistry.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

namespace vellum {

namespace {

// TColor keeps red in the low byte, then green, then blue: red 0x12, green 0x34 and blue 0x56 pack
// to 0x563412. FromQColor packs the same way in reverse.
QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
TColor FromQColor(const QColor& c) { return TColor(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// A letter over a bar of the colour.
QIcon ColorIcon(const QString& letter, TColor color) {
    // A 20 by 20 transparent pixmap holds the letter in its top 15 rows and a 16 by 4 bar of the
    // colour below.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.drawText(QRect(0, 0, 20, 15), Qt::AlignCenter, letter);
    p.fillRect(QRect(2, 15, 16, 4), ToQColor(color));
    return QIcon(pixmap);
}

// These are the preset sizes in the list; the box is editable, so other sizes can be typed.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 72};

} // namespace

TStyleToolBar::TStyleToolBar(QWidget* parent) : QToolBar(QStringLiteral("スタイル"), parent) {
    setObjectName(QStringLiteral("tbStyle"));
    FFontBox = new QFontComboBox(this);
    FFontBox->setObjectName(QStringLiteral("cbFontName"));
    FFontBox->setWritingSystem(QFontDatabase::Japanese);
    FFontBox->setToolTip(QStringLiteral("フォント"));
    // Japanese face names run long: the box shows most of one, its list every one whole.
    FFontBox->setMinimumContentsLength(14);
    FFontBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The drop-down list is made as wide as its widest family name, plus the scroll bar and 8
    // pixels, so names are shown whole there.
    if (QAbstractItemView* list = FFontBox->view())
        list->setMinimumWidth(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() + 8);
    addWidget(FFontBox);
    FSizeBox = new QComboBox(this);
    FSizeBox->setObjectName(QStringLiteral("cbFontSize"));
    FSizeBox->setEditable(true);
    FSizeBox->setToolTip(QStringLiteral("文字サイズ"));
    for (int size : kSizes) FSizeBox->addItem(QString::number(size));
    FSizeBox->setCurrentText(QString::number(FToolStyle.FontSize));
    addWidget(FSizeBox);
    // Only user actions (activated, editing finished) read the boxes back; setting the boxes from
    // code does not send these signals.
    connect(FFontBox, &QFontComboBox::activated, this, [this] { FontFromBoxes(); });
    connect(FSizeBox, &QComboBox::activated, this, [this] { FontFromBoxes(); });
    connect(FSizeBox->lineEdit(), &QLineEdit::editingFinished, this, [this] { FontFromBoxes(); });

    addSeparator();
    // The style bits are bold 1, italic 2, underline 4 and strike-out 8; SetToolStyle and
    // StyleFromButtons use the same bits.
    for (const auto& [name, text, tip] :
         {std::tuple{"actBold", "B", "太字"}, std::tuple{"actItalic", "I", "斜体"},
          std::tuple{"actUnderLine", "U", "下線"}, std::tuple{"actStrikeOut", "S", "取り消し線"}})
        connect(AddToggle(name, QString::fromUtf8(text), QString::fromUtf8(tip)), &QAction::triggered, this,
                [this] { StyleFromButtons(); });
    addSeparator();
    // The group is exclusive by Qt's default, so checking one alignment unchecks the others.
    FAligns = new QActionGroup(this);
    int value = 0;
    for (const auto& [name, text, tip] :
         {std::tuple{"actLeftAlign", "左", "左揃え"}, std::tuple{"actCentering", "中", "中央揃え"},
          std::tuple{"actRightAlign", "右", "右揃え"}, std::tuple{"actEquality", "均", "均等割り付け"}}) {
        QAction* a = AddToggle(name, QString::fromUtf8(text), QString::fromUtf8(tip));
        // Each button's data is its index in the group, 0 to 3. That is the value stored in Align
        // and the index SetToolStyle uses to check a button.
        a->setData(value++);
        FAligns->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] {
            FToolStyle.Align = a->data().toInt();
            if (OnStyleChanged) OnStyleChanged(TStyleChange::scAlign);
        });
    }
    addSeparator();
    FMainColor = addAction(QString());
    FMainColor->setObjectName(QStringLiteral("actPenColor"));
    FMainColor->setToolTip(QStringLiteral("メインカラー"));
    connect(FMainColor, &QAction::triggered, this, [this] { PickColor(true); });
    FSubColor = addAction(QString());
    FSubColor->setObjectName(QStringLiteral("actBrushColor"));
    FSubColor->setToolTip(QStringLiteral("サブカラー"));
    connect(FSubColor, &QAction::triggered, this, [this] { PickColor(false); });
    // A cancelled dialog gives an invalid colour, so false is returned and color keeps its value.
    AskColor = [this](TColor& color, const QString& title) {
        const QColor chosen = QColorDialog::getColor(ToQColor(color), this, title);
        if (!chosen.isValid()) return false;
        color = FromQColor(chosen);
        return true;
    };
    // Brings every widget, colour icons included, in line with the default style.
    SetToolStyle(FToolStyle);
}

QAction* TStyleToolBar::AddToggle(const char* name, const QString& text, const QString& tip) {
    QAction* a = addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    a->setToolTip(tip);
    return a;
}

// Looks the command up by object name among the bar's children; returns null when there is none.
QAction* TStyleToolBar::Action(const QString& name) const { return findChild<QAction*>(name); }

void TStyleToolBar::SetToolStyle(const TStyleToolSpec& style) {
    FShowing = true;
    // What the user is typing stays in the box that has the focus.
    const bool typing = FFontBox->hasFocus() || FSizeBox->hasFocus();
    FToolStyle = style;
    if (!typing) {
        if (!style.FontName.isEmpty()) FFontBox->setCurrentFont(QFont(style.FontName));
        FSizeBox->setCurrentText(QString::number(style.FontSize));
    }
    // Style 5, for example, checks Bold and Underline and unchecks Italic and Strike-out.
    Action(QStringLiteral("actBold"))->setChecked(style.Style & 1);
    Action(QStringLiteral("actItalic"))->setChecked(style.Style & 2);
    Action(QStringLiteral("actUnderLine"))->setChecked(style.Style & 4);
    Action(QStringLiteral("actStrikeOut"))->setChecked(style.Style & 8);
    const QList<QAction*> aligns = FAligns->actions();
    // An Align outside 0 to 3 leaves checked whichever alignment button was checked before.
    if (style.Align >= 0 && style.Align < aligns.size()) aligns[style.Align]->setChecked(true);
    ShowColors();
    FShowing = false;
}

void TStyleToolBar::ShowColors() {
    FMainColor->setIcon(ColorIcon(QStringLiteral("A"), FToolStyle.MainColor));
    FSubColor->setIcon(ColorIcon(QStringLiteral("■"), FToolStyle.SubColor));
}

void TStyleToolBar::FontFromBoxes() {
    if (FShowing) return;
    FToolStyle.FontName = FFontBox->currentFont().family();
    // The charset follows the chosen family through FontCharset. The size text goes through
    // AcceptFontSize along with the current size, and the box is rewritten with the result so it
    // shows the size kept.
    FToolStyle.Charset = FontCharset(FToolStyle.FontName);
    FToolStyle.FontSize = AcceptFontSize(FSizeBox->currentText(), FToolStyle.FontSize);
    FSizeBox->setCurrentText(QString::number(FToolStyle.FontSize));
    if (OnStyleChanged) OnStyleChanged(TStyleChange::scFont);
}

void TStyleToolBar::StyleFromButtons() {
    if (FShowing) return;
    FToolStyle.Style = (Action(QStringLiteral("actBold"))->isChecked() ? 1 : 0) |
                       (Action(QStringLiteral("actItalic"))->isChecked() ? 2 : 0) |
                       (Action(QStringLiteral("actUnderLine"))->isChecked() ? 4 : 0) |
                       (Action(QStringLiteral("actStrikeOut"))->isChecked() ? 8 : 0);
    // A style change without a font name takes the family shown in the box, so the change reported
    // as scFont carries one.
    if (FToolStyle.FontName.isEmpty()) FToolStyle.FontName = FFontBox->currentFont().family();
    if (OnStyleChanged) OnStyleChanged(TStyleChange::scFont);
}

void TStyleToolBar::PickColor(bool main) {
    TColor color = main ? FToolStyle.MainColor : FToolStyle.SubColor;
    // Without AskColor, or when it returns false, nothing changes and nothing is reported.
    if (!AskColor || !AskColor(color, main ? QStringLiteral("メインカラー") : QStringLiteral("サブカラー")))
        return;
    (main ? FToolStyle.MainColor : FToolStyle.SubColor) = color;
    ShowColors();
    if (OnStyleChanged) OnStyleChanged(main ? TStyleChange::scMainColor : TStyleChange::scSubColor);
}

} // namespace vellum
