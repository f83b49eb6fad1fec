#pragma once
// The text dialog ("文字の編集・設定"): the lines, the font and writing
// direction, the text colour, the shadow and the outline of a text. It edits
// a copy; OK hands the settings to the text in one change.

#include "core/DODesigner.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace vellum {

class TLOText;
class TLOTextMeishiV3;

class TfrmTextProperty : public QDialog {
public:
    explicit TfrmTextProperty(const TLOText& text, QWidget* parent = nullptr);
    ~TfrmTextProperty() override;

    // The settings as they stand, applied to text (inside one update).
    void ApplyTo(TLOText& text) const;

    QPlainTextEdit* Lines() const { return FLines; }
    QComboBox* FontName() const { return FFontName; }
    QSpinBox* FontSize() const { return FFontSize; }
    QCheckBox* VerticalBox() const { return FVertical; }
    QComboBox* AlignBox() const { return FAlign; }
    QComboBox* ShadowBox() const { return FShadow; }
    QCheckBox* OutlineBox() const { return FOutline; }
    QSpinBox* OutlineWidth() const { return FOutlineWidth; }
    // Colours as 0x00BBGGRR.
    void SetTextColor(uint32_t color);
    void SetOutlineColor(uint32_t color);

private:
    QWidget* TextPage();
    QWidget* FontPage();
    QWidget* DecorationPage();
    QPushButton* ColorButton(uint32_t& color);
    static void ShowColor(QPushButton& button, uint32_t color);

    std::unique_ptr<TLOTextMeishiV3> FCopy;
    QPlainTextEdit* FLines = nullptr;
    QComboBox* FFontName = nullptr;
    QSpinBox* FFontSize = nullptr;
    QCheckBox* FBold = nullptr;
    QCheckBox* FItalic = nullptr;
    QCheckBox* FUnderline = nullptr;
    QCheckBox* FStrikeOut = nullptr;
    QCheckBox* FVertical = nullptr;
    QComboBox* FAlign = nullptr;
    QComboBox* FShadow = nullptr;
    QCheckBox* FOutline = nullptr;
    QSpinBox* FOutlineWidth = nullptr;
    uint32_t FTextColor = 0;
    uint32_t FShadowColor = 0;
    uint32_t FOutlineColor = 0;
    QPushButton* FTextColorButton = nullptr;
    QPushButton* FOutlineColorButton = nullptr;
};

// Opens the dialog for the texts the registry is asked to edit.
class TDOTextEditor : public TDODesigner {
public:
    bool EditObject(TDrawObject* object, bool& cancelled) override;
};

} // namespace vellum
