/*
 * Tests the picture container TPictureEx and the graphic kinds it holds. They check how the
 * registry maps file extensions, stored class names and clipboard formats to kinds. They check
 * that a stored picture, a one-byte name length and class name followed by that kind's data, reads
 * and writes back byte for byte, including kinds with no decoder and damaged data. They check that
 * bad input leaves a picture as it was. Further tests cover scaled JPEG decoding, PNG files
 * written by Qt, colour masks, transparent drawing, change notices, Assign, the clipboard and the
 * older TDIBitmap stream forms. The helpers below build test pixels and move pictures through
 * memory streams, so most checks compare raw stored bytes.
 */
#include "imaging/PictureEx.h"

#include "base/Exceptions.h"
#include "base/Filer.h"
#include "imaging/ColorSpecHistory.h"
#include "imaging/DIBitmap.h"
#include "imaging/Envelope.h"
#include "imaging/GraphicRegistry.h"
#include "imaging/ImageData.h"
#include "imaging/JPEGCodec.h"
#include "imaging/JPEGImage.h"
#include "imaging/PNGImage.h"
#include "imaging/SafetyBitmap.h"
#include "imaging/UndecodedGraphic.h"
#include "platform/PainterCanvas.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vellum;

namespace {

// Each pixel packs x * 40 in the low byte, y * 50 in the next and a fixed 0x30 above, so every
// pixel of a small picture differs; pixel (2, 1) is 0x50 | 0x3200 | 0x300000 = 0x303250.
TDIB Pattern(int w, int h, int bits = 24) {
    TDIB dib(w, h, bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dib.SetRawPixel(x, y, uint32_t(x * 40) | (uint32_t(y * 50) << 8) | 0x300000);
    return dib;
}

// Serialises through WritePictureToStream into memory, giving the exact stored form that the tests
// compare byte for byte.
QByteArray Stored(const TPictureEx& picture) {
    TMemoryStream s;
    WritePictureToStream(picture, s);
    return s.Data();
}

// Any exception thrown by ReadPictureFromStream reaches the caller, which the failure tests rely
// on.
void Load(TPictureEx& picture, const QByteArray& bytes) {
    TMemoryStream s(bytes);
    ReadPictureFromStream(picture, s);
}

// Lets a test create a concrete subclass and then hand it on as a pointer to its base class.
template <class T>
std::unique_ptr<T> Make() {
    return std::make_unique<T>();
}

// The bitmap's DIB is set first, and then ownership passes out as a TGraphic pointer, ready for
// SetGraphic or a vector of graphics.
std::unique_ptr<TGraphic> BitmapOf(std::unique_ptr<TSafetyBitmap> bitmap, const TDIB& dib) {
    bitmap->SetDIB(dib);
    return bitmap;
}

} // namespace

TEST(GraphicRegistry, FilesAndStoredNamesResolveToTheProgramsKinds) {
    const TGraphicRegistry& r = TGraphicRegistry::Instance();
    struct Case {
        const char* ext;
        const char* kind;
    } cases[] = {{"bmp", "TBitmap"},          {"BMP", "TBitmap"},           {"cbm", "TBitmap"},
                 {"jpg", "TSafetyJPEGImage"}, {"jpeg", "TSafetyJPEGImage"}, {"png", "TPNGImage"},
                 {"pcd", "TPCDImage"},        {"emf", "TMetafile"},         {"ico", "TIcon"}};
    // Extension lookup ignores case, as "BMP" and "bmp" give the same kind.
    for (const Case& k : cases) EXPECT_EQ(r.ClassForExtension(k.ext), k.kind) << k.ext;
    // An extension with no registered kind yields an empty class name rather than a default.
    EXPECT_TRUE(r.ClassForExtension("gif").isEmpty());
    for (const char* name : {"TBitmap", "TSafetyBitmap", "TJPEGImage", "TSafetyJPEGImage", "TPNGImage",
                             "TDIBitmap", "TMaskPicture", "TMetafile", "TIcon", "TPCDImage"}) {
        // Each listed name must create a graphic whose ClassName reports that same name.
        auto g = r.CreateByClassName(name);
        ASSERT_TRUE(g) << name;
        EXPECT_EQ(g->ClassName(), name);
    }
    EXPECT_EQ(r.ClassForClipboardFormat(TClipboardFormat::cfDIB), "TBitmap");
    EXPECT_EQ(r.ClassForClipboardFormat(TClipboardFormat::cfBitmap), "TBitmap");

    // A separate registry keeps these registration changes away from the shared Instance used by
    // the other tests.
    TGraphicRegistry local;
    RegisterPictureFormats(local);
    local.RegisterFileFormat("bmp", "Other", "TDIBitmap");
    EXPECT_EQ(local.ClassForExtension("BMP"), "TDIBitmap"); // the most recent wins
    // Removing the newer class brings back the earlier mapping for the extension, and creating by
    // that class name then fails.
    local.UnregisterClass("TDIBitmap");
    EXPECT_EQ(local.ClassForExtension("BMP"), "TBitmap");
    EXPECT_FALSE(local.CreateByClassName("TDIBitmap"));
}

// The graphic data of a stored metafile: its count (which counts itself) and an enhanced
// metafile's header, whose frame is w x h in 0.01 mm.
QByteArray StoredMetafile(int w, int h) {
    TMemoryStream emf;
    WriteU32(emf, 1);  // header record
    WriteU32(emf, 88); // its size
    // The first four values are the bounds rectangle and the last four the frame, whose far corner
    // is w, h.
    for (int32_t v : {0, 0, 10, 10, 0, 0, w, h}) WriteI32(emf, v);
    WriteU32(emf, 0x464D4520); // " EMF"
    while (emf.Size() < 88) WriteU8(emf, 0);
    // A 20-byte end record follows, so the whole metafile is 88 + 20 = 108 bytes.
    for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) WriteU32(emf, v); // end of file record
    TMemoryStream data;
    // The count includes its own four bytes: 108 + 4 = 112.
    WriteI32(data, int32_t(emf.Size() + 4));
    data.WriteBytes(emf.Data());
    return data.Data();
}

// A stored name is one length byte and then the class name, so "TIcon" becomes 0x05 followed by
// "TIcon"; a name longer than 255 bytes cannot be written this way.
QByteArray Named(const char* kind, const QByteArray& data) {
    return QByteArray(1, char(qstrlen(kind))) + kind + data;
}

TEST(GraphicRegistry, KindsWithoutADecoderKeepTheirStoredBytesAndDrawAPlaceholder) {
    TMemoryStream icon; // one 32 x 16 image, its pixels missing
    for (uint16_t v : {0, 1, 1}) WriteU16(icon, v);
    icon.WriteBytes(QByteArray::fromHex("20100000010020000800000016000000") + "pixelsXY");
    TMemoryStream placeable; // a 2 x 1 inch box, no records after it
    // Counts its own 4 bytes, the 22-byte header of eleven 16-bit words and the 4 bytes of "wmf.".
    WriteI32(placeable, 4 + 22 + 4);
    for (uint16_t v : {0xCDD7, 0x9AC6, 0, 0, 0, 2000, 1000, 1000, 0, 0, 0}) WriteU16(placeable, v);
    placeable.WriteBytes("wmf.");
    struct Case {
        const char* kind;
        QByteArray data;
        int width, height;
        bool decoded;     // else kept undecoded
        bool placeholder; // drawn for a kind without a decoder; damaged data draws nothing
    } cases[] = {
        {"TMetafile", StoredMetafile(2540, 1270), 96, 48, true, false},
        {"TMetafile", QByteArray::fromHex("04000000"), 0, 0, true, false}, // empty
        {"TMetafile", placeable.Data(), 192, 96, false, false},
        {"TIcon", icon.Data(), 32, 16, false, false},
        {"TPCDImage", QByteArray("PCD_IPI and more"), 64, 64, false, true},
    };
    for (const Case& c : cases) {
        const QByteArray stored = Named(c.kind, c.data);
        TPictureEx picture;
        // A metafile counts its bytes: what follows it is not its own.
        TMemoryStream in(stored + (c.decoded ? QByteArray("next") : QByteArray()));
        picture.ReadStoredData(in);
        ASSERT_TRUE(picture.Graphic()) << c.kind;
        EXPECT_EQ(picture.Graphic()->ClassName(), c.kind);
        // A kind without a decoder is held as a TUndecodedGraphic, yet it still reports the stored
        // class name.
        EXPECT_EQ(!dynamic_cast<const TUndecodedGraphic*>(picture.Graphic()), c.decoded) << c.kind;
        EXPECT_FALSE(picture.Empty()) << c.kind;
        // The expected sizes show that 0.01 mm frames and inch boxes are read at 96 pixels per
        // inch: 2540 x 1270 hundredths of a millimetre is 1 x 0.5 inch, so 96 x 48.
        EXPECT_EQ(picture.Width(), c.width) << c.kind;
        EXPECT_EQ(picture.Height(), c.height) << c.kind;
        // Writing again, and writing a copy made with Assign, must give back exactly the bytes
        // read, whether or not the data was decoded.
        EXPECT_EQ(Stored(picture), stored) << c.kind;
        TPictureEx copy;
        copy.Assign(picture);
        EXPECT_EQ(Stored(copy), stored) << c.kind;

        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        TPainterCanvas canvas(image);
        picture.Draw(canvas, {5, 5, 35, 35});
        // Pixel (20, 10) lies inside the target rectangle and shows whether anything was drawn;
        // (2, 2) lies outside it and must stay white.
        EXPECT_EQ(image.pixel(20, 10) != qRgb(255, 255, 255), c.placeholder) << c.kind;
        EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255)) << c.kind;
    }

    // A metafile counting more than there is, and files of a kind without a decoder, say so.
    TPictureEx picture;
    // The count claims 255 bytes (little-endian FF 00 00 00), but only the five bytes of "short"
    // follow.
    EXPECT_THROW(Load(picture, Named("TMetafile", QByteArray::fromHex("FF000000") + "short")),
                 EInvalidGraphic);
    QTemporaryDir dir;
    const QString file = dir.filePath("scan.pcd");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("PCD_IPI and more");
    }
    // A file whose extension maps to a kind without a decoder is refused with this exact message,
    // and the picture stays empty.
    try {
        picture.LoadFromFile(file);
        FAIL();
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("画像の形式 TPCDImage にはまだ対応していません"));
    }
    EXPECT_TRUE(picture.Empty());
}

TEST(PictureEx, StoredPicturesKeepWhereTheyCameFromAndWhatTheyCannotDecode) {
    struct Case {
        const char* what;
        QByteArray data;
        bool shows; // a picture or a placeholder; damaged data shows nothing
    } cases[] = {
        {"bitmap", Stored(*[] {
             auto p = std::make_unique<TPictureEx>();
             p->SetGraphic(BitmapOf(Make<TBitmap>(), Pattern(3, 2)));
             return p;
         }()),
         true},
        {"metafile", Named("TMetafile", StoredMetafile(254, 254)), true},
        {"kind of a plug-in", Named("TGIFImage", "GIF89a..."), true},
        {"damaged bitmap", Named("TBitmap", QByteArray::fromHex("0A000000") + "BMtooshort"), false},
        {"damaged JPEG", Named("TSafetyJPEGImage", QByteArray::fromHex("04000000FFD8FFE0")), false},
    };
    for (const Case& c : cases) {
        TMemoryStream data(c.data);
        TColorSpecWrapper wrapper;
        TImageData& image = wrapper.ColorSpec().ImageData();
        image.Picture().ReadStoredData(data);
        // A non-ASCII path checks that identifiers keep their text through component streaming.
        image.Picture().SetImageID(QStringLiteral("/home/user/Café/ロゴ.emf"));
        image.Picture().SetStorageID(QStringLiteral("Library1"));
        TMemoryStream first;
        WriteComponent(first, wrapper);
        const QByteArray bytes = first.Data();
        // The component output must hold ImageID, then StorageID, then the picture data, in that
        // order.
        EXPECT_LT(bytes.indexOf("Picture.ImageID"), bytes.indexOf("Picture.StorageID")) << c.what;
        EXPECT_LT(bytes.indexOf("Picture.StorageID"), bytes.indexOf("Picture.Data")) << c.what;

        first.SetPosition(0);
        TColorSpecWrapper back;
        ReadComponent(first, &back);
        const TImageData& read = back.ColorSpec().ImageData();
        EXPECT_EQ(read.Picture().ImageID(), QStringLiteral("/home/user/Café/ロゴ.emf")) << c.what;
        EXPECT_EQ(read.Picture().StorageID(), QStringLiteral("Library1")) << c.what;
        // Damaged data is kept for writing back, but the image data then reports itself empty.
        EXPECT_EQ(read.IsEmpty(), !c.shows) << c.what;
        EXPECT_EQ(Stored(read.Picture()), c.data) << c.what;
        TMemoryStream second;
        WriteComponent(second, back);
        // Writing the read-back component must reproduce the first output exactly.
        EXPECT_EQ(second.Data(), bytes) << c.what;
    }
}

TEST(PictureEx, StoredPicturesRoundTripByteForByteForEachKind) {
    const TDIB dib = Pattern(7, 5);
    TDIB alpha = Pattern(6, 4, 32);
    alpha.SetHasAlpha(true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) alpha.ScanLine(y)[4 * x + 3] = uint8_t(x * 50);

    std::vector<std::unique_ptr<TGraphic>> graphics;
    graphics.push_back(BitmapOf(Make<TBitmap>(), dib));
    graphics.push_back(BitmapOf(Make<TSafetyBitmap>(), Pattern(3, 9, 8)));
    for (bool old : {true, false}) {
        std::unique_ptr<TSafetyJPEGImage> jpeg =
            old ? std::unique_ptr<TSafetyJPEGImage>(Make<TJPEGImage>()) : Make<TSafetyJPEGImage>();
        jpeg->SetData(EncodeJPEG(dib, 80));
        graphics.push_back(std::move(jpeg));
    }
    auto png = Make<TPNGImage>();
    png->SetBitmap(dib);
    graphics.push_back(std::move(png));
    auto pngAlpha = Make<TPNGImage>();
    pngAlpha->SetBitmap(alpha);
    graphics.push_back(std::move(pngAlpha));
    auto old = Make<TDIBitmap>();
    // Only the rectangle from (1, 1) to (6, 4) is visible, which the stored form must keep.
    old->SetDIB(dib, {1, 1, 6, 4});
    graphics.push_back(std::move(old));

    for (auto& g : graphics) {
        const QString kind = g->ClassName();
        TPictureEx picture;
        picture.SetGraphic(std::move(g));
        const QByteArray bytes = Stored(picture);
        // The first byte is the name length, for example 9 for "TPNGImage", followed by the name
        // in Latin-1.
        EXPECT_EQ(uint8_t(bytes[0]), kind.size());
        EXPECT_EQ(bytes.mid(1, kind.size()), kind.toLatin1());

        TPictureEx back;
        Load(back, bytes);
        ASSERT_TRUE(back.Graphic()) << kind.toStdString();
        EXPECT_EQ(back.Graphic()->ClassName(), kind);
        EXPECT_EQ(back.Width(), picture.Width()) << kind.toStdString();
        EXPECT_EQ(Stored(back), bytes) << kind.toStdString();
    }

    TPictureEx empty;
    EXPECT_FALSE(empty.HasData());
    // An empty picture stores a single zero byte, which is a zero-length class name and nothing
    // after it.
    EXPECT_EQ(Stored(empty), QByteArray(1, '\0'));
}

TEST(PictureEx, StoredBitmapFormIsALengthAndABmpFileOrItsEnvelope) {
    const TDIB dib = Pattern(2, 2);
    TPictureEx picture;
    picture.SetGraphic(BitmapOf(Make<TBitmap>(), dib));
    const QByteArray bytes = Stored(picture);
    const QByteArray bmp = dib.ToBMP();
    // 0x46 = 70 is the little-endian length of a 2 x 2 24-bit BMP: a 14-byte file header, a
    // 40-byte info header and two rows of 6 bytes padded to 8.
    EXPECT_EQ(bytes, QByteArray("\x07TBitmap", 8) + QByteArray::fromHex("46000000") + bmp);

    // The same stored name also accepts the BMP wrapped by MakeEnvelope, and reading it unwraps it
    // back to the identical BMP.
    const QByteArray packed = MakeEnvelope(bmp);
    TMemoryStream s;
    WriteU8(s, 7);
    s.WriteBytes("TBitmap");
    WriteI32(s, int32_t(packed.size()));
    s.WriteBytes(packed);
    TPictureEx back;
    Load(back, s.Data());
    EXPECT_EQ(dynamic_cast<TSafetyBitmap&>(*back.Graphic()).DIB().ToBMP(), bmp);
}

TEST(PictureEx, BadDataLeavesThePictureAsItWas) {
    TPictureEx picture;
    picture.SetGraphic(BitmapOf(Make<TBitmap>(), Pattern(4, 4)));
    const QByteArray before = Stored(picture);
    const TGraphic* graphic = picture.Graphic();

    QByteArray brokenBmp = before;
    // Skips the name-length byte, the 7-byte name, the 4-byte count and the 14-byte file header,
    // then 14 more bytes to the bit count field of the info header.
    brokenBmp[1 + 7 + 4 + 14 + 14] = 7; // bit count 7
    QByteArray shortLength = before;
    // Byte 8 is the low byte of the count that follows "\x07TBitmap", so the count grows past the
    // end of the data.
    shortLength[8] = char(0xFF); // a length beyond the data
    QByteArray brokenJpeg =
        QByteArray("\x10TSafetyJPEGImage", 17) + QByteArray::fromHex("04000000") + "\xFF\xD8xx";
    QByteArray brokenPng =
        QByteArray("\x09TPNGImage", 10) + QByteArray::fromHex("0c000000") + "\x89PNG\r\n\x1a\nrest";
    QByteArray truncatedJpeg = QByteArray("\x0ATJPEGImage", 11);
    const QByteArray jfif = EncodeJPEG(Pattern(64, 64), 90);
    const QByteArray head = jfif.left(jfif.size() - 200); // the headers, part of the scan
    truncatedJpeg += QByteArray(4, '\0');
    // The count goes right after the 11 bytes of name length and name, and it matches the
    // truncated data, so framing succeeds.
    PutLE32(truncatedJpeg.data() + 11, uint32_t(head.size()));
    truncatedJpeg += head;

    struct Case {
        QByteArray bytes;
        const char* what;
    } cases[] = {{brokenBmp, "bit count"},
                 {shortLength, "length"},
                 {brokenJpeg, "JPEG"},
                 {brokenPng, "PNG"},
                 {QByteArray("\x05TNone", 6), "unknown kind"},
                 {QByteArray("\x09TBit", 5), "short name"},
                 {truncatedJpeg, "truncated JPEG"}}; // last: its headers load, its scan fails
    for (const Case& k : cases) {
        EXPECT_THROW(
            {
                Load(picture, k.bytes);
                picture.Graphic()->Raster(); // JPEG bodies decode on first use
            },
            EInvalidGraphic)
            << k.what;
        // The truncated JPEG is left out here because its headers load and replace the graphic
        // before the scan fails.
        if (std::string(k.what) != "truncated JPEG") {
            EXPECT_EQ(picture.Graphic(), graphic) << k.what;
            EXPECT_EQ(Stored(picture), before) << k.what;
        }
    }
}

TEST(PictureEx, FilesLoadAsTheRegisteredKinds) {
    QTemporaryDir dir;
    const TDIB dib = Pattern(5, 3);
    const QString bmp = dir.filePath("a.bmp"), jpg = dir.filePath("b.JPG"), cbm = dir.filePath("c.cbm");
    TMemoryStream(dib.ToBMP()).SaveToFile(bmp);
    // A comment segment behind the start marker: re-encoding would lose it.
    QByteArray jfif = EncodeJPEG(dib, 75);
    // Inserted right after the start marker: marker FF FE, a length of 6 that counts its own two
    // bytes, then four bytes of text.
    jfif.insert(2, QByteArray::fromHex("fffe0006") + "xyzw");
    TMemoryStream(jfif).SaveToFile(jpg);

    TPictureEx picture;
    picture.LoadFromFile(bmp);
    EXPECT_EQ(picture.Graphic()->ClassName(), "TBitmap");
    // Saving under the .cbm extension writes the envelope form, which must load back to the
    // identical BMP.
    picture.SaveToFile(cbm);
    TMemoryStream packed;
    packed.LoadFromFile(cbm);
    EXPECT_TRUE(HasEnvelope(packed));
    TPictureEx compressed;
    compressed.LoadFromFile(cbm);
    EXPECT_EQ(dynamic_cast<TSafetyBitmap&>(*compressed.Graphic()).DIB().ToBMP(), dib.ToBMP());

    picture.LoadFromFile(jpg);
    EXPECT_EQ(picture.Graphic()->ClassName(), "TSafetyJPEGImage");
    EXPECT_EQ(picture.Width(), 5);
    TMemoryStream saved;
    picture.Graphic()->SaveToStream(saved);
    // The stored JPEG bytes are the file's own, so the inserted comment segment survives.
    EXPECT_EQ(saved.Data(), jfif);
    // No kind is registered for .gif, so loading it throws.
    EXPECT_THROW(picture.LoadFromFile(dir.filePath("x.gif")), EInvalidGraphic);
}

TEST(JPEG, LargePhotoForA1500PixelLimitDecodesAtHalfSize) {
    EXPECT_EQ(TSafetyJPEGImage::ScaleForLimit(4000, 3000, 1500), TJPEGScale::jsHalf);
    EXPECT_EQ(TSafetyJPEGImage::ScaleForLimit(3000, 4000, 600), TJPEGScale::jsQuarter);
    EXPECT_EQ(TSafetyJPEGImage::ScaleForLimit(4000, 3000, 100), TJPEGScale::jsEighth);
    EXPECT_EQ(TSafetyJPEGImage::ScaleForLimit(1000, 800, 1500), TJPEGScale::jsFullSize);

    TDIB big(4000, 3000, 24);
    for (int y = 0; y < 3000; ++y) {
        uint8_t* row = big.ScanLine(y);
        for (int x = 0; x < 4000; ++x) row[3 * x] = uint8_t(x ^ y), row[3 * x + 2] = uint8_t(y);
    }
    TSafetyJPEGImage jpeg;
    jpeg.SetData(EncodeJPEG(big, 70));
    EXPECT_EQ(jpeg.OriginalWidth(), 4000);
    // At half scale 4000 x 3000 decodes to 2000 x 1500, as checked below.
    jpeg.SetScale(TSafetyJPEGImage::ScaleForLimit(jpeg.OriginalWidth(), jpeg.OriginalHeight(), 1500));
    EXPECT_EQ(jpeg.Scale(), TJPEGScale::jsHalf);
    EXPECT_EQ(jpeg.Bitmap().Width(), 2000);
    EXPECT_EQ(jpeg.Bitmap().Height(), 1500);
    jpeg.SetScale(TJPEGScale::jsEighth);
    // Changing the scale decodes again: 4000 / 8 = 500.
    EXPECT_EQ(jpeg.Bitmap().Width(), 500);
}

TEST(PNG, ReadsOtherEncodersFilesAndWritesDeterministically) {
    // Qt's own PNG writer as an independent source: palette, grey, alpha.
    QImage colour(9, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) colour.setPixel(x, y, qRgb(x * 25, y * 40, 200));
    QImage withAlpha = colour.convertToFormat(QImage::Format_ARGB32);
    withAlpha.setPixel(2, 3, qRgba(10, 20, 30, 0));
    const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    const QImage indexed = colour.convertToFormat(QImage::Format_Indexed8);
    // Each picture is saved by Qt, decoded by DecodePNG and compared with the source after both
    // sides are converted to ARGB32.
    for (const QImage& source : {colour, withAlpha, grey, indexed}) {
        QByteArray file;
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(source.save(&buffer, "PNG"));
        const TDIB dib = DecodePNG(file);
        EXPECT_EQ(dib.HasAlpha(), source.hasAlphaChannel());
        const QImage expected = source.convertToFormat(QImage::Format_ARGB32);
        const QImage got = dib.ToImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(got, expected) << int(source.format());
        const QByteArray encoded = EncodePNG(dib);
        // Encoding a decoded encoding must give the same bytes, so the writer's output depends
        // only on the pixels.
        EXPECT_EQ(EncodePNG(DecodePNG(encoded)), encoded);
        // Qt must read our output back to the same pixels.
        EXPECT_EQ(QImage::fromData(encoded, "PNG").convertToFormat(QImage::Format_ARGB32), expected);
    }
}

TEST(MaskFromColor, ComparesChannelsAndNeedsAnExactPaletteEntry) {
    const TColor c = 0x123456; // red 0x56, blue 0x12: not grey
    for (int bits : {24, 32}) {
        TDIB dib(3, 1, bits);
        dib.SetRawPixel(1, 0, 0x563412); // bytes 12 34 56: blue 0x12, red 0x56
        dib.SetRawPixel(2, 0, 0x123456); // the byte-swapped colour must not match
        const TDIB mask = MaskFromColor(dib, c);
        // Only the pixel whose B, G, R bytes match the colour's channels is masked (1); the unset
        // and byte-swapped pixels stay 0.
        EXPECT_EQ(mask.RawPixel(0, 0), 0u) << bits;
        EXPECT_EQ(mask.RawPixel(1, 0), 1u) << bits;
        EXPECT_EQ(mask.RawPixel(2, 0), 0u) << bits;
    }
    TDIB indexed(2, 1, 8); // grey ramp: 0xF0F0F0 is entry 240 exactly
    indexed.SetRawPixel(0, 0, 240);
    EXPECT_EQ(MaskFromColor(indexed, 0xF0F0F0).RawPixel(0, 0), 1u);
    indexed.Info().SetColors({0x000000, 0xEEEEEE, 0xFFFFFF});
    indexed.SetRawPixel(0, 0, 1);
    // With this palette no entry is exactly 0xF0F0F0, so even the near entry 0xEEEEEE masks
    // nothing.
    const TDIB none = MaskFromColor(indexed, 0xF0F0F0);
    EXPECT_EQ(none.RawPixel(0, 0) + none.RawPixel(1, 0), 0u);
}

TEST(SafetyBitmap, TransparentDrawingKeepsTheBackgroundOnRasterAndPrinterPaths) {
    TSafetyBitmap bitmap;
    TDIB dib(4, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            dib.SetRawPixel(x, y, x < 2 ? 0xFF0000 : 0x00FF00); // red | green (B, G, R bytes)
    bitmap.SetDIB(dib);
    bitmap.SetTransparent(true);
    bitmap.SetTransparentColor(0x00FF00); // green is see-through
    // Both the raster and the printer canvas paths must leave the background showing through the
    // transparent colour.
    for (TCanvasTarget target : {TCanvasTarget::ctBitmap, TCanvasTarget::ctPrinter}) {
        QImage image(16, 8, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        QPainter painter(&image);
        {
            // The canvas sits in its own block so it finishes before painter.end().
            TPainterCanvas canvas(painter, target);
            bitmap.Draw(canvas, {0, 0, 8, 8});
        }
        painter.end();
        // The 4 x 4 bitmap is stretched to 8 x 8, so each source pixel covers 2 x 2: (1, 1) comes
        // from red, (6, 6) from see-through green, and (12, 6) lies outside the target.
        EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0)) << int(target);
        EXPECT_EQ(image.pixel(6, 6), qRgb(0, 0, 255)) << int(target);
        EXPECT_EQ(image.pixel(12, 6), qRgb(0, 0, 255)) << int(target);
    }

    // A mask of its own wins over the colour until the bitmap changes.
    TDIB all(4, 4, 1);
    // An all-zero 1-bit mask, set explicitly, overrides the transparent colour, so green pixel (3,
    // 3) reads 0.
    bitmap.SetMask(all); // nothing transparent
    EXPECT_EQ(bitmap.GetMask().RawPixel(3, 3), 0u);
    // After Modified the explicit mask is dropped and rebuilt from the colour, so (3, 3) reads 1
    // and the companion image is marked dirty.
    bitmap.Modified();
    EXPECT_EQ(bitmap.GetMask().RawPixel(3, 3), 1u);
    EXPECT_TRUE(bitmap.Companion().ImageDirty());
}

TEST(PictureEx, ChangesAreAnnouncedOnceAndConversionsQuietly) {
    TPictureEx picture;
    int calls = 0;
    const int id = picture.AddListener([&](TPictureEx& p) {
        ++calls;
        // Changes made inside the listener are not announced again, which the count of 1 below
        // shows.
        if (calls == 1) p.SetImageID("x"), dynamic_cast<TSafetyBitmap*>(p.Graphic())->Modified(); // not again
    });
    picture.SetGraphic(BitmapOf(Make<TBitmap>(), Pattern(2, 2)));
    EXPECT_EQ(calls, 1);
    dynamic_cast<TSafetyBitmap&>(*picture.Graphic()).SetDIB(Pattern(3, 3));
    EXPECT_EQ(calls, 2);
    // AsJPEG converts the graphic without announcing it.
    TSafetyJPEGImage& jpeg = picture.AsJPEG();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(jpeg.Empty());
    // This Assign is what produces the third call: the listener is removed before
    // SetGraphic(nullptr), so that change is not counted.
    jpeg.Assign(TSafetyBitmap());
    picture.RemoveListener(id);
    picture.SetGraphic(nullptr);
    EXPECT_EQ(calls, 3);
}

TEST(PictureEx, AssignCopiesIdentifiersAndReusesAGraphicOfTheSameClass) {
    TPictureEx a, b;
    a.SetGraphic(BitmapOf(Make<TBitmap>(), Pattern(2, 3)));
    a.SetImageID("file.bmp");
    a.SetStorageID("S1");
    a.SetSourceID("third");
    b.SetGraphic(BitmapOf(Make<TBitmap>(), Pattern(1, 1)));
    const TGraphic* kept = b.Graphic();
    b.Assign(a);
    // Assigning between graphics of the same class copies into the existing object instead of
    // replacing it.
    EXPECT_EQ(b.Graphic(), kept);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(b.ImageID(), "file.bmp");
    EXPECT_EQ(b.StorageID(), "S1");
    EXPECT_EQ(b.SourceID(), "third");
    // JPEG graphics are replaced, not assigned in place.
    a.AsJPEG().SetData(EncodeJPEG(Pattern(4, 4), 90));
    b.AsJPEG().SetData(EncodeJPEG(Pattern(2, 2), 90));
    kept = b.Graphic();
    b.Assign(a);
    EXPECT_NE(b.Graphic(), kept);
    EXPECT_EQ(b.Width(), 4);
    // External pictures are not stored.
    b.SetExternal(true);
    EXPECT_FALSE(b.HasData());
}

TEST(PictureEx, ClipboardCarriesBitmapsBothWays) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    TPictureEx picture;
    picture.SetGraphic(BitmapOf(Make<TBitmap>(), Pattern(5, 4)));
    auto data = std::make_unique<QMimeData>();
    picture.SaveToClipboard(*data);
    clipboard->setMimeData(data.release());
    // A round trip through the system clipboard must bring back a TBitmap with the same pixels.
    ASSERT_TRUE(TPictureEx::ClipboardHasPicture(*clipboard->mimeData()));
    TPictureEx back;
    ASSERT_TRUE(back.LoadFromClipboard(*clipboard->mimeData()));
    EXPECT_EQ(back.Graphic()->ClassName(), "TBitmap");
    EXPECT_EQ(back.Graphic()->Raster().ToBMP(), Pattern(5, 4).ToBMP());

    // The packed device-independent form, without the file header.
    QMimeData packed;
    // mid(14) drops the 14-byte BMP file header, leaving the packed device-independent form.
    packed.setData("image/bmp", Pattern(3, 2).ToBMP().mid(14));
    ASSERT_TRUE(back.LoadFromClipboard(packed));
    EXPECT_EQ(back.Graphic()->Raster().ToBMP(), Pattern(3, 2).ToBMP());

    TDIBitmap old;
    try {
        // TDIBitmap refuses this data for cfBitmap, throwing with this exact message.
        old.LoadFromClipboardFormat(TClipboardFormat::cfBitmap, packed);
        FAIL();
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("未対応のクリップボード データです"));
    }
    QMimeData text;
    text.setText("no picture");
    // Text alone on the clipboard counts as no picture, and loading from it returns false.
    EXPECT_FALSE(TPictureEx::ClipboardHasPicture(text));
    EXPECT_FALSE(back.LoadFromClipboard(text));
}

TEST(DIBitmap, OlderFormWithALengthHasNoRectangle) {
    const TDIB dib = Pattern(6, 5);
    TMemoryStream s;
    // The older form is a length followed by the BMP, and with it the whole picture is visible.
    WriteI32(s, int32_t(dib.ToBMP().size()));
    dib.WriteBMP(s);
    s.SetPosition(0);
    TDIBitmap old;
    old.ReadData(s);
    EXPECT_EQ(old.Visible(), (TRect{0, 0, 6, 5}));

    TMemoryStream withRect;
    dib.WriteBMP(withRect);
    // The newer form follows the BMP with a rectangle from (1, 2) to (4, 5), so 3 x 3 visible, and
    // visible pixel (0, 0) is source pixel (1, 2).
    for (int32_t v : {1, 2, 4, 5}) WriteI32(withRect, v);
    withRect.SetPosition(0);
    old.ReadData(withRect);
    EXPECT_EQ(old.Width(), 3);
    EXPECT_EQ(old.Height(), 3);
    EXPECT_EQ(old.Raster().Pixel(0, 0), dib.Pixel(1, 2));
}
