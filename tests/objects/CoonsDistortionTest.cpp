/*
 * Exercises a Coons-patch distortion whose four edges hold points in the unit square, and which
 * maps points from a source rectangle onto a destination rectangle. The pattern round-trips
 * through a byte blob laid out as a GUID, four edge counts, 10-byte extended coordinates and one
 * flag byte per point. Damaged blobs are rejected and leave the identity. Corners are shared
 * between edges, indexes run on past an edge's ends, and several threads may map through one
 * object. A fixture opens the shipped pattern library; separate tests write and reopen a library
 * file and draw thumbnails.
 */
#include "objects/CoonsDistortion.h"

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "objects/CDDFile.h"
#include "objects/CoonsThumbnail.h"
#include "objects/Stroke.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace vellum {
namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// The plain square with two points per edge, then the edge's own points.
void SetSquare(TCoonsDistortion& d) {
    // The edge constants index this table directly, so they run top, right, bottom, left from 0.
    // Bottom runs left to right and left runs top to bottom, rather than going round the square.
    const TCoonsPoint square[4][2] = {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{0, 1}, {1, 1}}, {{0, 0}, {0, 1}}};
    for (int edge = ceTop; edge <= ceLeft; ++edge) d.SetEdgeCount(edge, 2);
    for (int edge = ceTop; edge <= ceLeft; ++edge)
        for (int i = 0; i < 2; ++i) d.SetEdgePoint(edge, i, square[edge][i]);
}

// The square with its top edge raised in the middle: (0,0), (0.5,-0.2), (1,0).
void SetArch(TCoonsDistortion& d, bool smooth = false) {
    SetSquare(d);
    d.SetEdgeCount(ceTop, 3);
    d.SetEdgePoint(ceTop, 0, {0, 0});
    d.SetEdgePoint(ceTop, 1, {0.5, -0.2});
    d.SetEdgePoint(ceTop, 2, {1, 0});
    d.SetEdgeSmooth(ceTop, 1, smooth);
    d.SetSourceRect({0, 0, 100, 100});
    d.SetDestRect({0, 0, 100, 100});
}

TPoint Mapped(const TCoonsDistortion& d, TPoint p) {
    d.TransformPoint(p);
    return p;
}

TEST(CoonsDistortion, DataBlobLayout) {
    TCoonsDistortion d;
    // A fresh distortion has all counts zero, so its blob is only the 32-byte header.
    EXPECT_TRUE(d.IsIdentity());
    const QByteArray identity = d.Data();
    ASSERT_EQ(identity.size(), 32);
    EXPECT_EQ(identity.left(16), d.Guid().ToBytes());
    EXPECT_EQ(identity.mid(16), QByteArray(16, '\0'));

    SetSquare(d);
    d.SetEdgeSmooth(ceLeft, 1, true);
    const QByteArray blob = d.Data();
    // After the 16 GUID bytes come four 4-byte counts. Each point then takes two 10-byte values,
    // with one flag byte per point after all of them, so 8 points give 8 × 21 bytes. top[0] fills
    // bytes 32..51, which puts top[1] at 32 + 20.
    ASSERT_EQ(blob.size(), 32 + 8 * 21);
    EXPECT_EQ(blob.mid(16, 16), Hex("02000000020000000200000002000000"));
    // top[1] = (1, 0): x is the extended 1.0, y the extended 0.
    EXPECT_EQ(blob.mid(32 + 20, 10), Hex("0000000000000080FF3F"));
    EXPECT_EQ(blob.mid(32 + 30, 10), QByteArray(10, '\0'));
    // Flags follow all points, edge by edge; the last is left[1].
    EXPECT_EQ(blob.right(8), Hex("0000000000000001"));
}

TEST(CoonsDistortion, SharedCornersFollowEachOther) {
    struct TCase {
        int Edge, Index, OtherEdge, OtherIndex;
    };
    const TCase cases[] = {
        {ceTop, 2, ceRight, 0},   {ceRight, 0, ceTop, 2},    {ceTop, 0, ceLeft, 0},
        {ceLeft, 0, ceTop, 0},    {ceRight, 1, ceBottom, 2}, {ceBottom, 2, ceRight, 1},
        {ceBottom, 0, ceLeft, 1}, {ceLeft, 1, ceBottom, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "edge " << c.Edge << " point " << c.Index);
        TCoonsDistortion d;
        SetSquare(d);
        // With three points on top and bottom, their last index is 2. Each corner belongs to two
        // edges, so setting one end moves the other: top's last point is right's first, and
        // bottom's first is left's last.
        d.SetEdgeCount(ceTop, 3);
        d.SetEdgeCount(ceBottom, 3);
        d.SetEdgePoint(c.Edge, c.Index, {0.25, 0.75});
        EXPECT_EQ(d.GetEdgePoint(c.OtherEdge, c.OtherIndex), (TCoonsPoint{0.25, 0.75}));
    }
    // An inner point is no corner.
    TCoonsDistortion d;
    SetArch(d);
    d.SetEdgePoint(ceTop, 1, {0.5, 0.5});
    EXPECT_EQ(d.GetEdgePoint(ceLeft, 0), (TCoonsPoint{0, 0}));
    EXPECT_EQ(d.GetEdgePoint(ceRight, 0), (TCoonsPoint{1, 0}));
}

TEST(CoonsDistortion, IndexesPastAnEdgeContinueAlongTheBoundary) {
    TCoonsDistortion d;
    // Only the middle point of each three-point edge is set, to (edge, 1), so the X of a result
    // names the edge it came from. One step past an end crosses the shared corner onto the
    // neighbour's middle point: top index 3 gives right[1], and top index -1 gives left[1].
    for (int edge = ceTop; edge <= ceLeft; ++edge) d.SetEdgeCount(edge, 3);
    // Every point names its edge and index.
    for (int edge = ceTop; edge <= ceLeft; ++edge)
        for (int i = 1; i < 2; ++i)
            d.SetEdgePoint(edge, i, {static_cast<long double>(edge), static_cast<long double>(i)});
    struct TCase {
        int Edge, Index, Expected;
    };
    const TCase cases[] = {
        {ceTop, -1, ceLeft},    {ceTop, 3, ceRight},    {ceRight, -1, ceTop}, {ceRight, 3, ceBottom},
        {ceBottom, -1, ceLeft}, {ceBottom, 3, ceRight}, {ceLeft, -1, ceTop},  {ceLeft, 3, ceBottom},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(d.GetEdgePoint(c.Edge, c.Index), (TCoonsPoint{static_cast<long double>(c.Expected), 1}))
            << "edge " << c.Edge << " index " << c.Index;
    // Far past the neighbour there is nothing.
    EXPECT_EQ(d.GetEdgePoint(ceTop, -9), TCoonsPoint{});
    EXPECT_EQ(d.GetEdgePoint(9, 0), TCoonsPoint{});
}

TEST(CoonsDistortion, MapsThroughThePatch) {
    TCoonsDistortion d;
    SetArch(d);
    ASSERT_TRUE(d.IsActive());
    // The middle of the patch gets half the top edge's lift: -0.2 × 100 × 0.5 = -10, so (50, 50)
    // goes to (50, 40). The corners and the straight bottom edge stay put.
    EXPECT_EQ(Mapped(d, {50, 50}), (TPoint{50, 40}));
    EXPECT_EQ(Mapped(d, {0, 0}), (TPoint{0, 0}));
    EXPECT_EQ(Mapped(d, {100, 100}), (TPoint{100, 100}));
    EXPECT_EQ(Mapped(d, {25, 100}), (TPoint{25, 100}));

    // A rounded middle point bends the edge through the midpoints instead.
    TCoonsDistortion smooth;
    SetArch(smooth, true);
    EXPECT_EQ(Mapped(smooth, {50, 50}), (TPoint{50, 42}));

    // ApplyRatio(50) halves the middle point's offset to -0.1, so the lift at the centre becomes 5
    // and the point lands at 45.
    d.ApplyRatio(50);
    EXPECT_EQ(Mapped(d, {50, 50}), (TPoint{50, 45}));
    EXPECT_EQ(d.GetEdgePoint(ceTop, 1).Y, -0.1);

    // Source and destination apart: the shape stretches onto the destination.
    TCoonsDistortion moved;
    SetArch(moved);
    moved.SetSourceRect({1000, 1000, 1200, 1100});
    moved.SetDestRect({0, 0, 400, 400});
    // (1100, 1050) is the centre of the 200 × 100 source, so it lands at the centre of the 400 ×
    // 400 destination, (200, 200), lifted by 0.5 × 0.2 × 400 = 40 to 160.
    EXPECT_EQ(Mapped(moved, {1100, 1050}), (TPoint{200, 160}));

    TStroke stroke;
    stroke.AddPoint(50, 50, 2);
    stroke.AddPoint(0, 0, 2);
    // The stroke goes through d after the halving, so its points move as Mapped does: (50, 50) to
    // (50, 45), with the corner unchanged.
    d.TransformStroke(stroke);
    EXPECT_EQ(stroke.Point(0), (TPoint{50, 45}));
    EXPECT_EQ(stroke.Point(1), (TPoint{0, 0}));
}

TEST(CoonsDistortion, LeavesPointsAloneWhenInactive) {
    struct TCase {
        const char* Name;
        bool Pattern;
        TRect Source, Dest;
    };
    const TCase cases[] = {
        {"identity", false, {0, 0, 100, 100}, {0, 0, 100, 100}},
        {"source without width", true, {0, 0, 0, 100}, {0, 0, 100, 100}},
        {"dest without height", true, {0, 0, 100, 100}, {0, 0, 100, 0}},
        {"both without width", true, {5, 0, 5, 100}, {7, 0, 7, 100}},
    };
    for (const TCase& c : cases) {
        TCoonsDistortion d;
        if (c.Pattern) SetArch(d);
        d.SetSourceRect(c.Source);
        d.SetDestRect(c.Dest);
        EXPECT_FALSE(d.IsActive()) << c.Name;
        EXPECT_EQ(Mapped(d, {50, 50}), (TPoint{50, 50})) << c.Name;
    }
    // A shape still being built maps nothing either.
    TCoonsDistortion partial;
    SetArch(partial);
    // A one-point left edge leaves the shape incomplete.
    partial.SetEdgeCount(ceLeft, 1);
    EXPECT_EQ(Mapped(partial, {50, 50}), (TPoint{50, 50}));
}

TEST(CoonsDistortion, MapsFromSeveralThreadsAtOnce) {
    TCoonsDistortion reference;
    SetArch(reference, true);
    // Expected values come from a separate reference object. Each thread counts its own mismatches
    // in its own slot of wrong, so no slot is written by two threads.
    std::vector<TPoint> expected;
    for (int32_t i = 0; i < 4000; ++i) expected.push_back(Mapped(reference, {i % 101, i / 40}));
    // A fresh copy still has its preparation ahead of it when the threads start.
    TCoonsDistortion shared;
    SetArch(shared, true);
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&, t] {
            for (int32_t i = 0; i < 4000; ++i)
                if (Mapped(shared, {i % 101, i / 40}) != expected[size_t(i)]) ++wrong[t];
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// A blob with the given counts, points (x, y) for each point and flags.
QByteArray Blob(std::initializer_list<int32_t> counts, const QByteArray& points, const QByteArray& flags) {
    // The 16 leading bytes, where the GUID goes, are 0x11. Each count is copied in the host's byte
    // order, four bytes apiece.
    QByteArray out(16, '\x11');
    for (int32_t c : counts) {
        char bytes[4];
        std::memcpy(bytes, &c, 4);
        out.append(bytes, 4);
    }
    return out + points + flags;
}

// Returns the 10 bytes of top[1].x, the one point set to v, exactly as Data writes them.
QByteArray Extended(long double v) {
    TCoonsDistortion d;
    d.SetEdgeCount(ceTop, 2);
    d.SetEdgeCount(ceRight, 2);
    d.SetEdgeCount(ceBottom, 2);
    d.SetEdgeCount(ceLeft, 2);
    d.SetEdgePoint(ceTop, 1, {v, 0});
    return d.Data().mid(32 + 20, 10);
}

TEST(CoonsDistortion, DamagedDataBecomesTheIdentity) {
    // Each point is 0.5 then 0.25, 20 bytes in all. Eight of them, plus eight zero flags after the
    // 32-byte header, make a blob that IsValidData accepts.
    const QByteArray point = Extended(0.5L) + Extended(0.25L);
    QByteArray eight;
    for (int i = 0; i < 8; ++i) eight += point;
    const QByteArray flags(8, '\0');
    const QByteArray good = Blob({2, 2, 2, 2}, eight, flags);
    ASSERT_TRUE(TCoonsDistortion::IsValidData(good));

    // Offsets 32, 52, 72 and 92 are the x values of the first four points, each damaged in its own
    // way.
    QByteArray nanPoint = good;
    nanPoint.replace(32, 10, Hex("0000000000000000FF7F")); // infinity
    QByteArray quietNan = good;
    quietNan.replace(52, 10, Hex("000000000000C0FFFF7F"));
    QByteArray unnormal = good;
    unnormal.replace(72, 10, Hex("0000000000000000FF3F")); // exponent without the integer bit
    QByteArray farOff = good;
    farOff.replace(92, 10, Extended(1e30L));
    struct TCase {
        const char* Name;
        QByteArray Blob;
    };
    // The one-point-edge and empty-edge cases still total eight points, so their length fits; they
    // fail on the edge counts themselves.
    const TCase cases[] = {
        {"empty", QByteArray()},
        {"short of the counts", good.left(31)},
        {"negative count", Blob({-1, 2, 2, 2}, eight, flags)},
        {"huge count", Blob({0x7FFFFFFF, 2, 2, 2}, eight, flags)},
        {"counts past the end", good.left(good.size() - 1)},
        {"bytes after the flags", good + '\0'},
        {"one-point edge", Blob({1, 2, 2, 3}, eight, flags)},
        {"empty edge beside points", Blob({0, 2, 2, 4}, eight, flags)},
        {"identity with trailing bytes", Blob({0, 0, 0, 0}, point, QByteArray(1, '\0'))},
        {"infinity", nanPoint},
        {"not a number", quietNan},
        {"unnormal", unnormal},
        {"far off the square", farOff},
    };
    for (const TCase& c : cases) {
        TCoonsDistortion d;
        // Starting from good data shows that a rejected blob also clears the pattern already
        // loaded, leaving the 32-byte identity.
        d.SetData(good);
        ASSERT_FALSE(d.IsIdentity());
        EXPECT_FALSE(TCoonsDistortion::IsValidData(c.Blob)) << c.Name;
        d.SetData(c.Blob);
        EXPECT_TRUE(d.IsIdentity()) << c.Name;
        EXPECT_EQ(d.Data().size(), 32) << c.Name;
    }
}

TEST(CoonsDistortion, DataRoundTripsByteForByte) {
    TCoonsDistortion d;
    SetArch(d, true);
    // Values a double cannot hold survive unchanged.
    d.SetEdgePoint(ceBottom, 0, {1.0L / 3, 1.0L / 7});
    d.SetEdgeSmooth(ceRight, 0, true);
    d.SetGuid(*TGUID::FromString(QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}")));
    const QByteArray blob = d.Data();
    // The GUID's first three groups appear byte-reversed and its last eight bytes in order, as the
    // expected bytes show.
    EXPECT_EQ(blob.left(16), Hex("3D2C1B0A5F4E71608293A4B5C6D7E8F9"));

    // Through the stream property as the text object writes it.
    const TDefinedProperty* data = nullptr;
    // The Data property is found by name among the class's defined properties. WriteBinary must
    // produce exactly Data(), and ReadBinary must restore the GUID along with it.
    for (const TDefinedProperty& p : TCoonsDistortion::StaticClass().DefinedProperties())
        if (p.Name == QStringLiteral("Data")) data = &p;
    ASSERT_NE(data, nullptr);
    TMemoryStream written;
    data->WriteBinary(d, written);
    EXPECT_EQ(written.Data(), blob);
    TCoonsDistortion read;
    TMemoryStream source(blob);
    data->ReadBinary(read, source);
    EXPECT_EQ(read.Guid(), d.Guid());
    EXPECT_EQ(read.Data(), blob);
    EXPECT_EQ(Mapped(read, {50, 50}), (TPoint{50, 50})) << "rectangles are not part of the data";

    TCoonsDistortion copy;
    // Assign from read copies the blob. Assign from d must also carry the rectangles, because only
    // then does copy map like d.
    copy.Assign(&read);
    EXPECT_EQ(copy.Data(), blob);
    copy.Assign(&d);
    EXPECT_EQ(Mapped(copy, {50, 50}), Mapped(d, {50, 50}));
}

class CoonsLibrary : public testing::Test {
protected:
    // Skips when the build supplies no path to the shipped library; otherwise each test opens it
    // afresh.
    void SetUp() override {
#ifndef VELLUM_SHIPPED_DISTORTIONS
        GTEST_SKIP() << "built without data/";
#else
        FFile = QString::fromUtf8(VELLUM_SHIPPED_DISTORTIONS);
        ASSERT_TRUE(QFile::exists(FFile)) << FFile.toStdString();
        FLibrary.Open(FFile);
#endif
    }
    QString FFile;
    TCDDFile FLibrary;
};

TEST_F(CoonsLibrary, ShipsSoundPatternsFoundByTheirGUID) {
    // Each shipped entry is a real pattern, and IndexOf finds it at its own index. After Reset the
    // pattern matches none, and loading one past the end throws EListError.
    ASSERT_GE(FLibrary.Count(), 12);
    for (int i = 0; i < FLibrary.Count(); ++i) {
        TCoonsDistortion d;
        FLibrary.Load(d, i);
        EXPECT_FALSE(d.IsIdentity()) << "entry " << i;
        EXPECT_EQ(FLibrary.IndexOf(d), i) << "GUIDs are distinct";
    }
    TCoonsDistortion d;
    FLibrary.Load(d, 3);
    EXPECT_EQ(FLibrary.IndexOf(d), 3);
    d.Reset();
    EXPECT_EQ(FLibrary.IndexOf(d), -1);
    EXPECT_EQ(FLibrary.IndexOf(TCoonsDistortion()), -1);
    EXPECT_THROW(FLibrary.Load(d, FLibrary.Count()), EListError);
}

TEST_F(CoonsLibrary, RatioZeroKeepsTheFrameForEveryPattern) {
    for (int i = 0; i < FLibrary.Count(); ++i) {
        TCoonsDistortion d;
        FLibrary.Load(d, i);
        // At ratio 0 each pattern falls back to the plain square. With a 1000 × 400 source and a
        // destination of the same size, the mapping is then only the shift by (500, 300), on
        // corners, along edges and inside.
        d.ApplyRatio(0);
        d.SetSourceRect({0, 0, 1000, 400});
        d.SetDestRect({500, 300, 1500, 700});
        for (const TPoint p :
             {TPoint{0, 0}, TPoint{1000, 400}, TPoint{0, 400}, TPoint{1000, 0}, TPoint{250, 0},
              TPoint{0, 130}, TPoint{730, 400}, TPoint{1000, 290}, TPoint{417, 263}})
            EXPECT_EQ(Mapped(d, p), (TPoint{p.X + 500, p.Y + 300}))
                << "entry " << i << " at " << p.X << "," << p.Y;
    }
}

TEST_F(CoonsLibrary, ReopensAndDrawsThumbnails) {
    TCoonsDistortion arch;
    FLibrary.Load(arch, 0);
    // The shipped arch and the identity square are drawn at the same 64 × 40 size, so the two
    // pictures can be compared.
    const QImage picture = DrawCoonsThumbnail(arch, 64, 40);
    const QImage square = DrawCoonsThumbnail(TCoonsDistortion(), 64, 40);
    ASSERT_EQ(picture.size(), QSize(64, 40));
    EXPECT_NE(picture, square);
    // The shape is drawn, away from the border.
    EXPECT_NE(picture.pixel(32, 20), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));

    // Opening again starts over; closing empties the library.
    FLibrary.Open(FFile);
    EXPECT_GE(FLibrary.Count(), 12);
    FLibrary.Close();
    EXPECT_EQ(FLibrary.Count(), 0);
    EXPECT_FALSE(FLibrary.IsOpen());
}

TEST(CDDFile, WritesReadsAndNamesAMissingFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("patterns.cdd"));
    TCoonsDistortion square, arch;
    SetSquare(square);
    SetArch(arch, true);
    // The two patterns, written in order, come back at indexes 0 and 1 with their data unchanged.
    WriteCDDFile(file, {&square, &arch});
    TCDDFile library;
    library.Open(file);
    ASSERT_EQ(library.Count(), 2);
    TCoonsDistortion d;
    library.Load(d, 1);
    EXPECT_EQ(d.Data(), arch.Data());
    EXPECT_EQ(library.IndexOf(arch), 1);
    EXPECT_EQ(library.IndexOf(square), 0);

    const QString missing = dir.filePath(QStringLiteral("nothing.cdd"));
    // Opening a missing file throws EOleSysError with the path in its message, and the library's
    // earlier contents are gone: Count is 0 afterwards.
    try {
        library.Open(missing);
        FAIL() << "opened a missing file";
    } catch (const EOleSysError& e) {
        EXPECT_TRUE(e.Message().contains(missing)) << e.Message().toStdString();
    }
    EXPECT_EQ(library.Count(), 0);
}

} // namespace
} // namespace vellum
