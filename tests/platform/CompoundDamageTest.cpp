// Damaged files are refused with a message naming what failed.
#include "platform/CompoundFile.h"

#include "CompoundTestUtil.h"
#include "base/Exceptions.h"
#include "base/Stream.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace vellum;
using vellum::test::Pattern;

namespace {

using TKind = TCompoundNode::TKind;

// Root: "A" (100 bytes, mini), "B" (5000 bytes), storage "S" with "C" (10 bytes, mini).
// Directory ids: 0 root, 1 A, 2 B, 3 S, 4 C.
QByteArray BaseFile() {
    // A and C fall under the mini-stream cutoff and B does not, so the damages below reach both
    // the sector chains and the mini chains.
    auto root = TCompoundNode::NewRoot();
    root->AddChild(TKind::Stream, QStringLiteral("A"))->Data() = Pattern(100, 1);
    root->AddChild(TKind::Stream, QStringLiteral("B"))->Data() = Pattern(5000, 2);
    root->AddChild(TKind::Storage, QStringLiteral("S"))
        ->AddChild(TKind::Stream, QStringLiteral("C"))
        ->Data() = Pattern(10, 3);
    return WriteCompoundFile(*root);
}

// Writable byte pointer into the copy, for the PutLE16 and PutLE32 patches.
uint8_t* At(QByteArray& f, qsizetype offset) { return reinterpret_cast<uint8_t*>(f.data()) + offset; }
// Sector n starts at (n + 1) × 512 because the 512-byte header comes first. The first directory
// sector is read from header offset 0x30 and entries are 128 bytes, so with the directory at
// sector 3, entry 2 is at 4 × 512 + 256 = 2304.
qsizetype Entry(const QByteArray& f, int id) {
    return (qsizetype(GetLE32(f.constData() + 0x30)) + 1) * 512 + id * 128;
}
// Uses the FAT sector listed first at header offset 0x4C, whose 512 bytes hold 128 four-byte
// entries, so the sector passed must be below 128. With that FAT at sector 0, sector 10's entry is
// at 512 + 40 = 552.
qsizetype FatEntry(const QByteArray& f, uint32_t sector) {
    return (qsizetype(GetLE32(f.constData() + 0x4C)) + 1) * 512 + 4 * sector;
}
// Start sector at offset 0x74 of an entry; the table also patches the size at 0x78, type byte at
// 0x42, name length at 0x40, sibling links at 0x44 and 0x48, and child link at 0x4C.
uint32_t Start(const QByteArray& f, int id) { return GetLE32(f.constData() + Entry(f, id) + 0x74); }

struct TDamage {
    const char* Name;
    std::function<void(QByteArray&)> Apply;
    const char* Expected; // a fragment of the message
};

} // namespace

TEST(CompoundFileDamage, EveryDamageIsRefusedWithItsReason) {
    const QByteArray base = BaseFile();
    // The undamaged file must read, or every refusal below would prove nothing.
    ASSERT_NO_THROW(ReadCompoundFile(base));
    // Each entry patches one field or cuts the file. For example, chains cross points B's start at
    // the directory's first sector, so two chains claim the same sectors.
    const TDamage damages[] = {
        {"empty", [](QByteArray& f) { f.clear(); }, "512 バイトのヘッダーに足りません"},
        {"cut header", [](QByteArray& f) { f.truncate(300); }, "512 バイトのヘッダーに足りません"},
        {"cut after header", [](QByteArray& f) { f.truncate(512); }, "FAT セクター"},
        {"cut in the middle", [](QByteArray& f) { f.truncate(f.size() / 2); }, "ファイルの外"},
        {"signature", [](QByteArray& f) { f[0] = 'X'; }, "識別子"},
        {"version", [](QByteArray& f) { PutLE16(At(f, 0x1A), 5); }, "不明なバージョン"},
        {"byte order", [](QByteArray& f) { PutLE16(At(f, 0x1C), 0xFEFF); }, "バイト順"},
        {"セクターの大きさ", [](QByteArray& f) { PutLE16(At(f, 0x1E), 12); }, "セクターの大きさ"},
        {"mini cutoff", [](QByteArray& f) { PutLE32(At(f, 0x38), 0x1000000); }, "ミニストリームの境界"},
        {"huge FAT count", [](QByteArray& f) { PutLE32(At(f, 0x2C), 0xFFFFFFF0u); }, "FAT セクター数"},
        {"FAT がありません", [](QByteArray& f) { PutLE32(At(f, 0x2C), 0); }, "FAT がありません"},
        {"missing FAT sector", [](QByteArray& f) { PutLE32(At(f, 0x2C), 2); }, "ファイルの外"},
        {"FAT sector twice",
         [](QByteArray& f) {
             // Two FAT sectors are claimed and the second header slot repeats the first, so one
             // sector is listed twice.
             PutLE32(At(f, 0x2C), 2);
             PutLE32(At(f, 0x50), GetLE32(f.constData() + 0x4C));
         },
         "二重に登録"},
        {"huge DIFAT count", [](QByteArray& f) { PutLE32(At(f, 0x48), 0x7FFFFFFF); }, "DIFAT セクター数"},
        {"directory loop",
         [](QByteArray& f) {
             // Five 128-byte entries take two sectors; with them at d and d + 1, pointing the FAT
             // entry of d + 1 back at d turns the directory chain into a cycle.
             const uint32_t d = GetLE32(f.constData() + 0x30);
             PutLE32(At(f, FatEntry(f, d + 1)), d);
         },
         "循環"},
        {"stream chain loop",
         [](QByteArray& f) {
             // B's 5000 bytes need 10 sectors, since 9 × 512 = 4608 is too few; with B stored from
             // b onward, linking b + 3 back to b loops before the size is reached.
             const uint32_t b = Start(f, 2);
             PutLE32(At(f, FatEntry(f, b + 3)), b);
         },
         "循環"},
        {"stream chain free", [](QByteArray& f) { PutLE32(At(f, FatEntry(f, Start(f, 2))), 0xFFFFFFFFu); },
         "ファイルの外"},
        {"stream chain short", [](QByteArray& f) { PutLE32(At(f, FatEntry(f, Start(f, 2))), 0xFFFFFFFEu); },
         "大きさより短く"},
        {"chains cross",
         [](QByteArray& f) { PutLE32(At(f, Entry(f, 2) + 0x74), GetLE32(f.constData() + 0x30)); }, "交差"},
        {"stream size huge", [](QByteArray& f) { PutLE32(At(f, Entry(f, 2) + 0x78), 0xFFFFFFF0u); },
         "ファイルを超えています"},
        {"mini start outside", [](QByteArray& f) { PutLE32(At(f, Entry(f, 1) + 0x74), 1000); },
         "ミニストリームの外"},
        {"mini chains cross", [](QByteArray& f) { PutLE32(At(f, Entry(f, 4) + 0x74), 1); }, "交差"},
        {"mini stream huge", [](QByteArray& f) { PutLE32(At(f, Entry(f, 0) + 0x78), 0x7FFFFFF0u); },
         "ミニストリーム"},
        {"mini stream short", [](QByteArray& f) { PutLE32(At(f, Entry(f, 0) + 0x78), 64); },
         "ミニストリームの外"},
        {"first entry not root", [](QByteArray& f) { *At(f, Entry(f, 0) + 0x42) = 1; },
         "ルートではありません"},
        {"二つ目のルート", [](QByteArray& f) { *At(f, Entry(f, 3) + 0x42) = 5; }, "二つ目のルート"},
        {"が不明です", [](QByteArray& f) { *At(f, Entry(f, 1) + 0x42) = 7; }, "が不明です"},
        {"name length odd", [](QByteArray& f) { PutLE16(At(f, Entry(f, 1) + 0x40), 3); }, "名前の長さ"},
        {"name length long", [](QByteArray& f) { PutLE16(At(f, Entry(f, 1) + 0x40), 66); }, "名前の長さ"},
        {"bad name", [](QByteArray& f) { PutLE16(At(f, Entry(f, 1)), '/'); }, "使えない文字"},
        {"sibling self loop", [](QByteArray& f) { PutLE32(At(f, Entry(f, 2) + 0x44), 2); }, "二回以上リンク"},
        {"child is root", [](QByteArray& f) { PutLE32(At(f, Entry(f, 3) + 0x4C), 0); }, "二回以上リンク"},
        {"link outside", [](QByteArray& f) { PutLE32(At(f, Entry(f, 2) + 0x48), 1000); }, "ディレクトリの外"},
        {"link to unused", [](QByteArray& f) { PutLE32(At(f, Entry(f, 4) + 0x48), 6); }, "使われていない"},
        {"stream with children",
         [](QByteArray& f) {
             // The stream A gets C as its child while S drops it, so C stays reachable and the
             // only fault is a stream with children, not an unreachable entry.
             PutLE32(At(f, Entry(f, 1) + 0x4C), 4);
             PutLE32(At(f, Entry(f, 3) + 0x4C), 0xFFFFFFFFu);
         },
         "子があります"},
        {"unreachable entry", [](QByteArray& f) { PutLE32(At(f, Entry(f, 3) + 0x4C), 0xFFFFFFFFu); },
         "ルートから到達できません"},
        {"duplicate name", [](QByteArray& f) { PutLE16(At(f, Entry(f, 2)), 'a'); }, "二つあります"},
    };
    // Each damage is applied to a fresh copy of the base, so faults never pile up.
    for (const TDamage& d : damages) {
        QByteArray f = base;
        d.Apply(f);
        try {
            ReadCompoundFile(f);
            ADD_FAILURE() << d.Name << ": accepted";
        } catch (const ECompoundFile& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(d.Expected)))
                << d.Name << ": " << e.Message().toStdString();
            // Whatever the reason, the error code is the same corrupt-file code.
            EXPECT_EQ(e.ErrorCode(), ECompoundFile::kDocfileCorrupt);
        }
    }
}

TEST(CompoundFileDamage, DifatLoopIsRefused) {
    auto root = TCompoundNode::NewRoot();
    // 200000 bytes need about 391 sectors, so the sector 300 used below lies inside the file.
    root->AddChild(TKind::Stream, QStringLiteral("x"))->Data() = Pattern(200000, 4);
    QByteArray f = WriteCompoundFile(*root);
    // 237 FAT sectors claimed: 109 in the header, 127 in DIFAT sector 300, whose next link is itself.
    PutLE32(At(f, 0x2C), 237);
    PutLE32(At(f, 0x44), 300);
    // The first DIFAT sector is set to 300, and two DIFAT sectors are claimed.
    PutLE32(At(f, 0x48), 2);
    for (uint32_t i = 0; i < 109; ++i) PutLE32(At(f, 0x4C + 4 * i), i);
    for (uint32_t i = 0; i < 127; ++i) PutLE32(At(f, 301 * 512 + 4 * i), 109 + i);
    // The 109 header slots plus 127 in sector 300 give 236 of the 237 claimed, so the reader must
    // follow the next link in the sector's last four bytes, which points back at 300.
    PutLE32(At(f, 301 * 512 + 127 * 4), 300);
    try {
        ReadCompoundFile(f);
        ADD_FAILURE();
    } catch (const ECompoundFile& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("DIFAT の連鎖がセクター")))
            << e.Message().toStdString();
    }
}

TEST(CompoundFileDamage, EveryTruncationIsRefused) {
    const QByteArray base = BaseFile();
    // Cutting into the last sector only is read as a short sector; anything shorter is damage.
    for (qsizetype n = 0; n < base.size() - 512; n += 97)
        EXPECT_THROW(ReadCompoundFile(base.left(n)), ECompoundFile) << n;
}

TEST(CompoundFileDamage, ShortLastSectorReadsAsPadded) {
    // Some writers end the file right after the last stream byte.
    auto root = TCompoundNode::NewRoot();
    root->AddChild(TKind::Stream, QStringLiteral("x"))->Data() = Pattern(4096, 9);
    QByteArray f = WriteCompoundFile(*root);
    // The FAT sector is last here; its tail holds only free entries.
    f.chop(100);
    EXPECT_EQ(ReadCompoundFile(f)->Child(QStringLiteral("x"))->Data(), Pattern(4096, 9));
}

// The committed fuzz corpus: files named valid_* read and round-trip, every other one is refused as damaged.
TEST(CompoundFileDamage, FuzzCorpusIsHandledCleanly) {
    // If VELLUM_SOURCE_DIR is unset, the path becomes /tests/..., no files are found and the count
    // check fails.
    const QString dir =
        qEnvironmentVariable("VELLUM_SOURCE_DIR") + QStringLiteral("/tests/fuzz/corpus/compound_file");
    int files = 0;
    for (QDirIterator it(dir, QDir::Files); it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        ++files;
        const std::string name = QFileInfo(f).fileName().toStdString();
        // rfind from position 0 can only match at the start, so this tests for the valid_ prefix.
        if (name.rfind("valid_", 0) == 0) {
            auto root = ReadCompoundFile(f.readAll());
            // A valid file must read back to the same tree after being written again.
            EXPECT_TRUE(TCompoundNode::SameTree(*root, *ReadCompoundFile(WriteCompoundFile(*root)))) << name;
        } else {
            EXPECT_THROW(ReadCompoundFile(f.readAll()), ECompoundFile) << name;
        }
    }
    EXPECT_GE(files, 24) << dir.toStdString();
}

TEST(CompoundFileSave, ReplacesTheTargetAtomically) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("doc.xv4"));
    auto root = TCompoundNode::NewRoot();
    root->AddChild(TKind::Stream, QStringLiteral("v"))->Data() = "one";
    SaveCompoundFile(*root, path);
    root->Child(QStringLiteral("v"))->Data() = "two";
    SaveCompoundFile(*root, path);
    EXPECT_EQ(LoadCompoundFile(path)->Child(QStringLiteral("v"))->Data(), QByteArray("two"));
    // Hidden files are counted, so a temporary left by either save would make this 2.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A target that cannot be replaced: the save fails, nothing is left behind.
    const QString blocked = tmp.filePath(QStringLiteral("blocked"));
    // A folder with content sits at the target path, so the save cannot replace it.
    QDir(tmp.path()).mkpath(QStringLiteral("blocked/inside"));
    EXPECT_THROW(SaveCompoundFile(*root, blocked), EOleSysError);
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // Still one file, so the failed save left no temporary.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    try {
        LoadCompoundFile(tmp.filePath(QStringLiteral("missing.xv4")));
        ADD_FAILURE();
    } catch (const EOleSysError& e) {
        // A missing file is reported as EOleSysError with the file-not-found code.
        EXPECT_EQ(e.ErrorCode(), stg::kFileNotFound);
    }
}
