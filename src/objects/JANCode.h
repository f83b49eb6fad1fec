#pragma once
// JAN (EAN-13 and EAN-8) bar codes: the layout of a symbol as plain
// geometry (bars, background, digit positions), and TJANCode, which draws
// that layout on a canvas. The digits are drawn as given: the check digit
// is neither computed nor checked here.

#include "base/Numerics.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace vellum {

class TCanvas;
class TFont;

// 13 or 8 decimal digits; anything else draws nothing.
bool IsJANCode(const QString& code);
// The check digit for the digits before it (12 or 7), or -1 when they are not such digits.
int JANCheckDigit(const QString& leading);
// A JAN code whose last digit is its check digit.
bool HasValidCheckDigit(const QString& code);

// The human-readable digits in the units of the layout.
struct TJANDigitMetrics {
    int32_t Height = 0;               // cell height of "0"
    std::array<int32_t, 10> Widths{}; // advance of each digit
};

struct TJANOptions {
    bool Frame = false;  // a frame line and a margin inside it
    bool Digits = false; // the digits under the bars
    int Angle = 0;       // clockwise, about the centre of the rectangle
    // Units of the layout per logical unit: the fixed distances (margin,
    // frame line, gaps) are given in logical units.
    double Scale = 1;
    // Every module the same whole number of units, the symbol centred, each
    // bar covering exactly its modules: units are device pixels then.
    bool WholeModules = false;
};

struct TJANBar {
    TRect Span; // unrotated, Right and Bottom exclusive
    bool Guard = false;
    std::array<TPoint, 4> Corners; // the polygon drawn, rotated
};

struct TJANDigit {
    char16_t Char = u'0';
    TPoint Origin; // top-left of its cell, rotated
};

struct TJANSymbol {
    int Modules = 0;                  // module positions across the rectangle, quiet zones included
    QString Pattern;                  // the symbol's own modules, '1' for black
    std::array<TPoint, 4> Background; // rotated; the frame line lies inside it
    int32_t FrameWidth = 0;           // 0: no frame line
    std::vector<TJANBar> Bars;
    std::vector<TJANDigit> Digits;
    bool Empty() const { return Modules == 0; }
};

// The symbol for code in rect; empty when the code is not a JAN code.
TJANSymbol LayOutJAN(const QString& code, const TRect& rect, const TJANOptions& options,
                     const TJANDigitMetrics& metrics);

// Draws one symbol with the digits in a font; short-lived.
class TJANCode {
public:
    // exact: printers and PDF, where the bars are laid on whole device pixels.
    TJANCode(TCanvas& canvas, const TRect& rect, const TFont& font, bool exact);
    void Draw(const QString& code, bool frame, bool digits, int angle);

private:
    TCanvas& FCanvas;
    TRect FRect;
    const TFont& FFont;
    bool FExact;
};

void DrawJAN(TCanvas& canvas, const QString& code, const TRect& rect, bool frame, bool digits, int angle,
             const TFont& font, bool exact);

} // namespace vellum
