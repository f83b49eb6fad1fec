/*
 * Tests TPapersV2 and its record bases. TExInfoBase keeps one record per paper in serial streams
 * under a named storage, reads them in order and only as far as a lookup needs, and gives each
 * stored record a new serial. TImageInfoBase does the same with one sub-storage per record.
 * TPapersV2 adds an update stamp, company and group lists, and MergeFrom, which copies chosen
 * papers with their records from another catalogue. The fixture also registers the object classes,
 * because image designs hold TLORect objects. Helpers write raw streams, so tests can lay out
 * chosen serials or damaged bytes.
 */
#include "paper/PapersV2.h"

#include "base/ClassRegistry.h"
#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "base/Filer.h"
#include "base/StringList.h"
#include "core/DOList.h"
#include "core/DocStorage.h"
#include "core/DocStream.h"
#include "objects/LORect.h"
#include "objects/ObjectClasses.h"
#include "paper/ExInfoBase.h"
#include "paper/ExMeishiInfo.h"
#include "paper/ExPaperInfo.h"
#include "paper/ImageInfoBase.h"
#include "paper/ImagePaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PaperClasses.h"
#include "paper/PaperUpdate.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../support/WrittenBytes.h"

using namespace vellum;

namespace {

class PapersV2Test : public ::testing::Test {
protected:
    void SetUp() override {
        ClearClassRegistry();
        RegisterPaperClasses();
        RegisterObjectClasses();
        ASSERT_TRUE(FDir.isValid());
    }
    void TearDown() override { ClearClassRegistry(); }
    QString File(const QString& name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
};

// The size is 2100 by 2970 with 910 by 550 faces in columns by 5 rows, so one column gives five
// faces and the default two columns give ten.
std::unique_ptr<TMatrixPaperInfo> Card(const QString& name, bool readOnly, int columns = 2) {
    auto p = std::make_unique<TMatrixPaperInfo>();
    p->SetPortraitSize(2100, 2970);
    p->SetPaperName(name);
    p->SetGroupName(QStringLiteral("名刺"));
    p->SetReadOnly(readOnly);
    p->FaceWidth = 910;
    p->FaceHeight = 550;
    p->FaceCountX = columns;
    p->FaceCountY = 5;
    return p;
}

std::unique_ptr<TExPaperInfo> Maker(const QString& paper, const QString& maker) {
    auto info = std::make_unique<TExPaperInfo>();
    info->SetPaperName(paper);
    info->SetCompany(maker);
    return info;
}

// Every image record has ten labels, and its design 0 holds one 100 by 50 rectangle per left edge.
// An empty list makes an empty design, which the base treats as a removal.
std::unique_ptr<TImagePaperInfo> Image(const QString& paper, std::initializer_list<int32_t> lefts) {
    auto info = std::make_unique<TImagePaperInfo>();
    info->SetPaperName(paper);
    info->SetLabelCount(10);
    TOwnedDOList design;
    for (int32_t left : lefts) {
        auto r = std::make_unique<TLORect>();
        r->SetRect({left, 0, left + 100, 50});
        design.Give(std::move(r));
    }
    info->SetDesign(0, std::move(design));
    return info;
}

// Returns an empty vector for a null or non-image record, so a missing record and an empty design
// compare the same.
std::vector<int32_t> DesignLefts(const TExtraPaperInfo* info) {
    std::vector<int32_t> out;
    const auto* image = dynamic_cast<const TImagePaperInfo*>(info);
    if (!image) return out;
    TDOList refs;
    image->GetDesignRefs(0, refs);
    for (TDrawObject* o : refs) out.push_back(dynamic_cast<TLORect&>(*o).Left());
    return out;
}

void WriteRecord(TDocStorage& root, const QString& path, const TComponent& record) {
    TDocStream s(root, kModeCreate, path);
    // The bytes are written directly, bypassing the base, so the test decides which serial each
    // record occupies.
    s.WriteBytes(test::ComponentBytes(record));
}

void WriteBytes(TDocStorage& root, const QString& path, const QByteArray& bytes) {
    TDocStream s(root, kModeCreate, path);
    s.WriteBytes(bytes);
}

QStringList Names(const TPapers& papers) {
    QStringList names;
    for (int i = 0; i < papers.Count(); ++i)
        names << papers.Papers(i)->PaperName() +
                     (papers.Papers(i)->ReadOnly() ? QStringLiteral("/fixed") : QStringLiteral("/user"));
    return names;
}

QStringList L(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts) out << QString::fromUtf8(t);
    return out;
}

QString Company(const TPapersV2& papers, const QString& paper) {
    const auto info = papers.FindExPaperInfo(paper);
    // "-" stands for a paper with no maker record.
    return info ? info->Company() : QStringLiteral("-");
}

} // namespace

TEST_F(PapersV2Test, RecordStreamsTakeTheNextSerialAndEmptyRecordsOnlyRemove) {
    TTemporaryStorage root;
    WriteRecord(root, QStringLiteral("ExtraInfos\\$00000001"),
                *Maker(QStringLiteral("A"), QStringLiteral("a")));
    WriteRecord(root, QStringLiteral("ExtraInfos\\$00000003"),
                *Maker(QStringLiteral("C"), QStringLiteral("c")));
    TExInfoBase base(QStringLiteral("ExtraInfos"));
    base.Attach(root);

    // A new record takes one past the highest serial present (3 gives 4); the gap at 2 is not
    // filled.
    base.Store(*Maker(QStringLiteral("B"), QStringLiteral("b")));
    EXPECT_TRUE(root.StreamExists(QStringLiteral("ExtraInfos\\$00000004")));
    // An empty record removes the stored one and writes nothing.
    base.Store(*Maker(QStringLiteral("A"), QString()));
    EXPECT_FALSE(root.StreamExists(QStringLiteral("ExtraInfos\\$00000001")));
    EXPECT_FALSE(base.Find(QStringLiteral("A")));
    EXPECT_EQ(base.Count(), 2);
    // A replaced record gets a new stream; the old one goes.
    base.Store(*Maker(QStringLiteral("C"), QStringLiteral("c2")));
    EXPECT_FALSE(root.StreamExists(QStringLiteral("ExtraInfos\\$00000003")));
    EXPECT_TRUE(root.StreamExists(QStringLiteral("ExtraInfos\\$00000005")));

    TExInfoBase again(QStringLiteral("ExtraInfos"));
    again.Attach(root);
    EXPECT_EQ(again.StreamNames(), (QStringList{QStringLiteral("$00000004"), QStringLiteral("$00000005")}));
    EXPECT_EQ(dynamic_cast<TExPaperInfo&>(*again.Find(QStringLiteral("C"))).Company(), QStringLiteral("c2"));
    // GetAt follows the StreamNames order, so index 0 is B; index 2 is past the end and throws
    // EListError.
    EXPECT_EQ(dynamic_cast<TExPaperInfo&>(*again.GetAt(0)).Company(), QStringLiteral("b"));
    EXPECT_THROW(again.GetAt(2), EListError);
}

TEST_F(PapersV2Test, RecordsAreReadOnlyAsFarAsALookupNeeds) {
    TTemporaryStorage root;
    for (const char* paper : {"A", "B", "C"})
        WriteRecord(root, QStringLiteral("ExtraInfos\\$0000000") + QChar(u'1' + (paper[0] - 'A')),
                    *Maker(QString::fromLatin1(paper), QStringLiteral("m")));
    TExInfoBase base(QStringLiteral("ExtraInfos"));
    base.Attach(root);
    // Attaching reads nothing. Finding A reads only the first stream, so one record is cached.
    EXPECT_EQ(base.CachedCount(), 0);
    EXPECT_EQ(base.FindStreamName(QStringLiteral("A")), QStringLiteral("$00000001"));
    EXPECT_EQ(base.CachedCount(), 1);
    // A replaced record goes right after the names read so far.
    base.Store(*Maker(QStringLiteral("A"), QStringLiteral("a2")));
    EXPECT_EQ(base.StreamNames(), (QStringList{QStringLiteral("$00000004"), QStringLiteral("$00000002"),
                                               QStringLiteral("$00000003")}));
    EXPECT_EQ(base.CachedCount(), 1);
    EXPECT_EQ(base.FindStreamName(QStringLiteral("B")), QStringLiteral("$00000002"));
    EXPECT_EQ(base.CachedCount(), 2);
    // A name that matches nothing reads every remaining stream, bringing the cache to three.
    // Deleting B then drops it to two.
    EXPECT_EQ(base.FindStreamName(QStringLiteral("nobody")), QString());
    EXPECT_EQ(base.CachedCount(), 3);
    base.Delete(QStringLiteral("B"));
    EXPECT_EQ(base.CachedCount(), 2);
    EXPECT_EQ(base.FindStreamName(QStringLiteral("C")), QStringLiteral("$00000003"));
    EXPECT_EQ(dynamic_cast<TExPaperInfo&>(*base.Find(QStringLiteral("A"))).Company(), QStringLiteral("a2"));
    // The next serial stays one past the highest ever seen, 4, so it is 5 even after deletes.
    EXPECT_EQ(base.NewStreamName(), QStringLiteral("$00000005"));
}

TEST_F(PapersV2Test, ADoubledOrDamagedRecordFailsTheLookupsThatReachIt) {
    const QByteArray good = test::ComponentBytes(*Maker(QStringLiteral("A"), QStringLiteral("a")));
    TPaperUpdate notARecord;
    const struct {
        const char* what;
        QByteArray second;
        QString message;
    } cases[] = {
        {"the same paper twice", good, QStringLiteral("用紙情報更新エラー(A)")},
        {"cut short", good.left(good.size() - 3), InvalidStreamMessage()},
        {"a huge string length", good.left(12) + QByteArray::fromHex("0cffffff7f"), InvalidStreamMessage()},
        {"another class", test::ComponentBytes(notARecord), QStringLiteral("無効なクラス型キャストです")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTemporaryStorage root;
        WriteBytes(root, QStringLiteral("ExtraInfos\\$00000001"), good);
        WriteBytes(root, QStringLiteral("ExtraInfos\\$00000002"), c.second);
        WriteRecord(root, QStringLiteral("ExtraInfos\\$00000003"),
                    *Maker(QStringLiteral("C"), QStringLiteral("c")));
        TExInfoBase base(QStringLiteral("ExtraInfos"));
        base.Attach(root);
        // The record before the bad one is found; a lookup past it fails, every time.
        ASSERT_TRUE(base.Find(QStringLiteral("A")));
        // The bad record is neither cached nor skipped. Each attempt to reach C reads stream 2
        // again and fails the same way, and the cache stays at one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                base.Find(QStringLiteral("C"));
                ADD_FAILURE() << "found";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), c.message);
            }
            EXPECT_EQ(base.CachedCount(), 1);
        }
        // Verify reads every record, so it reaches the bad one and throws.
        EXPECT_THROW(base.Verify(), Exception);
    }
}

TEST_F(PapersV2Test, ImagePapersKeepTheirDesignsInAStorageEach) {
    TTemporaryStorage root;
    { TDocStorage stray(root, true, QStringLiteral("PaperImages\\$00000007")); } // no record: passed over
    TImageInfoBase base(QStringLiteral("PaperImages"));
    base.Attach(root);
    base.Store(*Image(QStringLiteral("A"), {10, 20}));
    base.Store(*Image(QStringLiteral("B"), {30}));
    // Each image record is a storage holding an "ImageInfo" stream and a serial stream per design.
    EXPECT_TRUE(root.StreamExists(QStringLiteral("PaperImages\\$00000008\\ImageInfo")));
    EXPECT_TRUE(root.StreamExists(QStringLiteral("PaperImages\\$00000008\\$00000001")));
    EXPECT_EQ(base.FindStorageName(QStringLiteral("B")), QStringLiteral("$00000009"));

    // Replacing A removes storage 8 and writes a new one, $0000000A.
    base.Store(*Image(QStringLiteral("A"), {40}));
    EXPECT_FALSE(root.StorageExists(QStringLiteral("PaperImages\\$00000008")));
    base.Store(*Image(QStringLiteral("B"), {})); // empty: B goes
    EXPECT_FALSE(base.Find(QStringLiteral("B")));

    TImageInfoBase again(QStringLiteral("PaperImages"));
    again.Attach(root);
    // The stray storage is still listed, and GetAt indexes this list, so index 1 is A.
    EXPECT_EQ(again.StorageNames(), (QStringList{QStringLiteral("$00000007"), QStringLiteral("$0000000A")}));
    const auto found = again.Find(QStringLiteral("A"));
    EXPECT_EQ(DesignLefts(found.get()), (std::vector<int32_t>{40}));
    EXPECT_EQ(dynamic_cast<TImagePaperInfo&>(*found).LabelCount(), 10);
    EXPECT_EQ(DesignLefts(again.GetAt(1).get()), (std::vector<int32_t>{40}));
    // A record that is not an image record is refused with EConvertError.
    EXPECT_THROW(again.Store(*Maker(QStringLiteral("A"), QStringLiteral("a"))), EConvertError);
}

TEST_F(PapersV2Test, ANewCatalogueHasAStampAndEmptyListsThatLastWhenWritten) {
    const QString file = File(QStringLiteral("new.ppr"));
    {
        TPapersV2 papers;
        // Opening a missing file read-only gives a blank stamp and creates no file.
        papers.Open(File(QStringLiteral("never.ppr")), true);
        EXPECT_EQ(papers.UpdateInfo().PPRNo(), 0);
    }
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("never.ppr"))));

    TPapersV2 papers;
    papers.Open(file, false);
    EXPECT_EQ(papers.UpdateInfo().PPRNo(), 0);
    EXPECT_EQ(papers.UpdateInfo().LastUpdate(), 0.0);
    EXPECT_TRUE(papers.CompanyList().isEmpty());
    // Closing a new writable catalogue writes the stamp and both lists even though the lists are
    // empty.
    papers.Close();
    {
        TTemporaryStorage stored;
        stored.LoadFromFile(file);
        for (const char* path :
             {"UpdateInfo\\UpdateInfo", "CompanyList\\CompanyList", "GroupList\\GroupList"})
            EXPECT_TRUE(stored.StreamExists(QString::fromLatin1(path))) << path;
    }

    papers.Open(file, false);
    TPaperUpdate update;
    update.SetPPRNo(42);
    update.SetLastUpdate(EncodeDateTime(2026, 12, 13, 9, 30));
    papers.WriteUpdateInfo(update);
    // WriteUpdateInfo copies the record, so changing the caller's object afterwards has no effect.
    update.SetPPRNo(7); // the catalogue keeps its own copy
    EXPECT_EQ(papers.UpdateInfo().PPRNo(), 42);
    papers.Close();
    papers.Open(file, true);
    EXPECT_EQ(papers.UpdateInfo().PPRNo(), 42);
    EXPECT_EQ(papers.UpdateInfo().LastUpdate(), EncodeDateTime(2026, 12, 13, 9, 30));
}

TEST_F(PapersV2Test, ACatalogueThatCannotBeOpenedIsLeftAsItWas) {
    const QString file = File(QStringLiteral("damaged.ppr"));
    {
        TTemporaryStorage stored;
        // Only an UpdateInfo stream is written, holding a record cut short.
        WriteBytes(stored, QStringLiteral("UpdateInfo\\UpdateInfo"), QByteArray::fromHex("545046300c"));
        stored.SaveToFile(file);
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    TPapersV2 papers;
    // A failed Open leaves the catalogue closed. The later Close does nothing, and the file bytes
    // stay exactly as they were.
    EXPECT_THROW(papers.Open(file, false), EReadError);
    EXPECT_FALSE(papers.IsOpen());
    papers.Close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Source: fixed A and N, user B and U, with records, update 12, lists and global information.
void MakeUpdateFile(const QString& file) {
    {
        TPapersV2 source;
        source.Open(file, false);
        source.Store(*Card(QStringLiteral("A"), true, 1));
        source.Store(*Card(QStringLiteral("B"), false, 1));
        source.Store(*Card(QStringLiteral("N"), true, 1));
        source.Store(*Card(QStringLiteral("U"), false, 1));
        for (const char* paper : {"A", "B", "N"})
            source.StoreExtraInfo(TPapersV2::ExtraInfosName(),
                                  *Maker(QString::fromLatin1(paper), QStringLiteral("src")));
        source.StoreExtraInfo(TPapersV2::PaperImagesName(), *Image(QStringLiteral("B"), {5}));
        TExMeishiInfo roll;
        roll.SetPaperName(QStringLiteral("N"));
        roll.SetRollPaper(true);
        source.StoreExtraInfo(TPapersV2::ExtraMeishiInfoName(), roll);
        TPaperUpdate update;
        update.SetPPRNo(12);
        source.WriteUpdateInfo(update);
        source.SetCompanyList({QStringLiteral("新メーカー")});
        source.SetGroupList({QStringLiteral("名刺"), QStringLiteral("はがき")});
    }
    // The catalogue above is destroyed without Close, and its papers are read back from the file
    // here. A raw GlobalInfo stream is then added, which only a merge of fixed papers copies.
    TTemporaryStorage stored;
    stored.LoadFromFile(file);
    WriteBytes(stored, QStringLiteral("GlobalInfo\\PrinterSetting"), "printers");
    stored.SaveToFile(file);
}

// Destination: user A, fixed B, user U, each with a maker record.
void MakeInstalled(TPapersV2& dest, const QString& file) {
    // The destination is left open for the caller's merge.
    dest.Open(file, false);
    const struct {
        const char* name;
        bool fixed;
    } papers[] = {{"A", false}, {"B", true}, {"U", false}};
    for (const auto& p : papers) {
        dest.Store(*Card(QString::fromLatin1(p.name), p.fixed));
        dest.StoreExtraInfo(TPapersV2::ExtraInfosName(),
                            *Maker(QString::fromLatin1(p.name), QStringLiteral("old")));
    }
}

TEST_F(PapersV2Test, MergeTakesTheChosenPapersWithTheirRecords) {
    const QString sourceFile = File(QStringLiteral("update.ppr"));
    MakeUpdateFile(sourceFile);
    const struct {
        bool user, fixed;
        std::initializer_list<const char*> names;
        const char* makerA;
        const char* makerB;
        const char* makerB2;
    } cases[] = {
        {false, true, {"A/fixed", "B/fixed", "U/user", "N/fixed"}, "src", "old", "-"},
        {true, false, {"A/user", "B/fixed", "U/user", "B$/user"}, "old", "old", "src"},
        {true, true, {"A/fixed", "B/fixed", "U/user", "B$/user", "N/fixed"}, "src", "old", "src"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "user " << c.user << " fixed " << c.fixed);
        const QString file = File(QStringLiteral("installed%1%2.ppr").arg(c.user).arg(c.fixed));
        TPapersV2 source;
        source.Open(sourceFile, true);
        TPapersV2 dest;
        MakeInstalled(dest, file);
        std::vector<std::pair<int, int>> steps;
        const double before = NowDateTime();
        dest.MergeFrom(source, c.user, c.fixed,
                       [&](int done, int total) { steps.emplace_back(done, total); });
        const double after = NowDateTime();
        EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
        dest.Close();

        dest.Open(file, true);
        EXPECT_EQ(Names(dest), L(c.names));
        EXPECT_EQ(dest.Papers(dest.IndexOfName(QStringLiteral("A")))->FaceCount(), c.fixed ? 5 : 10);
        EXPECT_EQ(Company(dest, QStringLiteral("A")), QString::fromUtf8(c.makerA));
        EXPECT_EQ(Company(dest, QStringLiteral("B")), QString::fromUtf8(c.makerB));
        EXPECT_EQ(Company(dest, QStringLiteral("B$")), QString::fromUtf8(c.makerB2));
        // Records follow the renamed paper, of every kind.
        EXPECT_EQ(DesignLefts(dest.FindImagePaperInfo(QStringLiteral("B$")).get()),
                  c.user ? std::vector<int32_t>{5} : std::vector<int32_t>{});
        EXPECT_FALSE(dest.FindImagePaperInfo(QStringLiteral("B")));
        const auto roll = dest.FindMeishiInfo(QStringLiteral("N"));
        EXPECT_EQ(roll && roll->RollPaper(), c.fixed);
        // Only a merge of fixed papers brings the update's stamp, lists and global information.
        EXPECT_EQ(dest.UpdateInfo().PPRNo(), c.fixed ? 12 : 0);
        if (c.fixed) {
            // A fixed merge stamps the current time rather than copying the source's stamp, so
            // LastUpdate falls between the two readings.
            EXPECT_GE(dest.UpdateInfo().LastUpdate(), before);
            EXPECT_LE(dest.UpdateInfo().LastUpdate(), after);
        } else {
            EXPECT_EQ(dest.UpdateInfo().LastUpdate(), 0.0);
        }
        EXPECT_EQ(dest.CompanyList(), c.fixed ? QStringList{QStringLiteral("新メーカー")} : QStringList());
        EXPECT_EQ(dest.GroupList().size(), c.fixed ? 2 : 0);
        TTemporaryStorage stored;
        stored.LoadFromFile(file);
        EXPECT_EQ(stored.StreamExists(QStringLiteral("GlobalInfo\\PrinterSetting")), c.fixed);
    }
}

TEST_F(PapersV2Test, AUserPaperTakesDollarsUntilItsNameIsFree) {
    TPapersV2 source;
    source.Open(File(QStringLiteral("source.ppr")), false);
    source.Store(*Card(QStringLiteral("B"), false, 1));
    TPapersV2 dest;
    dest.Open(File(QStringLiteral("dest.ppr")), false);
    dest.Store(*Card(QStringLiteral("B"), true));
    dest.Store(*Card(QStringLiteral("B$"), false));
    // Source B meets the fixed "B" and the user "B$", so it becomes "B$$". Its single column gives
    // five faces.
    dest.MergeFrom(source, true, false);
    EXPECT_EQ(Names(dest), L({"B/fixed", "B$/user", "B$$/user"}));
    EXPECT_EQ(dest.Papers(2)->FaceCount(), 5);
    // A catalogue merged into itself stays as it is.
    dest.MergeFrom(dest, true, true);
    EXPECT_EQ(Names(dest), L({"B/fixed", "B$/user", "B$$/user"}));
    EXPECT_EQ(dest.UpdateInfo().PPRNo(), 0);
}

TEST_F(PapersV2Test, ADamagedRecordStopsTheMergeBeforeAnythingChanges) {
    const QString sourceFile = File(QStringLiteral("update.ppr"));
    MakeUpdateFile(sourceFile);
    {
        TTemporaryStorage stored;
        stored.LoadFromFile(sourceFile);
        // The card record at serial 9 is replaced by a stream too short to hold a record.
        WriteBytes(stored, QStringLiteral("ExtraMeishiInfo\\$00000009"), QByteArray::fromHex("54504630"));
        stored.SaveToFile(sourceFile);
    }
    TPapersV2 source;
    source.Open(sourceFile, true);
    TPapersV2 dest;
    MakeInstalled(dest, File(QStringLiteral("installed.ppr")));
    const QStringList before = Names(dest);
    // The merge reads the source's records before it writes anything, so the EReadError leaves the
    // destination's papers, makers and stamp unchanged.
    EXPECT_THROW(dest.MergeFrom(source, true, true), EReadError);
    EXPECT_EQ(Names(dest), before);
    EXPECT_EQ(Company(dest, QStringLiteral("A")), QStringLiteral("old"));
    EXPECT_EQ(dest.UpdateInfo().PPRNo(), 0);
}
