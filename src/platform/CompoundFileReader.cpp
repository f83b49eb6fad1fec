/*
 * Parses a compound file image into a TCompoundNode tree, checking each structure before it is
 * used. TReader::Read runs ReadHeader, ReadFat, ReadDirectory, ReadMiniStream and BuildTree in
 * that order, and each step relies on state the earlier ones filled: sector size and count, the
 * FAT, the decoded directory entries and the mini stream bytes. FUsed and FMiniUsed persist across
 * every chain walk, so a sector claimed twice shows up as a loop or a crossing. Any inconsistency
 * throws ECompoundFile through Damaged. When a layout is requested, stream placements are
 * recorded, and only version 3 files end with a filled layout.
 */
#include "platform/CompoundFile.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/Stream.h"
#include "platform/CompoundFileFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vellum {
namespace {

using namespace cfb;

// Every failure goes through here with one message form; [[noreturn]] lets callers use it as a
// bare guard with no else branch.
[[noreturn]] void Damaged(const QString& what) {
    throw ECompoundFile(QStringLiteral("複合ファイルが壊れています (%1)").arg(what));
}

// Single use: Read may be called once, and FImage is only a view, so the image must outlive the
// call.
class TReader {
public:
    TReader(QByteArrayView image, TCompoundLayout* layout) : FImage(image), FLayout(layout) {}
    std::shared_ptr<TCompoundNode> Read();

private:
    // One decoded directory entry. Unused entries keep these defaults because ReadDirectory skips
    // them after reading the type.
    struct TEntry {
        QString Name;
        uint8_t Type = 0;
        uint32_t Left = kNoStream, Right = kNoStream, Child = kNoStream;
        uint32_t Start = 0;
        uint64_t Size = 0;
        std::array<uint8_t, 16> Clsid{};
        uint32_t StateBits = 0;
    };

    void ReadHeader();
    void ReadFat();
    void ReadDirectory();
    void ReadMiniStream();
    std::shared_ptr<TCompoundNode> BuildTree();
    void ReadStreamData(const TEntry& entry, uint32_t id, QByteArray& data);

    // A pointer to sector id; the last sector of the file may be short and reads as zero-padded.
    const uint8_t* Sector(uint32_t id);
    // The sectors of a FAT chain; each sector may belong to one chain only.
    // what() names the chain's owner; it is called only for a message.
    template <class F>
    std::vector<uint32_t> Chain(uint32_t start, F what);
    // Same walk as Chain, but over FMiniFat and FMiniUsed, with indices counting mini sectors
    // inside FMiniStream.
    template <class F>
    std::vector<uint32_t> MiniChain(uint32_t start, F what);
    QString EntryLabel(uint32_t id) const;

    QByteArrayView FImage;
    // Filled while reading when asked for; only version 3 files can be appended to.
    TCompoundLayout* FLayout;
    // Copy of the first kHeaderSize bytes. The header slot takes a whole sector, which matters for
    // version 4, whose sectors are larger.
    uint8_t FHeader[kHeaderSize];
    int FVersion = 3;
    uint32_t FSectorSize = 512;
    // Sectors after the header slot, counting a short last one.
    uint32_t FSectorCount = 0;
    QByteArray FPadded; // the short last sector, zero-padded
    std::vector<uint32_t> FFat;
    // One flag per sector, set by the FAT and DIFAT scan and by every Chain call, and never
    // cleared.
    std::vector<uint8_t> FUsed; // sectors already taken by a chain or the FAT itself
    std::vector<TEntry> FEntries;
    std::vector<uint32_t> FMiniFat;
    std::vector<uint8_t> FMiniUsed;
    QByteArray FMiniStream;
};

// Sector id starts at (id + 1) * FSectorSize because the header occupies the first slot; with
// 512-byte sectors, id 0 is at offset 512. Callers check id < FSectorCount first, so only the last
// sector can run past the end.
const uint8_t* TReader::Sector(uint32_t id) {
    const qsizetype offset = qsizetype(id + 1) * FSectorSize;
    const auto base = reinterpret_cast<const uint8_t*>(FImage.data());
    if (offset + qsizetype(FSectorSize) <= FImage.size()) return base + offset;
    // Only one sector can be short, so the padded copy is built once and reused for every later
    // request.
    if (FPadded.isEmpty()) {
        FPadded = QByteArray(qsizetype(FSectorSize), '\0');
        std::memcpy(FPadded.data(), base + offset, size_t(FImage.size() - offset));
    }
    return reinterpret_cast<const uint8_t*>(FPadded.constData());
}

// Callers may use this before an entry is decoded or when its name is empty; then only the number
// is shown.
QString TReader::EntryLabel(uint32_t id) const {
    if (id < FEntries.size() && !FEntries[id].Name.isEmpty())
        return Format(QStringLiteral("ディレクトリ項目 %d (「%s」)"), int64_t(id), FEntries[id].Name);
    return Format(QStringLiteral("ディレクトリ項目 %d"), int64_t(id));
}

// Validates the fixed header fields and derives FSectorSize and FSectorCount, which every later
// step depends on.
void TReader::ReadHeader() {
    if (FImage.size() < kHeaderSize)
        Damaged(Format(QStringLiteral("ファイルが %d バイトしかなく、512 バイトのヘッダーに足りません"),
                       int64_t(FImage.size())));
    std::memcpy(FHeader, FImage.data(), kHeaderSize);
    if (std::memcmp(FHeader, kSignature, sizeof kSignature) != 0)
        Damaged(QStringLiteral("識別子がありません"));
    const unsigned major = GetLE16(FHeader + hMajorVersion);
    if (major != 3 && major != 4) Damaged(Format(QStringLiteral("不明なバージョン %d です"), major));
    FVersion = int(major);
    if (GetLE16(FHeader + hByteOrder) != 0xFFFE) Damaged(QStringLiteral("バイト順の印が正しくありません"));
    const unsigned shift = GetLE16(FHeader + hSectorShift);
    // Version 3 requires shift 9 (512-byte sectors) and version 4 requires shift 12 (4096 bytes).
    if (shift != (major == 3 ? 9u : 12u))
        Damaged(Format(QStringLiteral("セクターの大きさ %d がバージョン %d に合いません"), shift, major));
    if (GetLE16(FHeader + hMiniSectorShift) != 6)
        Damaged(QStringLiteral("ミニセクターの大きさが正しくありません"));
    if (GetLE32(FHeader + hMiniCutoff) != kMiniStreamCutoff)
        Damaged(QStringLiteral("ミニストリームの境界が 4096 ではありません"));
    FSectorSize = 1u << shift;
    if (FImage.size() < qsizetype(FSectorSize))
        Damaged(QStringLiteral("ヘッダーのセクターの途中でファイルが終わっています"));
    // Ceiling of the bytes after the header slot divided by the sector size: a 1536-byte version 3
    // file gives (1024 + 511) / 512 = 2 sectors, and a 1600-byte one gives (1088 + 511) / 512 = 3,
    // the last one short.
    const int64_t count = (int64_t(FImage.size()) - FSectorSize + FSectorSize - 1) / FSectorSize;
    // Keeps every real sector index at or below kMaxRegSect, below the chain markers.
    if (count > int64_t(kMaxRegSect)) Damaged(QStringLiteral("セクターが多すぎます"));
    FSectorCount = uint32_t(count);
    FUsed.assign(FSectorCount, 0);
}

// Collects the FAT sector numbers, first from the header's slots and then from the DIFAT chain,
// marks each in FUsed, and concatenates their contents into FFat.
void TReader::ReadFat() {
    const uint32_t numFat = GetLE32(FHeader + hNumFatSectors);
    const uint32_t numDifat = GetLE32(FHeader + hNumDifat);
    if (numFat == 0) Damaged(QStringLiteral("FAT がありません"));
    // Bounding both counts by the file's sector count keeps the reserve and the loops below
    // proportional to the image size.
    if (numFat > FSectorCount)
        Damaged(
            Format(QStringLiteral("ヘッダーの FAT セクター数 %d がファイルのセクター数 %d を超えています"),
                   int64_t(numFat), int64_t(FSectorCount)));
    if (numDifat > FSectorCount)
        Damaged(
            Format(QStringLiteral("ヘッダーの DIFAT セクター数 %d がファイルのセクター数 %d を超えています"),
                   int64_t(numDifat), int64_t(FSectorCount)));

    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(numFat);
    auto takeFatSector = [&](uint32_t id) {
        if (id >= FSectorCount)
            Damaged(Format(QStringLiteral("FAT セクター %d がファイルの外にあります"), int64_t(id)));
        if (FUsed[id])
            Damaged(Format(QStringLiteral("FAT セクター %d が二重に登録されています"), int64_t(id)));
        FUsed[id] = 1;
        fatSectors.push_back(id);
    };
    // Header slots are read only until numFat sectors are found; slots past that are ignored.
    for (int i = 0; i < kHeaderDifatEntries && fatSectors.size() < numFat; ++i)
        takeFatSector(GetLE32(FHeader + hDifat + 4 * i));

    uint32_t difat = GetLE32(FHeader + hFirstDifat);
    uint32_t difatSeen = 0;
    // The last 4 bytes of each DIFAT sector link to the next one, so 512 bytes hold 127 entries.
    const uint32_t perDifat = FSectorSize / 4 - 1;
    while (fatSectors.size() < numFat) {
        if (difat == kEndOfChain || difat == kFreeSect)
            Damaged(Format(QStringLiteral("DIFAT が FAT セクター %d 個目で終わっています (%d 個必要)"),
                           int64_t(fatSectors.size()), int64_t(numFat)));
        if (difat >= FSectorCount)
            Damaged(Format(QStringLiteral("DIFAT セクター %d がファイルの外にあります"), int64_t(difat)));
        if (FUsed[difat])
            Damaged(Format(QStringLiteral("DIFAT の連鎖がセクター %d で循環しています"), int64_t(difat)));
        // difatSeen caps the walk at the header's DIFAT count even when the links never reach the
        // end.
        if (++difatSeen > numDifat) Damaged(QStringLiteral("DIFAT がヘッダーの示す長さを超えています"));
        FUsed[difat] = 1;
        const uint8_t* p = Sector(difat);
        for (uint32_t i = 0; i < perDifat && fatSectors.size() < numFat; ++i)
            takeFatSector(GetLE32(p + 4 * i));
        difat = GetLE32(p + 4 * perDifat);
    }

    const uint32_t perSector = FSectorSize / 4;
    // FFat may have more entries than the file has sectors; Chain checks both bounds separately.
    FFat.resize(size_t(numFat) * perSector);
    for (size_t i = 0; i < fatSectors.size(); ++i) {
        const uint8_t* p = Sector(fatSectors[i]);
        for (uint32_t j = 0; j < perSector; ++j) FFat[i * perSector + j] = GetLE32(p + 4 * j);
    }
}

// Follows the FAT from start until kEndOfChain. An empty chain results when start is kEndOfChain.
// The other chain markers lie above kMaxRegSect, so they fail the range check. Marking FUsed here
// means a later chain that reaches an already-used sector fails as well.
template <class F>
std::vector<uint32_t> TReader::Chain(uint32_t start, F what) {
    std::vector<uint32_t> chain;
    for (uint32_t id = start; id != kEndOfChain;) {
        if (id >= FSectorCount)
            Damaged(Format(QStringLiteral("%s の連鎖がファイルの外のセクター %d を指しています"), what(),
                           int64_t(id)));
        if (id >= FFat.size())
            Damaged(Format(QStringLiteral("セクター %d に FAT の項目がありません"), int64_t(id)));
        if (FUsed[id])
            Damaged(Format(QStringLiteral("%s の連鎖がセクター %d で循環しているか他と交差しています"),
                           what(), int64_t(id)));
        FUsed[id] = 1;
        chain.push_back(id);
        id = FFat[id];
    }
    return chain;
}

template <class F>
std::vector<uint32_t> TReader::MiniChain(uint32_t start, F what) {
    std::vector<uint32_t> chain;
    for (uint32_t id = start; id != kEndOfChain;) {
        if (id >= FMiniUsed.size() || id >= FMiniFat.size())
            Damaged(
                Format(QStringLiteral("%s のミニ連鎖がミニストリームの外のミニセクター %d を指しています"),
                       what(), int64_t(id)));
        if (FMiniUsed[id])
            Damaged(
                Format(QStringLiteral("%s のミニ連鎖がミニセクター %d で循環しているか他と交差しています"),
                       what(), int64_t(id)));
        FMiniUsed[id] = 1;
        chain.push_back(id);
        id = FMiniFat[id];
    }
    return chain;
}

// Reads the directory chain and decodes every entry slot. Each sector holds FSectorSize /
// kDirEntrySize entries, so entry ids run continuously across the chain's sectors.
void TReader::ReadDirectory() {
    const std::vector<uint32_t> chain =
        Chain(GetLE32(FHeader + hFirstDirSector), [] { return QStringLiteral("ディレクトリ"); });
    if (chain.empty()) Damaged(QStringLiteral("ディレクトリが空です"));
    const uint32_t perSector = FSectorSize / kDirEntrySize;
    FEntries.resize(chain.size() * perSector);
    for (size_t s = 0; s < chain.size(); ++s) {
        const uint8_t* sector = Sector(chain[s]);
        for (uint32_t k = 0; k < perSector; ++k) {
            const uint32_t id = uint32_t(s * perSector + k);
            const uint8_t* p = sector + k * kDirEntrySize;
            TEntry& e = FEntries[id];
            e.Type = p[dType];
            if (e.Type == etUnused) continue;
            if (e.Type != etStorage && e.Type != etStream && e.Type != etRoot)
                Damaged(Format(QStringLiteral("%s の種類 %d が不明です"), EntryLabel(id), p[dType]));
            const unsigned nameBytes = GetLE16(p + dNameLength);
            // The length counts bytes including a terminating UTF-16 zero, so 4 to 64 even bytes
            // means 1 to 31 characters; 10 bytes gives 10 / 2 - 1 = 4.
            if (nameBytes < 4 || nameBytes > 64 || nameBytes % 2 != 0)
                Damaged(Format(QStringLiteral("%s の名前の長さ %d バイトが正しくありません"), EntryLabel(id),
                               nameBytes));
            e.Name.resize(nameBytes / 2 - 1);
            for (int i = 0; i < e.Name.size(); ++i) e.Name[i] = QChar(GetLE16(p + dName + 2 * i));
            e.Left = GetLE32(p + dLeft);
            e.Right = GetLE32(p + dRight);
            e.Child = GetLE32(p + dChild);
            std::memcpy(e.Clsid.data(), p + dClsid, 16);
            e.StateBits = GetLE32(p + dStateBits);
            e.Start = GetLE32(p + dStart);
            // Version 3 writers were allowed to leave the upper half of the size undefined.
            e.Size = FVersion == 3 ? GetLE32(p + dSize) : GetLE64(p + dSize);
        }
    }
    // The chain is non-empty, so entry 0 exists; exactly one root, at index 0, is allowed.
    if (FEntries[0].Type != etRoot) Damaged(QStringLiteral("最初のディレクトリ項目がルートではありません"));
    for (size_t id = 1; id < FEntries.size(); ++id)
        if (FEntries[id].Type == etRoot)
            Damaged(Format(QStringLiteral("%s が二つ目のルートです"), EntryLabel(uint32_t(id))));
}

// Loads the mini FAT if the header names one, then copies the mini stream (the root entry's FAT
// chain) into FMiniStream, padded to whole mini sectors.
void TReader::ReadMiniStream() {
    const TEntry& root = FEntries[0];
    const uint32_t numMiniFat = GetLE32(FHeader + hNumMiniFat);
    const uint32_t firstMiniFat = GetLE32(FHeader + hFirstMiniFat);
    if (numMiniFat > FSectorCount)
        Damaged(QStringLiteral("ヘッダーのミニ FAT セクター数がファイルのセクター数を超えています"));
    // A count of zero together with a free or end-of-chain start means there is no mini FAT.
    // Either a nonzero count or any other start forces the chain to be read.
    if (numMiniFat > 0 || (firstMiniFat != kEndOfChain && firstMiniFat != kFreeSect)) {
        const std::vector<uint32_t> chain = Chain(firstMiniFat, [] { return QStringLiteral("ミニ FAT"); });
        const uint32_t perSector = FSectorSize / 4;
        FMiniFat.resize(chain.size() * perSector);
        for (size_t s = 0; s < chain.size(); ++s) {
            const uint8_t* p = Sector(chain[s]);
            for (uint32_t j = 0; j < perSector; ++j) FMiniFat[s * perSector + j] = GetLE32(p + 4 * j);
        }
    }
    // With no mini stream, FMiniUsed stays empty, so any non-empty stream under the cutoff fails
    // MiniChain's range check.
    if (root.Size == 0) return;
    // Checked before allocating, so a forged size cannot force a huge buffer.
    if (root.Size > uint64_t(FImage.size()))
        Damaged(Format(QStringLiteral("ミニストリームの大きさ %d バイトがファイルを超えています"),
                       int64_t(root.Size)));
    const std::vector<uint32_t> chain = Chain(root.Start, [] { return QStringLiteral("ミニストリーム"); });
    if (uint64_t(chain.size()) * FSectorSize < root.Size)
        Damaged(QStringLiteral("ミニストリームがルート項目の示す長さより短くなっています"));
    // Whole mini sectors: a last one cut short by the root's size reads as zero-padded.
    const uint64_t padded = (root.Size + kMiniSectorSize - 1) / kMiniSectorSize * kMiniSectorSize;
    FMiniStream = QByteArray(qsizetype(padded), '\0');
    for (size_t s = 0; s * FSectorSize < root.Size; ++s) {
        const uint64_t at = uint64_t(s) * FSectorSize;
        std::memcpy(FMiniStream.data() + at, Sector(chain[s]),
                    size_t(std::min<uint64_t>(FSectorSize, root.Size - at)));
    }
    // Sized from the root's size rather than the mini FAT's length, so mini chains cannot reach
    // past the bytes actually present.
    FMiniUsed.assign(size_t(padded / kMiniSectorSize), 0);
    if (FLayout) {
        FLayout->MiniStreamSectors = chain;
        FLayout->MiniSectorCount = uint32_t(padded / kMiniSectorSize);
    }
}

// Streams under kMiniStreamCutoff are read from FMiniStream through the mini FAT; larger ones are
// read from file sectors through the FAT. data is filled in place.
void TReader::ReadStreamData(const TEntry& entry, uint32_t id, QByteArray& data) {
    // Keyed by the buffer address of data after it is filled. Build later finds an unchanged
    // stream because the node's Data() still has the same address.
    auto place = [this, &data](std::vector<uint32_t> chain, bool mini) {
        if (FLayout)
            FLayout->Streams.emplace(data.constData(),
                                     TCompoundLayout::TPlaced{data, std::move(chain), mini});
    };
    // Empty streams walk no chain and are not placed, whatever their start field holds.
    if (entry.Size == 0) return;
    auto what = [this, id] { return EntryLabel(id); };
    if (entry.Size > uint64_t(FImage.size()))
        Damaged(Format(QStringLiteral("%s の大きさ %d バイトがファイルを超えています"), what(),
                       int64_t(entry.Size)));
    // Limits the size to what a QByteArray allocation takes, after the file-size bound above.
    if (entry.Size > uint64_t(INT32_MAX)) Damaged(Format(QStringLiteral("%s が大きすぎます"), what()));
    if (entry.Size < kMiniStreamCutoff) {
        const std::vector<uint32_t> chain = MiniChain(entry.Start, what);
        if (uint64_t(chain.size()) * kMiniSectorSize < entry.Size)
            Damaged(Format(QStringLiteral("%s のミニ連鎖が大きさより短くなっています"), what()));
        data = QByteArray(qsizetype(entry.Size), Qt::Uninitialized);
        for (size_t s = 0; s * kMiniSectorSize < entry.Size; ++s) {
            const uint64_t at = uint64_t(s) * kMiniSectorSize;
            std::memcpy(data.data() + at, FMiniStream.constData() + qsizetype(chain[s]) * kMiniSectorSize,
                        size_t(std::min<uint64_t>(kMiniSectorSize, entry.Size - at)));
        }
        place(chain, true);
        return;
    }
    const std::vector<uint32_t> chain = Chain(entry.Start, what);
    if (uint64_t(chain.size()) * FSectorSize < entry.Size)
        Damaged(Format(QStringLiteral("%s の連鎖が大きさより短くなっています"), what()));
    data = QByteArray(qsizetype(entry.Size), Qt::Uninitialized);
    for (size_t s = 0; s * FSectorSize < entry.Size; ++s) {
        const uint64_t at = uint64_t(s) * FSectorSize;
        std::memcpy(data.data() + at, Sector(chain[s]),
                    size_t(std::min<uint64_t>(FSectorSize, entry.Size - at)));
    }
    place(chain, false);
}

// Walks every sibling tree with an explicit stack, so deep or long trees cannot overflow the call
// stack. Each popped id is checked, turned into a node under its parent, and its left and right
// siblings are pushed for the same parent. Storages push their child tree for the new node.
// Colours are not checked.
std::shared_ptr<TCompoundNode> TReader::BuildTree() {
    auto root = TCompoundNode::NewRoot();
    root->Clsid = FEntries[0].Clsid;
    root->StateBits = FEntries[0].StateBits;
    std::vector<uint8_t> seen(FEntries.size(), 0);
    // Marking the root as seen makes any link back to entry 0 fail as a repeat link.
    seen[0] = 1;
    // Each item: an entry of a sibling tree and the storage it belongs to.
    std::vector<std::pair<uint32_t, TCompoundNode*>> work;
    work.emplace_back(FEntries[0].Child, root.get());
    while (!work.empty()) {
        auto [id, parent] = work.back();
        work.pop_back();
        // kNoStream ends a branch.
        if (id == kNoStream) continue;
        if (id >= FEntries.size())
            Damaged(Format(QStringLiteral("ディレクトリのリンクがディレクトリの外の項目 %d を指しています"),
                           int64_t(id)));
        // seen catches both cycles and entries shared between two trees.
        if (seen[id]) Damaged(Format(QStringLiteral("%s が二回以上リンクされています"), EntryLabel(id)));
        seen[id] = 1;
        const TEntry& e = FEntries[id];
        if (e.Type != etStorage && e.Type != etStream)
            Damaged(Format(QStringLiteral("ディレクトリのリンクが使われていない%sを指しています"),
                           EntryLabel(id)));
        const QString problem = TCompoundNode::NameProblem(e.Name);
        if (!problem.isEmpty()) Damaged(problem);
        // A name already present under this parent is rejected instead of overwriting the earlier
        // node.
        if (parent->Child(e.Name))
            Damaged(Format(QStringLiteral("名前「%s」が一つのストレージに二つあります"), e.Name));
        auto node = parent->AddChild(e.Type == etStorage ? TCompoundNode::TKind::Storage
                                                         : TCompoundNode::TKind::Stream,
                                     e.Name);
        node->Clsid = e.Clsid;
        node->StateBits = e.StateBits;
        if (e.Type == etStream) {
            if (e.Child != kNoStream)
                Damaged(Format(QStringLiteral("ストリーム %s に子があります"), EntryLabel(id)));
            ReadStreamData(e, id, node->Data());
        } else {
            work.emplace_back(e.Child, node.get());
        }
        work.emplace_back(e.Left, parent);
        work.emplace_back(e.Right, parent);
    }
    // After the walk, any used entry that was never reached is an error, so every decoded entry
    // ends up in the tree.
    for (size_t id = 1; id < FEntries.size(); ++id)
        if (FEntries[id].Type != etUnused && !seen[id])
            Damaged(Format(QStringLiteral("%s にルートから到達できません"), EntryLabel(uint32_t(id))));
    return root;
}

// The order is required: each step reads the fields the previous one set.
std::shared_ptr<TCompoundNode> TReader::Read() {
    ReadHeader();
    ReadFat();
    ReadDirectory();
    ReadMiniStream();
    auto root = BuildTree();
    if (FLayout) {
        // Only version 3 layouts are kept, because appending writes 512-byte sectors. A version 4
        // file gets a cleared layout instead.
        if (FVersion == 3) {
            FLayout->Valid = true;
            FLayout->SectorCount = FSectorCount;
            // Counts the sectors claimed by the FAT, the DIFAT and every chain walked.
            // AppendCompoundFile compares this count with the total to decide when to rewrite the
            // file whole.
            FLayout->LiveSectors = uint64_t(std::count(FUsed.begin(), FUsed.end(), uint8_t(1)));
            FLayout->Header = QByteArray(reinterpret_cast<const char*>(FHeader), kHeaderSize);
        } else {
            FLayout->Clear();
        }
    }
    return root;
}

} // namespace

// The layout is filled locally, so when reading throws, the caller's layout is left unchanged.
std::shared_ptr<TCompoundNode> ReadCompoundFile(QByteArrayView image, TCompoundLayout* layout) {
    TCompoundLayout read;
    auto root = TReader(image, layout ? &read : nullptr).Read();
    if (layout) *layout = std::move(read);
    return root;
}

} // namespace vellum
