#pragma once
// Where the streams of a compound file lie on disk, kept between commits of
// a file that stays open, so a commit can append only what changed and
// leave every sector of the previous state untouched.

#include <QByteArray>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vellum {

struct TCompoundLayout {
    // The bytes of one stream as written and the sectors (or mini sectors) holding them.
    struct TPlaced {
        // Shares the stream's data: as long as the stream is not written to, its
        // data pointer stays the same, so an equal pointer means equal bytes.
        QByteArray Bytes;
        std::vector<uint32_t> Sectors;
        bool Mini = false;
    };

    bool Valid = false;
    // Sectors after the header that the file holds, in use or dead.
    uint64_t SectorCount = 0;
    // Sectors that the current state uses; the rest are dead and freed by a whole rewrite.
    uint64_t LiveSectors = 0;
    std::vector<uint32_t> MiniStreamSectors;
    uint32_t MiniSectorCount = 0;
    // The header as it stands in the file; an append checks it first.
    QByteArray Header;
    // Keyed by the data pointer of the placed bytes.
    std::unordered_map<const char*, TPlaced> Streams;

    void Clear() { *this = TCompoundLayout(); }
};

} // namespace vellum
