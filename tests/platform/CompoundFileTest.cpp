/*
 * Tests the compound file reader and writer: round trips of sample trees, the exact bytes of small
 * images, name rules, the red-black shape of sibling trees in the written directory, very wide and
 * very deep trees, DIFAT-sized streams, a hand-built version 4 image, and appending changed
 * streams to a saved file. Several checks read the image directly at header offsets from the
 * compound file format, with RawDirectory and CheckRedBlack walking the directory sectors apart
 * from the reader. The append tests save once to fill a TCompoundLayout, then change the same tree
 * and call AppendCompoundFile with that layout; one of them falls back to a full save when the
 * append refuses.
 */
#include "platform/CompoundFile.h"

#include "CompoundTestUtil.h"
#include "base/Exceptions.h"
#include "base/Stream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace vellum;
using vellum::test::ListTree;
using vellum::test::Pattern;

namespace {

using TKind = TCompoundNode::TKind;

// Writes the tree to an in-memory image and reads it straight back, so a test sees only what
// survives serialization.
std::shared_ptr<TCompoundNode> RoundTrip(const TCompoundNode& root) {
    return ReadCompoundFile(WriteCompoundFile(root));
}

// Compares two names the way the directory orders siblings, through each name's key; CheckRedBlack
// uses it for its strict bounds.
bool CfbLess(const QString& a, const QString& b) {
    return TCompoundNameLess()(TCompoundNode::NameKey(a), TCompoundNode::NameKey(b));
}

// The raw directory of a version 3 file as our writer lays it out (contiguous directory sectors).
struct TRawEntry {
    QString Name;
    // Type and Color are the raw bytes at entry offsets 0x42 and 0x43; in the compound file format
    // colour 0 is red and 1 is black.
    uint8_t Type, Color;
    // Sibling and child links are entry ids, with 0xFFFFFFFF meaning no entry.
    uint32_t Left, Right, Child;
};

// Follows the directory chain from the header's first directory sector (offset 0x30), indexing the
// FAT as one run starting at the first FAT sector listed at 0x4C, so it assumes 512-byte sectors
// and contiguous FAT sectors. Sector s starts at byte (s + 1) * 512 because the header fills the
// first 512 bytes, and each sector holds four 128-byte entries.
std::vector<TRawEntry> RawDirectory(const QByteArray& image) {
    const auto* p = reinterpret_cast<const uint8_t*>(image.constData());
    const uint32_t dirStart = GetLE32(p + 0x30);
    const uint32_t fatSector = GetLE32(p + 0x4C);
    std::vector<TRawEntry> entries;
    // 0xFFFFFFFE in the FAT ends the chain.
    for (uint32_t s = dirStart; s != 0xFFFFFFFEu; s = GetLE32(p + (fatSector + 1) * 512 + 4 * s)) {
        for (int k = 0; k < 4; ++k) {
            const uint8_t* e = p + (s + 1) * 512 + k * 128;
            TRawEntry r{QString(), e[0x42], e[0x43], GetLE32(e + 0x44), GetLE32(e + 0x48), GetLE32(e + 0x4C)};
            // The length at 0x40 counts bytes including the terminating null, so "Root Entry"
            // stores 22 and yields 22 / 2 - 1 = 10 units.
            for (int i = 0; i < GetLE16(e + 0x40) / 2 - 1; ++i) r.Name += QChar(GetLE16(e + 2 * i));
            entries.push_back(r);
        }
    }
    return entries;
}

// Checks one sibling tree: search order, no red node with a red child, equal black
// height on every path. Returns the black height, or -1 after a failure.
int CheckRedBlack(const std::vector<TRawEntry>& dir, uint32_t id, const QString* lo, const QString* hi,
                  int& count) {
    // An absent child counts as a black leaf, so a lone black node returns 1 + 1 = 2.
    if (id == 0xFFFFFFFFu) return 1;
    const TRawEntry& e = dir.at(id);
    ++count;
    // Each node must lie strictly between the bounds inherited from its ancestors, which also
    // rejects two siblings with equal names.
    if ((lo && !CfbLess(*lo, e.Name)) || (hi && !CfbLess(e.Name, *hi))) {
        ADD_FAILURE() << "out of order: " << e.Name.toStdString();
        return -1;
    }
    if (e.Color == 0)
        for (uint32_t c : {e.Left, e.Right})
            if (c != 0xFFFFFFFFu && dir.at(c).Color == 0) {
                ADD_FAILURE() << "red child of red " << e.Name.toStdString();
                return -1;
            }
    // The left subtree gets this name as its upper bound and the right subtree gets it as its
    // lower bound.
    const int l = CheckRedBlack(dir, e.Left, lo, &e.Name, count);
    const int r = CheckRedBlack(dir, e.Right, &e.Name, hi, count);
    if (l < 0 || r < 0 || l != r) {
        // Differing heights are reported only here; a negative side has already recorded its own
        // failure.
        if (l >= 0 && r >= 0) ADD_FAILURE() << "black heights differ below " << e.Name.toStdString();
        return -1;
    }
    // Example: a black node over two red leaves gets 1 from each side and returns 1 + 1 = 2.
    return l + (e.Color == 1 ? 1 : 0);
}

// Sizes straddle the 64-byte mini sector, the 4096-byte mini stream cutoff and larger sector
// counts; each stream gets its own pattern seed so contents differ.
std::shared_ptr<TCompoundNode> SampleTree() {
    auto root = TCompoundNode::NewRoot();
    const int sizes[] = {0, 1, 63, 64, 65, 4095, 4096, 4097, 70000};
    int seed = 0;
    for (int size : sizes)
        root->AddChild(TKind::Stream, QStringLiteral("s%1").arg(size))->Data() = Pattern(size, ++seed);
    auto sub = root->AddChild(TKind::Storage, QStringLiteral("名刺データ"));
    sub->AddChild(TKind::Stream, QStringLiteral("表面の画像"))->Data() = Pattern(5000, ++seed);
    // 31 units is the longest name accepted, as the name test checks.
    sub->AddChild(TKind::Stream, QString(31, u'N'))->Data() = Pattern(10, ++seed);
    sub->AddChild(TKind::Stream, QStringLiteral("\x05SummaryInformation"))->Data() = Pattern(200, ++seed);
    sub->AddChild(TKind::Storage, QStringLiteral("empty"));
    // A non-zero class id byte and state bits make the round trip and its byte comparison cover
    // storage fields other than names and data.
    sub->Clsid[0] = 0x42;
    sub->StateBits = 7;
    return root;
}

} // namespace

// Writing the read-back tree or a clone must reproduce the first image byte for byte, so the
// output depends only on the tree's content.
TEST(CompoundFile, RoundTripKeepsEveryElementAndIsDeterministic) {
    auto root = SampleTree();
    const QByteArray image = WriteCompoundFile(*root);
    EXPECT_EQ(image.size() % 512, 0);
    auto back = ReadCompoundFile(image);
    EXPECT_TRUE(TCompoundNode::SameTree(*root, *back));
    EXPECT_EQ(ListTree(*root), ListTree(*back));
    EXPECT_EQ(WriteCompoundFile(*back), image);
    EXPECT_EQ(WriteCompoundFile(*root->Clone()), image);
}

TEST(CompoundFile, EmptyRootWritesAMinimalFile) {
    auto root = TCompoundNode::NewRoot();
    const QByteArray image = WriteCompoundFile(*root);
    EXPECT_EQ(image.size(), 3 * 512); // header, directory, FAT
    const auto* p = reinterpret_cast<const uint8_t*>(image.constData());
    EXPECT_EQ(GetLE32(p + 0x3C), 0xFFFFFFFEu); // no mini FAT
    EXPECT_EQ(GetLE32(p + 0x44), 0xFFFFFFFEu); // no DIFAT
    auto dir = RawDirectory(image);
    // One 512-byte directory sector holds four entries: the root plus three unused ones, which
    // must be type 0 with empty links.
    ASSERT_EQ(dir.size(), 4u);
    EXPECT_EQ(dir[0].Name, QStringLiteral("Root Entry"));
    EXPECT_EQ(dir[0].Type, 5);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(dir[i].Type, 0);
        EXPECT_EQ(dir[i].Left, 0xFFFFFFFFu);
        EXPECT_EQ(dir[i].Child, 0xFFFFFFFFu);
    }
    EXPECT_EQ(ReadCompoundFile(image)->ChildCount(), 0);
}

// 4095 bytes stay below the 4096-byte cutoff and go to the mini stream; at exactly 4096 the stream
// moves to regular sectors and the image has no mini FAT at all.
TEST(CompoundFile, SmallStreamsGoToTheMiniStream) {
    auto root = TCompoundNode::NewRoot();
    root->AddChild(TKind::Stream, QStringLiteral("small"))->Data() = Pattern(4095, 1);
    const QByteArray mini = WriteCompoundFile(*root);
    root->Child(QStringLiteral("small"))->Data() = Pattern(4096, 1);
    const QByteArray big = WriteCompoundFile(*root);
    const auto* m = reinterpret_cast<const uint8_t*>(mini.constData());
    const auto* b = reinterpret_cast<const uint8_t*>(big.constData());
    EXPECT_EQ(GetLE32(m + 0x40), 1u); // one mini FAT sector
    EXPECT_EQ(GetLE32(b + 0x40), 0u);
    // 0xFFFFFFFE at 0x3C means there is no first mini FAT sector.
    EXPECT_EQ(GetLE32(b + 0x3C), 0xFFFFFFFEu);
}

// Empty and 32-unit names, and names containing /, \, : or !, are refused with kInvalidName.
// Uniqueness is checked unit by unit without case, so "STRAßE" and the full-width "ＡＢＣ" clash with
// earlier names, while "straSSe" stays a different name because ß is not expanded to SS.
TEST(CompoundFile, NamesAreValidatedAndUniqueWithoutCase) {
    auto root = TCompoundNode::NewRoot();
    const QString bad[] = {QString(),
                           QString(32, u'x'),
                           QStringLiteral("a/b"),
                           QStringLiteral("a\\b"),
                           QStringLiteral("a:b"),
                           QStringLiteral("a!b")};
    for (const QString& name : bad) {
        try {
            root->AddChild(TKind::Stream, name);
            // Reached only when AddChild returned instead of throwing.
            ADD_FAILURE() << "accepted " << name.toStdString();
        } catch (const EOleSysError& e) {
            EXPECT_EQ(e.ErrorCode(), stg::kInvalidName) << name.toStdString();
        }
    }
    root->AddChild(TKind::Stream, QString(31, u'x'));
    root->AddChild(TKind::Stream, QStringLiteral("Straße"));
    root->AddChild(TKind::Stream, QStringLiteral("ａｂｃ"));
    for (const QString& dup : {QStringLiteral("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"), QStringLiteral("STRAßE"),
                               QStringLiteral("ＡＢＣ")}) {
        try {
            root->AddChild(TKind::Storage, dup);
            ADD_FAILURE() << "accepted duplicate " << dup.toStdString();
        } catch (const EOleSysError& e) {
            EXPECT_EQ(e.ErrorCode(), stg::kFileAlreadyExists);
        }
    }
    EXPECT_EQ(root->Child(QStringLiteral("straSSe")), nullptr);
    // Lookup uses the same comparison: only the case of the other units differs here, and ß
    // matches ß.
    EXPECT_NE(root->Child(QStringLiteral("sTRAße")), nullptr);
}

// i * 7919 % 100003 spreads numbers of different lengths, for example i = 13 gives 2944 and
// "e2944x", so insertion order differs from sibling order. Every count must give a strictly
// ordered, balanced tree with a black root that holds exactly n entries.
TEST(CompoundFile, SiblingsFormValidRedBlackTrees) {
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 31, 100, 1000}) {
        auto root = TCompoundNode::NewRoot();
        // Mixed lengths: the order is by length first, then by upper-case units.
        for (int i = 0; i < n; ++i)
            root->AddChild(TKind::Stream, QStringLiteral("e%1x").arg(i * 7919 % 100003));
        const auto dir = RawDirectory(WriteCompoundFile(*root));
        int count = 0;
        // dir[0] is the root entry; its Child is the root of the root storage's sibling tree.
        EXPECT_GT(CheckRedBlack(dir, dir[0].Child, nullptr, nullptr, count), 0) << n;
        EXPECT_EQ(count, n);
        EXPECT_EQ(dir.at(dir[0].Child).Color, 1) << "root of the sibling tree is black";
    }
}

// 100000 eight-digit upper-case hex names, every third stream empty, all under one storage; the
// check starts from that storage's Child, the root of its siblings, because "Big" is the root's
// only child.
TEST(CompoundFile, HundredThousandStreamsInOneStorage) {
    auto root = TCompoundNode::NewRoot();
    auto big = root->AddChild(TKind::Storage, QStringLiteral("Big"));
    for (int i = 0; i < 100000; ++i)
        big->AddChild(TKind::Stream, QStringLiteral("%1").arg(i, 8, 16, QChar(u'0')).toUpper())->Data() =
            i % 3 ? QByteArray::number(i) : QByteArray();
    const QByteArray image = WriteCompoundFile(*root);
    const auto dir = RawDirectory(image);
    int count = 0;
    EXPECT_GT(CheckRedBlack(dir, dir.at(dir[0].Child).Child, nullptr, nullptr, count), 0);
    EXPECT_EQ(count, 100000);
    auto back = ReadCompoundFile(image);
    EXPECT_TRUE(TCompoundNode::SameTree(*root, *back));
}

// A chain of 200000 storages each named "d": writing, reading, comparing and cloning must not
// recurse once per level.
TEST(CompoundFile, DeeplyNestedStoragesNeedNoDeepRecursion) {
    auto root = TCompoundNode::NewRoot();
    TCompoundNode* node = root.get();
    for (int i = 0; i < 200000; ++i) node = node->AddChild(TKind::Storage, QStringLiteral("d")).get();
    node->AddChild(TKind::Stream, QStringLiteral("leaf"))->Data() = "bottom";
    auto back = RoundTrip(*root);
    EXPECT_TRUE(TCompoundNode::SameTree(*root, *back));
    auto copy = back->Clone();
    EXPECT_TRUE(TCompoundNode::SameTree(*copy, *back));
    // Freeing the trees at the end of the test must not overflow the stack either.
}

// 8 MiB is 16384 sectors of 512 bytes; at 128 FAT entries per sector that needs at least 128 FAT
// sectors, more than the 109 slots in the header, so DIFAT sectors (counted at 0x48) must be
// written and read.
TEST(CompoundFile, DifatSizedStream) {
    auto root = TCompoundNode::NewRoot();
    root->AddChild(TKind::Stream, QStringLiteral("large"))->Data() = Pattern(8 * 1024 * 1024, 3);
    const QByteArray image = WriteCompoundFile(*root);
    const auto* p = reinterpret_cast<const uint8_t*>(image.constData());
    EXPECT_GT(GetLE32(p + 0x2C), 109u); // more FAT sectors than the header lists
    EXPECT_GE(GetLE32(p + 0x48), 1u);
    EXPECT_TRUE(TCompoundNode::SameTree(*root, *ReadCompoundFile(image)));
}

// A version 4 file made by hand: 4096-byte sectors, a right-leaning chain of
// siblings (a valid but unbalanced shape), a mini stream and a large stream.
// Sectors: 0 FAT, 1 directory, 2 mini FAT, 3 mini stream, 4 large stream.
namespace vellum::test {

// Header fields: minor version at 0x18, major version 4, the byte order mark, a sector shift of 12
// (4096 bytes) and a mini sector shift of 6 (64 bytes). The image is six sectors long because the
// header takes a whole 4096-byte sector, putting sector n at byte (n + 1) * 4096.
QByteArray HandMadeV4() {
    const int S = 4096;
    QByteArray f(S * 6, '\0');
    auto* p = reinterpret_cast<uint8_t*>(f.data());
    const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(p, sig, 8);
    PutLE16(p + 0x18, 0x3E);
    PutLE16(p + 0x1A, 4);
    PutLE16(p + 0x1C, 0xFFFE);
    PutLE16(p + 0x1E, 12);
    PutLE16(p + 0x20, 6);
    PutLE32(p + 0x28, 1); // directory sectors
    PutLE32(p + 0x2C, 1); // FAT sectors
    PutLE32(p + 0x30, 1); // first directory sector
    // 4096 is the mini stream cutoff: streams shorter than this live in the mini stream.
    PutLE32(p + 0x38, 4096);
    PutLE32(p + 0x3C, 2); // first mini FAT sector
    PutLE32(p + 0x40, 1);
    PutLE32(p + 0x44, 0xFFFFFFFE);
    PutLE32(p + 0x4C, 0); // FAT in sector 0
    // The other 108 DIFAT slots in the header are free.
    for (int i = 1; i < 109; ++i) PutLE32(p + 0x4C + 4 * i, 0xFFFFFFFF);
    uint8_t* fat = p + S;
    // Sector 0 is marked as a FAT sector; sectors 1 to 4 are each a one-sector chain, and every
    // later entry is free.
    const uint32_t fatValues[] = {0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFE};
    for (int i = 0; i < S / 4; ++i) PutLE32(fat + 4 * i, i < 5 ? fatValues[i] : 0xFFFFFFFF);
    uint8_t* minifat = p + 3 * S;
    for (int i = 0; i < S / 4; ++i) PutLE32(minifat + 4 * i, 0xFFFFFFFF);
    // Mini FAT entry 0 links to 1, so "alpha" (100 bytes) spans mini sectors 0 and 1, 128 bytes in
    // all.
    PutLE32(minifat + 0, 1);
    PutLE32(minifat + 4, 0xFFFFFFFE); // "alpha": mini sectors 0-1
    PutLE32(minifat + 8, 0xFFFFFFFE); // "βeta": mini sector 2
    uint8_t* mini = p + 4 * S;
    // Alpha's bytes are 0 to 99 at mini offset 0; "βeta" holds "abcdefg" at mini sector 2, offset
    // 2 * 64 = 128.
    for (int i = 0; i < 100; ++i) mini[i] = uint8_t(i);
    for (int i = 0; i < 7; ++i) mini[128 + i] = uint8_t('a' + i);
    uint8_t* large = p + 5 * S;
    // The large stream fills sector 4, at byte 5 * 4096.
    for (int i = 0; i < S; ++i) large[i] = uint8_t(i * 7);
    uint8_t* dir = p + 2 * S;
    // Writes one 128-byte directory entry: the UTF-16 name, its byte length with the terminator,
    // the type, colour 1 (black), the left, right and child ids, the start sector and the 64-bit
    // size.
    auto entry = [&](int id, const QString& name, uint8_t type, uint32_t left, uint32_t right, uint32_t child,
                     uint32_t start, uint64_t size) {
        uint8_t* e = dir + id * 128;
        for (int i = 0; i < name.size(); ++i) PutLE16(e + 2 * i, name[i].unicode());
        PutLE16(e + 0x40, uint16_t((name.size() + 1) * 2));
        e[0x42] = type;
        e[0x43] = 1;
        PutLE32(e + 0x44, left);
        PutLE32(e + 0x48, right);
        PutLE32(e + 0x4C, child);
        PutLE32(e + 0x74, start);
        PutLE64(e + 0x78, size);
    };
    const uint32_t N = 0xFFFFFFFF;
    // The root's start and size describe the mini stream: sector 3, 192 bytes, which is 3 mini
    // sectors of 64.
    entry(0, QStringLiteral("Root Entry"), 5, N, N, 1, 3, 192);
    // Sub, alpha and LargeStream follow each other only through right links, in length-first
    // order, with "βeta" as Sub's only child.
    entry(1, QStringLiteral("Sub"), 1, N, 2, 3, 0, 0);
    entry(2, QStringLiteral("alpha"), 2, N, 4, N, 0, 100);
    entry(3, QStringLiteral("βeta"), 2, N, N, N, 2, 7);
    entry(4, QStringLiteral("LargeStream"), 2, N, N, N, 4, 4096);
    // Unused entries need all three links set to none, since zero would be a valid entry id.
    for (int id = 5; id < S / 128; ++id)
        for (int field : {0x44, 0x48, 0x4C}) PutLE32(dir + id * 128 + field, N);
    return f;
}

} // namespace vellum::test

// Lookups ignore case, so "sub" finds "Sub" and the Greek capital in "ΒETA" finds "βeta".
TEST(CompoundFile, ReadsAHandMadeVersion4File) {
    auto root = ReadCompoundFile(test::HandMadeV4());
    ASSERT_NE(root->Child(QStringLiteral("sub")), nullptr);
    auto beta = root->Child(QStringLiteral("Sub"))->Child(QStringLiteral("ΒETA"));
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->Data(), QByteArray("abcdefg"));
    auto alpha = root->Child(QStringLiteral("alpha"));
    ASSERT_NE(alpha, nullptr);
    ASSERT_EQ(alpha->Data().size(), 100);
    EXPECT_EQ(uint8_t(alpha->Data()[99]), 99);
    auto large = root->Child(QStringLiteral("LargeStream"));
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(large->Data().size(), 4096);
    // Byte 4095 was written as uint8_t(4095 * 7), which is 249.
    EXPECT_EQ(uint8_t(large->Data()[4095]), uint8_t(4095 * 7));
    // Written back as version 3, the tree stays the same.
    EXPECT_TRUE(TCompoundNode::SameTree(*root, *RoundTrip(*root)));
}

namespace {

// An unreadable file gives an empty array, which the later comparisons then catch.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Photos and small records like a profile database's, in a storage too.
std::shared_ptr<TCompoundNode> RecordTree(int records) {
    // Every third record is a photo of 50 KiB plus i bytes, for example i = 3 gives 51203, and the
    // others are 300 + i bytes in the mini stream; 60 records come to about 1 MB.
    auto root = TCompoundNode::NewRoot();
    for (int i = 0; i < records; ++i)
        root->AddChild(TKind::Stream, QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')))->Data() =
            Pattern(i % 3 == 0 ? 50 * 1024 + i : 300 + i, i);
    auto inner = root->AddChild(TKind::Storage, QStringLiteral("inner"));
    inner->AddChild(TKind::Stream, QStringLiteral("note"))->Data() = Pattern(100, 1);
    return root;
}

} // namespace

// Saving once fills the layout; each change is then applied to the same tree and appended through
// that layout, which must keep matching the file for the next round.
TEST(CompoundFileAppend, OnlyChangedStreamsAreAppendedAndTheOldStateStaysReadable) {
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("db.cfb"));
    auto root = RecordTree(60);
    TCompoundLayout layout;
    SaveCompoundFile(*root, file, -1, &layout);
    ASSERT_TRUE(layout.Valid);

    struct TChange {
        const char* What;
        std::function<void(TCompoundNode&)> Apply;
    };
    // The changes cover a large stream, small ones that grow or cross the cutoff, an added and a
    // removed entry, and an emptied nested stream.
    const TChange changes[] = {
        {"a photo rewritten",
         [](TCompoundNode& r) { r.Child(QStringLiteral("00000003"))->Data()[10] = 'x'; }},
        {"a small record grows",
         [](TCompoundNode& r) { r.Child(QStringLiteral("00000001"))->Data().append(Pattern(200, 9)); }},
        {"a small record becomes large",
         [](TCompoundNode& r) { r.Child(QStringLiteral("00000002"))->Data() = Pattern(5000, 3); }},
        {"a record added",
         [](TCompoundNode& r) { r.AddChild(TKind::Stream, QStringLiteral("new"))->Data() = "n"; }},
        {"a record removed", [](TCompoundNode& r) { r.RemoveChild(QStringLiteral("00000004")); }},
        {"a nested stream emptied",
         [](TCompoundNode& r) {
             r.Child(QStringLiteral("inner"))->Child(QStringLiteral("note"))->Data().clear();
         }},
    };
    for (const TChange& change : changes) {
        SCOPED_TRACE(change.What);
        const QByteArray before = ReadAll(file);
        // The state before the change, kept to check that it stays readable from the new bytes.
        const auto previous = ReadCompoundFile(before);
        change.Apply(*root);
        ASSERT_TRUE(AppendCompoundFile(*root, file, layout));
        const QByteArray after = ReadAll(file);
        EXPECT_TRUE(TCompoundNode::SameTree(*LoadCompoundFile(file), *root));
        // Nothing of the previous state was overwritten but the header: a kill
        // before the header is switched leaves the previous state.
        ASSERT_GE(after.size(), before.size());
        // Everything after the header is a prefix of the new file, so the append only added
        // sectors and rewrote the header.
        EXPECT_EQ(after.mid(512, before.size() - 512), before.mid(512));
        // Gluing the old header onto the new bytes must still read as the previous tree.
        EXPECT_TRUE(TCompoundNode::SameTree(*ReadCompoundFile(before.left(512) + after.mid(512)), *previous));
        // The photos that did not change are not written again (the file is about 1 MB).
        EXPECT_LT(after.size() - before.size(), 80 * 1024);
        // What a fresh reader takes from the file appends as well.
        TCompoundLayout reread;
        LoadCompoundFile(file, &reread);
        // A layout taken by reading the file must match the one kept up to date by the appends.
        EXPECT_EQ(reread.SectorCount, layout.SectorCount);
        EXPECT_EQ(reread.LiveSectors, layout.LiveSectors);
    }
}

// Rewriting the same 50 KiB photo 200 times leaves dead sectors; at some point AppendCompoundFile
// refuses and the test saves the whole file, which must keep the file below three times its first
// size.
TEST(CompoundFileAppend, DeadSpaceIsRewrittenAwayAndAStrangeFileIsNotTouched) {
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("db.cfb"));
    auto root = RecordTree(30);
    TCompoundLayout layout;
    SaveCompoundFile(*root, file, -1, &layout);
    const qint64 whole = ReadAll(file).size();
    int appended = 0, refused = 0;
    for (int round = 0; round < 200; ++round) {
        root->Child(QStringLiteral("00000000"))->Data() = Pattern(50 * 1024, round);
        if (AppendCompoundFile(*root, file, layout)) {
            ++appended;
        } else {
            ++refused;
            // The full save also refreshes the layout that later appends use.
            SaveCompoundFile(*root, file, -1, &layout);
        }
        ASSERT_LT(ReadAll(file).size(), 3 * whole) << round;
    }
    EXPECT_GT(appended, 150);
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(TCompoundNode::SameTree(*LoadCompoundFile(file), *root));

    // Replaced behind the layout's back, or gone: nothing is written.
    auto other = RecordTree(2);
    // A different valid image overwrites the file, so the layout no longer describes it.
    const QByteArray foreign = WriteCompoundFile(*other);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(foreign);
    }
    root->Child(QStringLiteral("00000001"))->Data() = "changed";
    // The append must refuse and leave the foreign bytes unchanged, and once the file is removed
    // it must not create it again.
    EXPECT_FALSE(AppendCompoundFile(*root, file, layout));
    EXPECT_EQ(ReadAll(file), foreign);
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_FALSE(AppendCompoundFile(*root, file, layout));
    EXPECT_FALSE(QFile::exists(file));

    // A version 4 file is rewritten whole once.
    TCompoundLayout v4;
    // Reading a version 4 image yields a layout that is not valid, so appends to it are refused.
    ReadCompoundFile(test::HandMadeV4(), &v4);
    EXPECT_FALSE(v4.Valid);
}
