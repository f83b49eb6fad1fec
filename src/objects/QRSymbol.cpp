/*
 * Encodes bytes into a QR module matrix with libqrencode and draws that matrix as one filled path.
 * EncodeQR copies the encoder's modules into a TQRMatrix. DrawQR centres the symbol, quiet zone
 * included, in the largest square that fits the rectangle, paints that square white and fills the
 * dark runs built by Modules over it. Every module edge snaps to a whole device pixel when
 * WholePixels is set and the canvas mapping is an equal scale on both axes.
 */
#include "objects/QRSymbol.h"

#include "platform/Canvas.h"

#include <QPainterPath>
#include <QScopeGuard>
#include <QTransform>

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace vellum {

namespace {

// Device pixels per logical unit when the mapping scales both axes alike; 0 otherwise.
double UniformScale(const QTransform& t) {
    // Rotation, shear, projection and flipped or zero axes give 0, as do two axes that differ by
    // more than a relative 1e-9. Two axes both at 2.5 give 2.5.
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return 0;
    return std::abs(t.m11() - t.m22()) <= 1e-9 * t.m11() ? t.m11() : 0;
}

// Dark runs of each row as rectangles, adjacent ones merged, in one path;
// across(k) and down(k) are where module k begins.
template <typename E>
QPainterPath Modules(const TQRMatrix& matrix, int quiet, const E& across, const E& down) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < matrix.Size; ++y) {
        const double top = down(quiet + y), bottom = down(quiet + y + 1);
        for (int x = 0; x < matrix.Size;) {
            if (!matrix.At(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < matrix.Size && matrix.At(x, y)) ++x;
            const double left = across(quiet + start), right = across(quiet + x);
            path.addRect(left, top, right - left, bottom - top);
        }
    }
    return path;
}

} // namespace

std::optional<TQRMatrix> EncodeQR(const QByteArray& data, TQRLevel level) {
    if (data.isEmpty()) return std::nullopt;
    const int l = std::clamp(int(level), 0, 3);
    QRcode* code =
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0,
                          QRecLevel(QR_ECLEVEL_L + l));
    if (!code) return std::nullopt;
    const auto release = qScopeGuard([code] { QRcode_free(code); });
    // Versions 1 to 40 only: 21 to 177 modules.
    if (code->width < 21 || code->width > 177 || !code->data) return std::nullopt;
    TQRMatrix matrix;
    matrix.Size = code->width;
    matrix.Dark.resize(size_t(code->width) * size_t(code->width));
    // Only bit 0 of each library byte marks a dark module.
    for (size_t i = 0; i < matrix.Dark.size(); ++i) matrix.Dark[i] = code->data[i] & 1;
    return matrix;
}

void DrawQR(TCanvas& canvas, const TQRMatrix& matrix, const TRect& rect, const TQRDrawing& drawing) {
    const int quiet = std::clamp(drawing.QuietZone, 0, 40);
    // Example: a 21-module symbol with the default zone of 4 spans 29 modules.
    const int n = matrix.Size + 2 * quiet;
    if (matrix.Size <= 0 || rect.Width() <= 0 || rect.Height() <= 0) return;
    const int saved = canvas.SaveDC();
    const auto restore = qScopeGuard([&canvas, saved] { canvas.RestoreDC(saved); });

    const double scale = drawing.WholePixels ? UniformScale(canvas.DeviceTransform()) : 0;
    TRect area = rect;
    if (scale > 0) {
        // Every module edge on a whole pixel, the symbol where it is everywhere else.
        area = canvas.LPtoDP(rect);
        canvas.SetMapping(TCoordMapping{});
    }
    const double side = std::min(area.Width(), area.Height());
    const double module = side / n;
    const double left = area.Left + (area.Width() - side) / 2, top = area.Top + (area.Height() - side) / 2;
    const auto edges = [scale, module](double origin) {
        return std::function<double(int)>([scale, module, origin](int k) {
            const double v = origin + k * module;
            // Each edge is rounded on its own, so single modules may differ by a pixel, but the
            // symbol's whole width stays within a pixel of exact.
            return scale > 0 ? std::round(v) : v;
        });
    };
    const std::function<double(int)> across = edges(left), down = edges(top);
    QPainterPath light;
    light.addRect(QRectF(QPointF(across(0), down(0)), QPointF(across(n), down(n))));
    canvas.FillGlyphs(light, clWhite);
    canvas.FillGlyphs(Modules(matrix, quiet, across, down), drawing.Color);
}

} // namespace vellum
