#pragma once
// QR code symbols: the module matrix of some bytes (encoded by libqrencode)
// and its drawing as exact module squares: one filled path, its edges on
// whole device pixels on printers, at fractions of a logical unit elsewhere.

#include "base/Numerics.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace vellum {

class TCanvas;

enum class TQRLevel : int { L = 0, M = 1, Q = 2, H = 3 };

struct TQRMatrix {
    int Size = 0;              // modules per side, quiet zone not included
    std::vector<uint8_t> Dark; // Size x Size, row by row
    bool At(int x, int y) const { return Dark[size_t(y) * size_t(Size) + size_t(x)] != 0; }
};

// The symbol of the bytes in byte mode, the smallest version that holds
// them; none for empty data or more than the largest version holds.
std::optional<TQRMatrix> EncodeQR(const QByteArray& data, TQRLevel level);

struct TQRDrawing {
    int QuietZone = 4;  // light modules on every side
    uint32_t Color = 0; // the dark modules; the light ones are white
    // Printers: every module edge on a whole device pixel where the mapping
    // allows it, the symbol where it is everywhere else. Elsewhere (PDF
    // vectors, screens, images) module edges lie at fractions of logical units.
    bool WholePixels = false;
};

// The symbol centred in rect as the largest square that fits.
void DrawQR(TCanvas& canvas, const TQRMatrix& matrix, const TRect& rect, const TQRDrawing& drawing);

} // namespace vellum
