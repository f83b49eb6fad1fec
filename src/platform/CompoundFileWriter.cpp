/*
 * Turns a TCompoundNode tree into version 3 compound file sectors and, for appends, patches an
 * existing file in place. Build does all the layout work: it numbers directory entries breadth
 * first, decides for each stream whether a base layout's sectors can be reused, places every
 * region, fills the FAT, mini FAT, directory and DIFAT, and returns a header plus the bytes of the
 * sectors from TBuilt::First on. WriteCompoundFile calls it with no base to get a whole image.
 * AppendCompoundFile passes the file's last layout, writes and syncs the tail, then overwrites the
 * header.
 */
#include "platform/CompoundFile.h"

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "platform/AtomicFile.h"
#include "platform/CompoundFileFormat.h"
#include "platform/CompoundLayout.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace vellum {
namespace {

using namespace cfb;

// Only 512-byte sectors are written, matching the version 3 header below.
constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kFatPerSector = kSectorSize / 4;
// The last slot of each DIFAT sector holds the link to the next one.
constexpr uint32_t kDifatPerSector = kFatPerSector - 1;

// Start defaults to kEndOfChain, which is what empty streams and an absent mini stream record.
struct TOutEntry {
    const TCompoundNode* Node = nullptr;
    uint32_t Left = kNoStream, Right = kNoStream, Child = kNoStream;
    uint8_t Color = clBlack;
    uint32_t Start = kEndOfChain;
    uint64_t Size = 0;
};

// Examples: CeilDiv(4096, 512) = 8 and CeilDiv(4097, 512) = 9. The result is cut to 32 bits; the
// size check in Build bounds the totals it feeds.
uint32_t CeilDiv(uint64_t a, uint64_t b) { return uint32_t((a + b - 1) / b); }

// Links the sorted siblings entries[base .. base+count) into a balanced tree
// coloured as a valid red-black tree: every level is full except perhaps the
// deepest, whose nodes are red. Returns the tree's root.
uint32_t LinkSiblings(std::vector<TOutEntry>& entries, uint32_t base, uint32_t count) {
    if (count == 0) return kNoStream;
    int levels = 0;
    while ((uint64_t(1) << levels) - 1 < count) ++levels;
    const bool full = (uint64_t(1) << levels) - 1 == count;
    struct TRange {
        uint32_t Lo, Hi;
        int Depth;
        // Points into entries, which is safe because nothing here grows the vector while ranges
        // are pending.
        uint32_t* Link;
    };
    uint32_t top = kNoStream;
    std::vector<TRange> work{{0, count, 0, &top}};
    while (!work.empty()) {
        TRange r = work.back();
        work.pop_back();
        if (r.Lo >= r.Hi) continue;
        const uint32_t mid = r.Lo + (r.Hi - r.Lo) / 2;
        const uint32_t id = base + mid;
        *r.Link = id;
        entries[id].Color = !full && r.Depth == levels - 1 ? clRed : clBlack;
        work.push_back({r.Lo, mid, r.Depth + 1, &entries[id].Left});
        work.push_back({mid + 1, r.Hi, r.Depth + 1, &entries[id].Right});
    }
    return top;
}

// The root always gets the name "Root Entry" but its node's own Clsid and StateBits. The length
// counts the zero terminator, which is already present in the zeroed buffer: 10 characters give 22
// bytes. Storages record zero start and size.
void PutEntry(uint8_t* p, const TOutEntry& e, bool root) {
    const QString name = root ? QStringLiteral("Root Entry") : e.Node->Name();
    for (int i = 0; i < name.size(); ++i) PutLE16(p + dName + 2 * i, name[i].unicode());
    PutLE16(p + dNameLength, uint16_t((name.size() + 1) * 2));
    p[dType] = root ? etRoot : e.Node->IsStorage() ? etStorage : etStream;
    p[dColor] = e.Color;
    PutLE32(p + dLeft, e.Left);
    PutLE32(p + dRight, e.Right);
    PutLE32(p + dChild, e.Child);
    std::memcpy(p + dClsid, e.Node->Clsid.data(), 16);
    PutLE32(p + dStateBits, e.Node->StateBits);
    const bool storage = !root && e.Node->IsStorage();
    PutLE32(p + dStart, storage ? 0 : e.Start);
    PutLE64(p + dSize, storage ? 0 : e.Size);
}

// What one build gives: the sectors from First on, the header that points
// at them, and the layout they make.
struct TBuilt {
    // Header is the full header. Tail holds sectors First through Total - 1. First is the base's
    // sector count, or 0.
    QByteArray Header;
    QByteArray Tail;
    uint64_t First = 0;
    uint64_t Total = 0;
    TCompoundLayout Layout;
};

// Lays a tree out after the sectors of base (none when base is null): streams
// whose bytes base already holds keep their sectors, everything else (new and
// changed streams, the mini FAT, the directory, the DIFAT and the FAT) goes
// after them, in that order. Without a base this is the whole file, the same
// bytes for the same tree.
TBuilt Build(const TCompoundNode& root, const TCompoundLayout* base) {
    // An invalid base is treated as none, so the result is a whole file.
    if (base && !base->Valid) base = nullptr;
    // Directory: breadth first, each storage's children numbered in sibling order.
    std::vector<TOutEntry> entries;
    entries.push_back({&root});
    for (size_t i = 0; i < entries.size(); ++i) {
        const TCompoundNode* node = entries[i].Node;
        if (!node->IsStorage()) continue;
        const auto firstChild = uint32_t(entries.size());
        // Children are numbered in the order Children() iterates, which LinkSiblings takes as
        // sibling order. Bad names throw before anything is written.
        for (const auto& [key, child] : node->Children()) {
            TCompoundNode::CheckName(child->Name());
            entries.push_back({child.get()});
        }
        // Index access is used because the push_back calls above may move entries; node pointers
        // stay valid.
        entries[i].Child = LinkSiblings(entries, firstChild, uint32_t(entries.size() - firstChild));
    }
    if (entries.size() > kMaxRegSect)
        throw EOleSysError(QStringLiteral("複合ファイルの要素が多すぎます"), stg::kMediumFull);

    const uint64_t first = base ? base->SectorCount : 0;
    const std::vector<uint32_t> noSectors;
    const std::vector<uint32_t>& oldMiniChain = base ? base->MiniStreamSectors : noSectors;
    // Mini slots the existing mini stream sectors already provide, 8 per 512-byte sector: 3 old
    // sectors give 24 slots.
    const uint64_t oldMiniCapacity = uint64_t(oldMiniChain.size()) * (kSectorSize / kMiniSectorSize);

    // Streams: kept where base holds their bytes (each placement serves one entry), else new.
    std::vector<const TCompoundLayout::TPlaced*> kept(entries.size(), nullptr);
    std::unordered_set<const char*> taken;
    uint64_t newSectors = 0, newMini = 0;
    for (size_t i = 1; i < entries.size(); ++i) {
        TOutEntry& e = entries[i];
        if (!e.Node->IsStream()) continue;
        const QByteArray& bytes = e.Node->Data();
        e.Size = uint64_t(bytes.size());
        if (e.Size == 0) continue;
        const bool mini = e.Size < kMiniStreamCutoff;
        if (base) {
            // Reused only when the buffer address, the mini-ness, the size and a non-empty chain
            // all match. taken stops two nodes sharing one buffer from both claiming one chain;
            // the second one gets a fresh copy.
            const auto found = base->Streams.find(bytes.constData());
            if (found != base->Streams.end() && found->second.Mini == mini &&
                found->second.Bytes.size() == bytes.size() && !found->second.Sectors.empty() &&
                taken.insert(bytes.constData()).second) {
                kept[i] = &found->second;
                e.Start = found->second.Sectors.front();
                continue;
            }
        }
        if (mini) {
            // New mini streams go after the old capacity, never into free slots inside it, so kept
            // mini streams never move.
            e.Start = uint32_t(oldMiniCapacity + newMini);
            newMini += CeilDiv(e.Size, kMiniSectorSize);
        } else {
            e.Start = uint32_t(first + newSectors);
            newSectors += CeilDiv(e.Size, kSectorSize);
        }
    }

    // Sector layout after the base: new large streams, the mini stream's new
    // sectors, mini FAT, directory, DIFAT, FAT.
    const uint64_t miniCount = newMini ? oldMiniCapacity + newMini : base ? base->MiniSectorCount : 0;
    const uint64_t miniStreamBytes = miniCount * kMiniSectorSize;
    const uint64_t miniStreamSectors =
        std::max<uint64_t>(CeilDiv(miniStreamBytes, kSectorSize), oldMiniChain.size());
    const uint64_t newMiniStreamSectors = miniStreamSectors - oldMiniChain.size();
    const uint64_t miniStreamStart = first + newSectors;
    const uint64_t miniFatStart = miniStreamStart + newMiniStreamSectors;
    const uint64_t miniFatSectors = CeilDiv(miniCount, kFatPerSector);
    const uint64_t dirStart = miniFatStart + miniFatSectors;
    const uint64_t dirSectors = CeilDiv(entries.size(), kSectorSize / kDirEntrySize);
    const uint64_t data = dirStart + dirSectors;
    uint64_t fatSectors = 0, difatSectors = 0;
    // The FAT must also cover its own sectors and the DIFAT, so the counts are iterated to a fixed
    // point. For 200 data sectors: f = 2, x = 0, then the total is 202, f is still 2, and the loop
    // stops.
    for (;;) {
        const uint64_t total = data + fatSectors + difatSectors;
        const uint64_t f = CeilDiv(total, kFatPerSector);
        const uint64_t x = f > kHeaderDifatEntries ? CeilDiv(f - kHeaderDifatEntries, kDifatPerSector) : 0;
        if (f == fatSectors && x == difatSectors) break;
        fatSectors = f;
        difatSectors = x;
    }
    const uint64_t total = data + difatSectors + fatSectors;
    // The total stays below kMaxRegSect, byte offsets fit in a signed file offset, and the tail
    // fits in a QByteArray.
    if (total >= kMaxRegSect || (total + 1) * kSectorSize > uint64_t(INT64_MAX / 2) ||
        (total - first) * kSectorSize > uint64_t(INT32_MAX))
        throw EOleSysError(QStringLiteral("複合ファイルが大きくなりすぎます"), stg::kMediumFull);
    const uint64_t difatStart = data;
    const uint64_t fatStart = data + difatSectors;

    std::vector<uint32_t> miniChain = oldMiniChain;
    for (uint64_t k = 0; k < newMiniStreamSectors; ++k) miniChain.push_back(uint32_t(miniStreamStart + k));
    // The root entry's start and size describe the mini stream.
    entries[0].Start = miniChain.empty() ? kEndOfChain : miniChain.front();
    entries[0].Size = miniStreamBytes;

    TBuilt built;
    built.First = first;
    built.Total = total;
    // Zero-filled, so the padding after stream data and unused table space are zero.
    built.Tail = QByteArray(qsizetype((total - first) * kSectorSize), '\0');
    auto sector = [&](uint64_t id) {
        return reinterpret_cast<uint8_t*>(built.Tail.data()) + (id - first) * kSectorSize;
    };

    // Covers every sector including the base's. Base sectors not relinked below stay free here,
    // which is how an append frees the sectors of replaced streams and old tables.
    std::vector<uint32_t> fat(size_t(fatSectors * kFatPerSector), kFreeSect);
    std::vector<uint32_t> miniFat(size_t(miniFatSectors * kFatPerSector), kFreeSect);
    // chain links a contiguous run; link below links an arbitrary list, as kept chains and the
    // mini stream's sectors are.
    auto chain = [](std::vector<uint32_t>& table, uint64_t start, uint64_t count) {
        for (uint64_t k = 0; k < count; ++k)
            table[size_t(start + k)] = k + 1 < count ? uint32_t(start + k + 1) : kEndOfChain;
    };
    auto link = [](std::vector<uint32_t>& table, const std::vector<uint32_t>& ids) {
        for (size_t k = 0; k < ids.size(); ++k) table[ids[k]] = k + 1 < ids.size() ? ids[k + 1] : kEndOfChain;
    };
    TCompoundLayout& layout = built.Layout;
    uint64_t live = 0;
    for (size_t i = 1; i < entries.size(); ++i) {
        const TOutEntry& e = entries[i];
        if (!e.Node->IsStream() || e.Size == 0) continue;
        const QByteArray& bytes = e.Node->Data();
        const bool mini = e.Size < kMiniStreamCutoff;
        TCompoundLayout::TPlaced placed{bytes, {}, mini};
        if (kept[i]) {
            placed.Sectors = kept[i]->Sectors;
        } else {
            const uint64_t count = CeilDiv(e.Size, mini ? kMiniSectorSize : kSectorSize);
            for (uint64_t k = 0; k < count; ++k) placed.Sectors.push_back(uint32_t(e.Start + k));
            // New mini slots start at oldMiniCapacity, which is exactly the first byte of the new
            // mini stream sectors, so the offset is relative to that capacity.
            uint8_t* to = mini ? sector(miniStreamStart) + (e.Start - oldMiniCapacity) * kMiniSectorSize
                               : sector(e.Start);
            std::memcpy(to, bytes.constData(), size_t(e.Size));
        }
        link(mini ? miniFat : fat, placed.Sectors);
        // Mini streams are counted through the mini stream's own sectors in the total below, not
        // per stream.
        if (!mini) live += placed.Sectors.size();
        layout.Streams.emplace(bytes.constData(), std::move(placed));
    }
    link(fat, miniChain);
    chain(fat, miniFatStart, miniFatSectors);
    chain(fat, dirStart, dirSectors);
    for (uint64_t k = 0; k < difatSectors; ++k) fat[size_t(difatStart + k)] = kDifSect;
    for (uint64_t k = 0; k < fatSectors; ++k) fat[size_t(fatStart + k)] = kFatSect;

    for (size_t k = 0; k < miniFat.size(); ++k) PutLE32(sector(miniFatStart) + 4 * k, miniFat[k]);
    for (size_t i = 0; i < entries.size(); ++i)
        PutEntry(sector(dirStart) + i * kDirEntrySize, entries[i], i == 0);
    // Spare slots in the last directory sector stay zero except their links.
    for (size_t i = entries.size(); i < size_t(dirSectors) * (kSectorSize / kDirEntrySize); ++i) {
        uint8_t* p = sector(dirStart) + i * kDirEntrySize;
        PutLE32(p + dLeft, kNoStream);
        PutLE32(p + dRight, kNoStream);
        PutLE32(p + dChild, kNoStream);
    }
    for (size_t k = 0; k < fat.size(); ++k) PutLE32(sector(fatStart) + 4 * k, fat[k]);

    built.Header = QByteArray(kHeaderSize, '\0');
    auto header = reinterpret_cast<uint8_t*>(built.Header.data());
    std::memcpy(header, kSignature, sizeof kSignature);
    PutLE16(header + hMinorVersion, 0x003E);
    PutLE16(header + hMajorVersion, 3);
    PutLE16(header + hByteOrder, 0xFFFE);
    PutLE16(header + hSectorShift, 9);
    PutLE16(header + hMiniSectorShift, 6);
    PutLE32(header + hNumFatSectors, uint32_t(fatSectors));
    PutLE32(header + hFirstDirSector, uint32_t(dirStart));
    PutLE32(header + hMiniCutoff, kMiniStreamCutoff);
    PutLE32(header + hFirstMiniFat, miniFatSectors ? uint32_t(miniFatStart) : kEndOfChain);
    PutLE32(header + hNumMiniFat, uint32_t(miniFatSectors));
    PutLE32(header + hFirstDifat, difatSectors ? uint32_t(difatStart) : kEndOfChain);
    PutLE32(header + hNumDifat, uint32_t(difatSectors));
    // FAT sector numbers: 109 in the header, the rest in the DIFAT sectors.
    for (uint64_t k = 0; k < uint64_t(kHeaderDifatEntries) + difatSectors * kDifatPerSector; ++k) {
        const uint32_t value = k < fatSectors ? uint32_t(fatStart + k) : kFreeSect;
        if (k < uint64_t(kHeaderDifatEntries)) {
            PutLE32(header + hDifat + 4 * k, value);
        } else {
            const uint64_t j = k - kHeaderDifatEntries;
            PutLE32(sector(difatStart + j / kDifatPerSector) + 4 * (j % kDifatPerSector), value);
        }
    }
    // Each DIFAT sector's last slot chains to the next; the last one ends the chain.
    for (uint64_t d = 0; d < difatSectors; ++d)
        PutLE32(sector(difatStart + d) + 4 * kDifatPerSector,
                d + 1 < difatSectors ? uint32_t(difatStart + d + 1) : kEndOfChain);

    layout.Valid = true;
    layout.SectorCount = total;
    // Everything the new FAT references; the rest of Total is dead space left by earlier layouts.
    layout.LiveSectors = live + miniChain.size() + miniFatSectors + dirSectors + difatSectors + fatSectors;
    layout.MiniStreamSectors = std::move(miniChain);
    layout.MiniSectorCount = uint32_t(miniCount);
    layout.Header = built.Header;
    return built;
}

} // namespace

// With no base, First is 0, so the header followed by the tail is the whole file.
QByteArray WriteCompoundFile(const TCompoundNode& root, TCompoundLayout* layout) {
    TBuilt built = Build(root, nullptr);
    QByteArray image = built.Header + built.Tail;
    if (layout) *layout = std::move(built.Layout);
    return image;
}

namespace {

// Appends leave dead sectors behind; a file with more dead than live sectors
// (and more than this many) is rewritten whole instead.
constexpr uint64_t kDeadSectorsBeforeRewrite = 256;

// Writes all bytes at offset in chunks of at most 1 GiB, retrying on EINTR and continuing after
// partial writes. A zero-byte write counts as failure.
bool WriteAt(int fd, const QByteArray& bytes, uint64_t offset) {
    const char* p = bytes.constData();
    qsizetype n = bytes.size();
    while (n > 0) {
        const ssize_t done = ::pwrite(fd, p, size_t(std::min<qsizetype>(n, 1 << 30)), off_t(offset));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        p += done;
        n -= done;
        offset += uint64_t(done);
    }
    return true;
}

} // namespace

// Returns false before touching the file when the layout is unusable, when there is too much dead
// space, or when the file's header no longer matches the layout's.
bool AppendCompoundFile(const TCompoundNode& root, const QString& fileName, TCompoundLayout& layout) {
    if (!layout.Valid || layout.Header.size() != kHeaderSize) return false;
    TBuilt built = Build(root, &layout);
    const uint64_t dead = built.Total - built.Layout.LiveSectors;
    // Example: 1000 sectors with 400 live leaves 600 dead, more than both 400 and 256, so the file
    // is rewritten whole.
    if (dead > built.Layout.LiveSectors && dead > kDeadSectorsBeforeRewrite) return false;

    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    // Gone, replaced or not writable: the whole rewrite says why, or makes it anew.
    if (fd < 0) return false;
    const auto closer = qScopeGuard([fd] { ::close(fd); });
    QByteArray onDisk(kHeaderSize, '\0');
    // A different header means the file changed since the layout was taken, so the layout's sector
    // numbers cannot be trusted.
    if (::pread(fd, onDisk.data(), kHeaderSize, 0) != kHeaderSize || onDisk != layout.Header) return false;

    // The new sectors first, on the disk before the header points at them: until
    // the header is written the file reads as its previous state.
    if (!WriteAt(fd, built.Tail, (built.First + 1) * kSectorSize) || ::fdatasync(fd) != 0)
        RaiseFileWriteError(fileName, errno);
    // Written only after the tail is synced; this single header write switches the file to the new
    // tables.
    if (!WriteAt(fd, built.Header, 0) || ::fdatasync(fd) != 0) RaiseFileWriteError(fileName, errno);
    // Whatever an earlier killed append left past the end.
    if (::ftruncate(fd, off_t((built.Total + 1) * kSectorSize)) != 0) {
        // Harmless: the sectors past the end are not referenced.
    }
    // Replaced only after both writes succeed. If a write throws, the caller keeps the old layout.
    layout = std::move(built.Layout);
    return true;
}

} // namespace vellum
