#pragma once
// The editor's style tool bar: font, size, the four style buttons,
// alignment and the main and sub colours. Shows the style of the first
// selected object and sends each change as one style command.

#include "editing/StyleToolSpec.h"

#include <QToolBar>

#include <functional>

class QActionGroup;
class QComboBox;
class QFontComboBox;

namespace vellum {

class TStyleToolBar : public QToolBar {
public:
    explicit TStyleToolBar(QWidget* parent = nullptr);

    const TStyleToolSpec& ToolStyle() const { return FToolStyle; }
    // Shows style; the font boxes keep what is being typed into them.
    void SetToolStyle(const TStyleToolSpec& style);
    // The style commands: "actBold", "actLeftAlign", "actPenColor", ...
    QAction* Action(const QString& name) const;

    // The part of the style the user changed.
    std::function<void(TStyleChange)> OnStyleChanged;
    // Asks for a colour; the window's colour dialog unless replaced (tests).
    std::function<bool(TColor& color, const QString& title)> AskColor;

private:
    QAction* AddToggle(const char* name, const QString& text, const QString& tip);
    void FontFromBoxes();
    void StyleFromButtons();
    void PickColor(bool main);
    void ShowColors();

    TStyleToolSpec FToolStyle;
    QFontComboBox* FFontBox;
    QComboBox* FSizeBox;
    QActionGroup* FAligns;
    QAction* FMainColor = nullptr;
    QAction* FSubColor = nullptr;
    bool FShowing = false;
};

} // namespace vellum
