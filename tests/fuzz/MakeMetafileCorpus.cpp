// Writes the metafile fuzz target's seed corpus: real-shaped files, one per
// kind of record clip art and office programs use, from the tests' own writer.
// Usage: make_metafile_corpus <directory>
#include "../support/MetafileWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cmath>
#include <cstdio>

using namespace vellum::test;

namespace {

// A 4 by 3 image whose pixels alternate between two colours by the parity of x + y. Both bitmap
// seeds use it, and its small size keeps their records short.
QImage Checker() {
    QImage image(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 255) : qRgb(255, 200, 0));
    return image;
}

// Every EMF seed starts from this 100 by 80 writer, with objects 1 and 2 made and selected so
// later records draw with them.
TEmfWriter Emf() {
    TEmfWriter w({100, 80});
    w.Pen(1, 0, 2, 0xFF0000).Brush(2, 0, 0x0000FF).Select(1).Select(2);
    return w;
}

} // namespace

// The directory is not created here, so if it is missing the first open fails and the program
// exits with 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_metafile_corpus <directory>\n");
        return 1;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // A file that cannot be opened or is written short ends the run with status 1, so an
    // incomplete corpus is not passed off as complete.
    const auto save = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::exit(1);
    };
    save("emf_polygon",
         Emf().Points(3, {{5, 70}, {50, 5}, {95, 70}}).Points(86, {{1, 1}, {9, 1}, {5, 9}}).Finish());
    save("emf_lines", Emf()
                          .GeometricPen(3, 0x1200, 4, 0x00A000)
                          .Select(3)
                          .Points(4, {{5, 5}, {90, 5}, {90, 70}})
                          .Points(87, {{5, 75}, {95, 75}})
                          .Points(2, {{5, 60}, {30, 10}, {70, 10}, {95, 60}})
                          .Ints(27, {10, 40})
                          .Points(6, {{20, 50}, {30, 40}})
                          .Points(5, {{40, 30}, {50, 50}, {60, 40}})
                          .Ints(54, {70, 70})
                          .Finish());
    save("emf_shapes", Emf()
                           .Box(43, QRect(QPoint(5, 5), QPoint(40, 30)))
                           .Box(42, QRect(QPoint(50, 5), QPoint(95, 30)))
                           .Ints(44, {5, 40, 40, 75, 10, 10})
                           .Ints(45, {50, 40, 95, 75, 95, 57, 72, 40})
                           .Ints(46, {50, 40, 95, 75, 50, 57, 72, 75})
                           .Ints(47, {50, 40, 95, 75, 72, 40, 50, 57})
                           .Ints(57, {2})
                           .Ints(41, {50, 50, 20, 0, 0x42b40000})
                           .PolyPolygon({{{5, 5}, {20, 5}, {20, 20}}, {{30, 30}, {40, 30}, {40, 40}}})
                           .Finish());
    save("emf_path", Emf()
                         .Ints(59, {})
                         .Ints(27, {10, 40})
                         .Ints(54, {50, 5})
                         .Points(5, {{90, 20}, {90, 60}, {50, 75}})
                         .Ints(55, {20, 20, 60, 60, 60, 40, 40, 20})
                         .Ints(61, {})
                         .Ints(60, {})
                         .Ints(63, {0, 0, 0, 0})
                         .Ints(59, {})
                         .Box(42, QRect(0, 0, 50, 50))
                         .Ints(60, {})
                         .Ints(67, {1})
                         .Box(43, QRect(0, 0, 100, 80))
                         .Finish());
    save("emf_hatch_clip", Emf()
                               .Ints(18, {2})
                               .Ints(25, {0xFFFF00})
                               .Brush(3, 2, 0x0000FF, 5)
                               .Select(3)
                               .Box(30, QRect(10, 10, 80, 60))
                               .Box(29, QRect(40, 30, 10, 10))
                               .Ints(33, {})
                               .Box(43, QRect(0, 0, 100, 80))
                               .Ints(34, {-1})
                               .Ints(75, {0, 5})
                               .Box(42, QRect(0, 0, 100, 80))
                               .Finish());
    // The first matrix holds 0.866 and 0.5, the cosine and sine of 30 degrees, with an offset of
    // 500 by 400. The second doubles both axes.
    save("emf_transform", Emf()
                              .Ints(17, {8})
                              .Ints(9, {1000, 800})
                              .Ints(11, {100, 80})
                              .Transform(4, 0.866f, 0.5f, -0.5f, 0.866f, 500, 400)
                              .Box(43, QRect(-200, -100, 400, 200))
                              .Transform(2, 2, 0, 0, 2, 0, 0)
                              .Ints(17, {2})
                              .Box(42, QRect(0, -100, 100, 100))
                              .Finish());
    save("emf_bitmap", Emf().StretchDIBits(QRect(10, 10, 80, 60), Checker()).Finish());
    save("emf_text", Emf()
                         .Font(3, -20, QStringLiteral("Arial"), 300)
                         .Select(3)
                         .Ints(22, {24})
                         .Ints(24, {0x000080})
                         .Text(QPoint(10, 60), QStringLiteral("Logo ロゴ"))
                         .Finish());
    TWmfWriter placeable(QRect(0, 0, 1000, 800), 1000);
    placeable.Window(QRect(0, 0, 1000, 800)).Pen(0, 20, 0xFF0000).Brush(2, 0x00A000, 4).Select(0).Select(1);
    placeable.Points(0x0324, {{50, 700}, {500, 50}, {950, 700}}).Points(0x0325, {{0, 0}, {1000, 800}});
    placeable.Box(0x041B, QRect(100, 100, 200, 200)).Box(0x0418, QRect(600, 100, 300, 200));
    placeable.Words(0x0817, {400, 800, 400, 600, 700, 900, 300, 500})
        .Words(0x061C, {50, 50, 790, 990, 600, 10});
    placeable.Words(0x0416, {700, 900, 100, 100}).Words(0x001E, {}).Words(0x0127, {-1});
    save("wmf_placeable", placeable.Finish());
    // This writer is built without bounds, unlike the placeable one, and its font and text records
    // are assembled byte by byte.
    TWmfWriter standard;
    standard.Window(QRect(0, 0, 400, 300)).StretchDIB(QRect(20, 20, 360, 260), Checker());
    TRecordBytes font;
    // The face name takes the 5 bytes of "Arial" plus 27 zero bytes, 32 in all.
    font.I16(-40).I16(0).I16(0).I16(0).I16(700).U32(0).U32(0).Bytes("Arial").Bytes(QByteArray(27, '\0'));
    standard.Record(0x02FB, font).Select(0).Words(0x0102, {1});
    TRecordBytes text;
    // The leading 16-bit count of 4 matches the four bytes of "Logo", and two 16-bit values, 200
    // and 30, follow.
    text.U16(4).Bytes("Logo").I16(200).I16(30);
    standard.Record(0x0521, text);
    save("wmf_standard", standard.Finish());
    // Files that lie: a count of two billion points, a negative record size,
    // transforms scaled past any number, states saved without end.
    TRecordBytes huge;
    // 0x7FFFFFFF is the claimed count of about two billion, while only two 32-bit values follow
    // it.
    huge.I32(0).I32(0).I32(0).I32(0).U32(0x7FFFFFFF).I32(1).I32(1);
    save("hostile_count", Emf().Record(3, huge).Finish());
    QByteArray negative = Emf().Box(43, QRect(1, 1, 9, 9)).Finish();
    // Overwrites the little-endian 32-bit word at byte 92, four bytes past byte 88, with
    // 0xFFFFFFF8, which is -8 when read as signed.
    qToLittleEndian<uint32_t>(0xFFFFFFF8u, negative.data() + 88 + 4);
    save("hostile_size", negative);
    TEmfWriter scaled = Emf();
    // Each of the 40 matrices scales by 1e30, so two in a row already give 1e60, past the largest
    // float of about 3.4e38.
    for (int i = 0; i < 40; ++i) scaled.Transform(2, 1e30f, 0, 0, 1e30f, 1e30f, -1e30f);
    save("hostile_transform", scaled.Box(42, QRect(0, 0, 50, 50)).Finish());
    TEmfWriter saved = Emf();
    // i % 50 walks the box's left edge from 0 to 49 and round again. Only one record 34, with
    // -1000, follows the 300 record-33 entries.
    for (int i = 0; i < 300; ++i) saved.Ints(33, {}).Box(30, QRect(i % 50, 0, 50, 50));
    save("hostile_states", saved.Ints(34, {-1000}).Box(43, QRect(0, 0, 99, 79)).Finish());
    // An icon of one 16-pixel image, its left half masked out.
    TRecordBytes icon;
    // 0x1010 packs 16 and 16 into one word. The data size is 40 + 768 + 64, and it starts at byte
    // 22: 6 bytes of header plus this 16-byte entry.
    icon.U16(0).U16(1).U16(1).U16(0x1010).U16(0).U16(1).U16(24).U32(40 + 768 + 64).U32(22);
    // These fields add up to 40 bytes. The height is given as 32, twice the 16 pixel rows.
    icon.U32(40).I32(16).I32(32).U16(1).U16(24).U32(0).U32(0).I32(0).I32(0).U32(0).U32(0);
    // Each pixel is three bytes, a 16-bit word and one zero byte, so 256 pixels fill the 768
    // counted above.
    for (int i = 0; i < 256; ++i) icon.U16(0xA000).Bytes(QByteArray(1, char(0)));
    // Sixteen 32-bit mask rows make the remaining 64 bytes.
    for (int y = 0; y < 16; ++y) icon.U32(0xFF);
    save("ico_masked", icon.Data());
    return 0;
}
