#pragma once
// Comparing pictures of one card drawn by different outputs: anti-aliased
// edges and a renderer's own pixel rules are explained, a hidden or missing
// object is not.

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vellum::test {

// Pixels of a that b does not explain: some channel lies outside what b's
// 5 x 5 neighbourhood spans, give or take tolerance. Anti-aliased edges, a
// renderer's own pixel rules and a resampled band lie within that span; a
// hidden object does not.
inline int Unexplained(const QImage& a, const QImage& b, int tolerance = 48) {
    constexpr int kReach = 2;
    const int w = b.width(), h = b.height();
    if (a.size() != b.size()) return w * h;
    // Per channel, the least and the most of b around each pixel: rows first, then columns.
    std::vector<uint8_t> low(size_t(w * h * 3)), high(low.size()), rowLow(low.size()), rowHigh(low.size());
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int least = 255, most = 0;
                for (int k = std::max(0, x - kReach); k <= std::min(w - 1, x + kReach); ++k) {
                    const int v = (line[k] >> (16 - 8 * c)) & 0xFF;
                    least = std::min(least, v);
                    most = std::max(most, v);
                }
                rowLow[size_t((y * w + x) * 3 + c)] = uint8_t(least);
                rowHigh[size_t((y * w + x) * 3 + c)] = uint8_t(most);
            }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int least = 255, most = 0;
                for (int k = std::max(0, y - kReach); k <= std::min(h - 1, y + kReach); ++k) {
                    least = std::min<int>(least, rowLow[size_t((k * w + x) * 3 + c)]);
                    most = std::max<int>(most, rowHigh[size_t((k * w + x) * 3 + c)]);
                }
                low[size_t((y * w + x) * 3 + c)] = uint8_t(least);
                high[size_t((y * w + x) * 3 + c)] = uint8_t(most);
            }
    int count = 0;
    for (int y = kReach; y + kReach < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        for (int x = kReach; x + kReach < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = (line[x] >> (16 - 8 * c)) & 0xFF;
                const size_t i = size_t((y * w + x) * 3 + c);
                if (v < low[i] - tolerance || v > high[i] + tolerance) {
                    ++count;
                    break;
                }
            }
    }
    return count;
}

inline int Differing(const QImage& a, const QImage& b) { return Unexplained(a, b) + Unexplained(b, a); }

} // namespace vellum::test
