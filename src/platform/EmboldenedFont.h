#pragma once
// Synthetic styles of a face without its own bold or italic, and the font
// file that lets printers and PDF take synthetic bold as text: the face's
// own glyphs thickened exactly as the screen thickens them.

#include <QByteArray>
#include <QString>

struct FT_Outline_;

namespace vellum {

// The slant of a synthetic italic: x grows by this much per unit of y (design units, y up).
inline constexpr double kSyntheticItalicShear = 0x0366A / 65536.0;

// Thickens a glyph outline in design units as a synthetic bold; returns the
// amount its advance grows by.
long EmboldenOutline(FT_Outline_& outline, double unitsPerEm);

// A TrueType font of the face's glyphs (same glyph numbers, same character
// map), each thickened by EmboldenOutline; empty when the face has no
// quadratic outlines to rewrite or cannot be read. Built once per face and
// process.
QByteArray EmboldenedFont(const QString& file, int faceIndex);

} // namespace vellum
