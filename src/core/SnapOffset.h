#pragma once
// The move that brings a point onto a grid or guide, per axis; none where
// nothing applies. Shared by the stored grid and guides and by the snapping
// of dragged points.

#include <cstdint>
#include <optional>

namespace vellum {

struct TSnapOffset {
    std::optional<int32_t> DX;
    std::optional<int32_t> DY;
};

} // namespace vellum
