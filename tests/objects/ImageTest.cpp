// Image objects: sizing to the picture, large photos, frame pictures,
// rotation, persistence of the current and the older kinds, damaged input.
#include "objects/ImagePaste.h"
#include "objects/LOImageV3.h"
#include "objects/LOPhoto.h"
#include "objects/LOProfilePhoto.h"
#include "objects/ObjectClasses.h"

#include "base/ClassRegistry.h"
#include "base/Exceptions.h"
#include "base/Filer.h"
#include "base/Stream.h"
#include "core/RenderContext.h"
#include "imaging/GraphicRegistry.h"
#include "imaging/ImageFile.h"
#include "imaging/JPEGImage.h"
#include "imaging/SafetyBitmap.h"
#include "platform/PainterCanvas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vellum {
namespace {

// TColor keeps red in its low byte and blue in its high byte.
constexpr TColor Red = 0x0000FF, Blue = 0xFF0000;

// A bitmap picture of w x h whose pixel colour comes from paint(x, y).
void SetBitmap(TPictureEx& picture, int w, int h, const std::function<TColor(int, int)>& paint) {
    // The DIB is 24-bit, with bytes in each pixel stored in the order blue, green, red.
    TDIB dib(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor c = paint(x, y);
            uint8_t* p = dib.ScanLine(y) + 3 * x;
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
        }
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(std::move(dib));
    picture.SetGraphic(std::move(bitmap));
}

// The object drawn at one pixel per logical unit on white.
QImage Drawn(const TDrawObject& object, int w = 200, int h = 200) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPainterCanvas canvas(image);
    object.DrawTo(canvas, TRenderContext::Bitmap({}));
    return image;
}

// Converts a TColor to a QRgb by reading red from the low byte.
QRgb Rgb(TColor c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearClassRegistry();
        RegisterObjectClasses();
        RegisterPictureFormats();
    }
    void TearDown() override { ClearClassRegistry(); }

    static QByteArray Written(const TComponent& object) {
        TMemoryStream stream;
        WriteComponent(stream, object);
        return stream.Data();
    }
    // Returns null when the stream holds another class. In that case ownership stays with `read`,
    // which deletes the object.
    template <class T>
    static std::unique_ptr<T> Read(const QByteArray& bytes) {
        TMemoryStream stream(bytes);
        std::unique_ptr<TComponent> read(ReadComponent(stream));
        auto* typed = dynamic_cast<T*>(read.get());
        if (typed) read.release();
        return std::unique_ptr<T>(typed);
    }
};

// Fitting uses 180 pixels per inch at 254 units per inch: 180 x 90 pixels gives 254 x 127 units. A
// 10-pixel side would be about 14 units and is raised to the minimum of 30, and a height of 400
// pixels gives 400 / 180 * 254 ≈ 564. The left and top edges stay at 10, 20.
TEST_F(ImageTest, FitToPictureUsesOneHundredEightyDotsPerInchAndAMinimum) {
    struct Case {
        int w, h;
        TRect expected;
    } cases[] = {{180, 90, Bounds(10, 20, 254, 127)},
                 {10, 10, Bounds(10, 20, 30, 30)},
                 {1, 400, Bounds(10, 20, 30, 564)}};
    for (const Case& c : cases) {
        TLOImageV3 image;
        image.SetRect(Bounds(10, 20, 500, 500));
        SetBitmap(image.ImageData().Picture(), c.w, c.h, [](int, int) { return Red; });
        image.FitToPicture();
        EXPECT_EQ(image.FrameRect(), c.expected) << c.w << "x" << c.h;
    }
}

TEST_F(ImageTest, LargeJpegIsDecodedAtTheCoarsestScaleAndReducedToTheLimit) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("photo.jpg"));
    {
        TSafetyBitmap bitmap;
        TDIB dib(4000, 3000, 24);
        // Each row is one grey level, so the picture survives scaling predictably.
        for (int y = 0; y < 3000; ++y) std::fill_n(dib.ScanLine(y), 3 * 4000, uint8_t(y * 255 / 3000));
        bitmap.SetDIB(std::move(dib));
        TSafetyJPEGImage jpeg;
        ASSERT_TRUE(jpeg.Assign(bitmap));
        jpeg.SaveToFile(file);
        // Half scale gives 2000 x 1500, while quarter scale would give 1000 x 750, below the 1500
        // limit. Half is therefore the coarsest scale that still reaches the limit.
        EXPECT_EQ(TSafetyJPEGImage::ScaleForLimit(4000, 3000, 1500), TJPEGScale::jsHalf);
    }
    TPictureEx limited;
    LoadImageFile(limited, file, 1500);
    ASSERT_NE(dynamic_cast<TSafetyBitmap*>(limited.Graphic()), nullptr);
    // The result is then reduced to exactly 1500 wide, keeping 4:3 (1125 high), and is kept as a
    // 24-bit bitmap instead of a JPEG.
    EXPECT_EQ(limited.Width(), 1500);
    EXPECT_EQ(limited.Height(), 1125);
    EXPECT_EQ(limited.Graphic()->Raster().BitCount(), 24);
    // The image ID records the file the picture came from.
    EXPECT_EQ(limited.ImageID(), file);

    TPictureEx full;
    // With no limit, the JPEG itself is kept at full size.
    LoadImageFile(full, file, kNoImageLimit);
    ASSERT_NE(dynamic_cast<TSafetyJPEGImage*>(full.Graphic()), nullptr);
    EXPECT_EQ(full.Width(), 4000);
    EXPECT_EQ(full.Height(), 3000);
}

TEST_F(ImageTest, FilesThatCannotBeLoadedSayWhichAndWhyAndLeaveThePicture) {
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    const QString files[] = {write("broken.bmp", "BM\x10\x00"),
                             write("broken.jpg", "\xFF\xD8\xFF\xE0 nothing"),
                             write("drawing.wmf", "\xD7\xCD\xC6\x9A"), write("nothing.xyz", "plain text"),
                             dir.filePath(QStringLiteral("missing.png"))};
    TPictureEx picture;
    SetBitmap(picture, 4, 4, [](int, int) { return Blue; });
    // Every file must raise EInvalidGraphic, with a message that starts with the common text and
    // names the file. The blue 4 x 4 picture must stay as it was.
    for (const QString& file : files) {
        try {
            LoadImageFile(picture, file);
            ADD_FAILURE() << file.toStdString() << " loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_TRUE(e.Message().startsWith(ImageLoadFailedMessage())) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QFileInfo(file).fileName())) << e.Message().toStdString();
        }
        EXPECT_EQ(picture.Width(), 4);
    }
}

TEST_F(ImageTest, OtherFormatsLoadThroughQt) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("icon.ppm"));
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(image.save(file, "PPM"));
    TPictureEx picture;
    LoadImageFile(picture, file);
    EXPECT_EQ(picture.Width(), 3);
    // A pure red image written by Qt reads back as the Red TColor, which confirms the byte order
    // after loading.
    EXPECT_EQ(picture.Graphic()->Raster().Pixel(1, 1), Red);
}

TEST_F(ImageTest, APlainImageStretchesAndAProfilePhotoKeepsItsShape) {
    TLOImageV3 image;
    TLOProfilePhoto photo;
    // Both objects get a 100 x 50 frame at (20, 20) and a 10 x 10 red picture.
    for (TLOImage* o : {static_cast<TLOImage*>(&image), static_cast<TLOImage*>(&photo)}) {
        o->SetRect(Bounds(20, 20, 100, 50));
        SetBitmap(o->ImageData().Picture(), 10, 10, [](int, int) { return Red; });
    }
    const QImage stretched = Drawn(image), fitted = Drawn(photo);
    // The plain image stretches over the whole frame, from x 20 to 120 and y 20 to 70, so (121,
    // 45) is just outside it.
    EXPECT_EQ(stretched.pixel(22, 22), Rgb(Red));
    EXPECT_EQ(stretched.pixel(117, 67), Rgb(Red));
    EXPECT_EQ(stretched.pixel(121, 45), qRgb(255, 255, 255));
    // 50 x 50, centred in the 100 x 50 frame.
    EXPECT_EQ(fitted.pixel(22, 45), qRgb(255, 255, 255));
    EXPECT_EQ(fitted.pixel(47, 45), Rgb(Red));
    EXPECT_EQ(fitted.pixel(93, 45), Rgb(Red));
    EXPECT_EQ(fitted.pixel(117, 45), qRgb(255, 255, 255));
}

// A red image under a frame whose left column cuts, middle shows the image
// and right is opaque blue.
void SetFramed(TLOImage& image, bool alphaFrame) {
    // The 3 x 1 frame picture is stretched to 90 units, so each column covers 30: x 0 to 29 is
    // cut, 30 to 59 shows the image and 60 to 89 is blue. The checks sample 15, 45 and 75.
    image.SetRect(Bounds(0, 0, 90, 30));
    SetBitmap(image.ImageData().Picture(), 90, 30, [](int, int) { return Red; });
    SetBitmap(image.FramePicture(), 3, 1, [](int x, int) {
        return x == 0 ? kFrameCutColor : x == 1 ? kFrameShowColor : Blue;
    });
    image.SetAlphaFrame(alphaFrame);
}

TEST_F(ImageTest, FramePictureColoursCutOutOrShowTheImage) {
    TLOImageV3 image;
    SetFramed(image, false);
    const QImage card = Drawn(image);
    EXPECT_EQ(card.pixel(15, 15), qRgb(255, 255, 255)); // cut: neither frame nor image
    EXPECT_EQ(card.pixel(45, 15), Rgb(Red));            // the image shows through
    EXPECT_EQ(card.pixel(75, 15), Rgb(Blue));           // the frame itself
    EXPECT_FALSE(image.NeedsBlend());

    // Over a transparent image the opaque frame still draws; the cut stays cut.
    image.ImageData().SetTransparentColor(Red);
    const QImage overTransparent = Drawn(image);
    EXPECT_EQ(overTransparent.pixel(45, 15), qRgb(255, 255, 255));
    EXPECT_EQ(overTransparent.pixel(75, 15), Rgb(Blue));
}

TEST_F(ImageTest, AnAlphaFrameIsNotDrawnButLowersTheCoverage) {
    TLOImageV3 image;
    SetFramed(image, true);
    // An alpha frame makes the object blend, at a ratio of 100.
    EXPECT_EQ(image.BlendRatio(), 100);
    EXPECT_TRUE(image.NeedsBlend());
    // Painted directly the frame is not there at all.
    const QImage card = [&] {
        QImage out(200, 200, QImage::Format_RGB32);
        out.fill(Qt::white);
        TPainterCanvas canvas(out);
        image.CreateImage(canvas, TRenderContext::Bitmap({}));
        return out;
    }();
    for (int x : {15, 45, 75}) EXPECT_EQ(card.pixel(x, 15), Rgb(Red)) << x;

    // The mask is drawn over black. Each column's grey level follows its frame colour, and beyond
    // the 90-unit frame the mask stays black.
    QImage coverage(200, 200, QImage::Format_RGB32);
    coverage.fill(Qt::black);
    {
        TPainterCanvas canvas(coverage);
        image.DrawMask(canvas, TRenderContext::Bitmap({}));
    }
    EXPECT_EQ(qGray(coverage.pixel(15, 15)), qGray(Rgb(kFrameCutColor)));
    EXPECT_EQ(qGray(coverage.pixel(45, 15)), qGray(Rgb(kFrameShowColor)));
    EXPECT_EQ(qGray(coverage.pixel(75, 15)), qGray(Rgb(Blue)));
    EXPECT_EQ(coverage.pixel(150, 15), qRgb(0, 0, 0));

    image.SetAlphaFrame(false);
    EXPECT_FALSE(image.NeedsBlend());
}

TEST_F(ImageTest, ATurnedImageFillsItsTurnedFrameOnly) {
    TLOImageV3 image;
    image.SetRect(Bounds(50, 50, 100, 100));
    SetBitmap(image.ImageData().Picture(), 20, 20, [](int, int) { return Red; });
    // A 100 x 100 square turned 45 degrees has a bounding width of 100 * √2 ≈ 141.
    image.SetAngle(45);
    const TRect bounds = image.GetBounds();
    EXPECT_NEAR(bounds.Width(), 141, 1);
    const QImage card = Drawn(image);
    EXPECT_EQ(card.pixel(100, 100), Rgb(Red));
    // A corner turned up from the centre (100, 100) reaches about 100 - 70.7 ≈ 29, so (100, 35) is
    // inside.
    EXPECT_EQ(card.pixel(100, 35), Rgb(Red));                                    // a corner turned up
    // The corner of the bounding box lies outside the turned square, so it is neither drawn nor
    // hit.
    EXPECT_EQ(card.pixel(bounds.Left + 5, bounds.Top + 5), qRgb(255, 255, 255)); // corner of the box
    EXPECT_TRUE(image.HitTest({100, 35}));
    EXPECT_FALSE(image.HitTest({bounds.Left + 5, bounds.Top + 5}));
}

// Each case draws one 20 x 20 red picture and checks only whether any red pixel appears. Empty
// frames and a crop wholly off the picture draw nothing, while a near-int-range crop, a partly
// overlapping crop and an inverted crop still draw the overlap.
TEST_F(ImageTest, EmptyOrStrayRectanglesDrawNothingOrTheOverlap) {
    struct Case {
        const char* what;
        TRect frame;
        TRect crop;
        int angle;
        bool drawsRed;
    } cases[] = {
        {"empty frame", Bounds(10, 10, 0, 50), {}, 0, false},
        {"empty turned frame", Bounds(10, 10, 80, 0), {}, 30, false},
        {"crop beside the picture", Bounds(10, 10, 80, 80), {500, 500, 600, 600}, 0, false},
        {"crop far outside",
         Bounds(10, 10, 80, 80),
         {-2000000000, -2000000000, 2000000000, 2000000000},
         0,
         true},
        {"crop overlapping", Bounds(10, 10, 80, 80), {-10, -10, 10, 10}, 15, true},
        {"inverted crop", Bounds(10, 10, 80, 80), {20, 20, 0, 0}, 0, true},
    };
    for (const Case& c : cases) {
        TLOImageV3 image;
        image.SetRect(c.frame);
        SetBitmap(image.ImageData().Picture(), 20, 20, [](int, int) { return Red; });
        image.ImageData().ClipFilter().SetClipRect(c.crop);
        image.SetAngle(c.angle);
        const QImage card = Drawn(image);
        bool red = false;
        // The scan stops at the first red pixel.
        for (int y = 0; y < card.height() && !red; ++y)
            for (int x = 0; x < card.width() && !red; ++x) red = card.pixel(x, y) == Rgb(Red);
        EXPECT_EQ(red, c.drawsRed) << c.what;
    }
}

TEST_F(ImageTest, EveryPropertySurvivesWritingAndReading) {
    TLOImageV3 image;
    image.SetRect(Bounds(10, 20, 300, 200));
    SetBitmap(image.ImageData().Picture(), 30, 20, [](int x, int) { return x < 15 ? Red : Blue; });
    image.ImageData().ClipFilter().SetClipRect({2, 3, 25, 18});
    image.ImageData().MonotoneFilter().SetRefColor(0x3060A0);
    SetBitmap(image.FramePicture(), 4, 4, [](int, int) { return kFrameShowColor; });
    image.SetAlphaFrame(true);
    image.SetAngle(15);
    image.SetImageSource(TImageSource::isTwain);
    image.SetSelectNo(2003);
    image.SetFrameNo(7);
    const QByteArray bytes = Written(image);
    const auto read = Read<TLOImageV3>(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->FrameRect(), image.FrameRect());
    EXPECT_EQ(read->ImageData().ClipFilter().ClipRect(), TRect({2, 3, 25, 18}));
    EXPECT_EQ(read->ImageData().MonotoneFilter().RefColor(), TColor(0x3060A0));
    EXPECT_EQ(read->ImageData().Picture().Width(), 30);
    EXPECT_EQ(read->FramePicture().Width(), 4);
    EXPECT_TRUE(read->AlphaFrame());
    EXPECT_EQ(read->Angle(), 15);
    EXPECT_EQ(read->ImageSource(), TImageSource::isTwain);
    EXPECT_EQ(read->SelectNo(), 2003);
    EXPECT_EQ(read->FrameNo(), 7);
    // Writing the read object again must give exactly the same bytes.
    EXPECT_EQ(Written(*read), bytes);

    TLOProfilePhoto photo;
    photo.SetPhotoType(TProfilePhotoType::ptMark);
    photo.SetFrameNo(10);
    const auto readPhoto = Read<TLOProfilePhoto>(Written(photo));
    ASSERT_NE(readPhoto, nullptr);
    EXPECT_EQ(readPhoto->PhotoType(), TProfilePhotoType::ptMark);
    EXPECT_EQ(readPhoto->FrameNo(), 10);
    // The profile GUID is stored, and a new photo gets a different one.
    EXPECT_EQ(readPhoto->ProfileGuid(), photo.ProfileGuid());
    EXPECT_NE(TLOProfilePhoto().ProfileGuid(), photo.ProfileGuid());
}

// The stream of an object as older versions wrote it: the picture under
// Picture, optionally damaged, and the kind's own extra properties.
QByteArray OlderStream(const QString& className, bool damagedPicture,
                       const std::function<void(TWriter&)>& more) {
    TMemoryStream stream;
    TWriter w(stream);
    TPictureEx picture;
    SetBitmap(picture, 8, 4, [](int x, int) { return x < 4 ? Red : TColor(0xF0F0F0); });
    TMemoryStream data;
    picture.WriteData(data);
    QByteArray bytes = data.Data();
    // Cutting 10 bytes leaves the picture's stored count larger than the data behind it.
    if (damagedPicture) bytes.truncate(bytes.size() - 10); // its count now claims more than there is
    w.WriteSignature();
    w.WriteStr(className);
    w.WriteStr(QString());
    w.WritePropName(QStringLiteral("Left"));
    w.WriteInteger(10);
    w.WritePropName(QStringLiteral("Width"));
    w.WriteInteger(80);
    w.WritePropName(QStringLiteral("Height"));
    w.WriteInteger(40);
    // Older streams keep the picture under Picture.Data, not under ImageData.
    w.WritePropName(QStringLiteral("Picture.Data"));
    w.WriteBinary(bytes);
    more(w);
    // The first list end closes the property list and the second closes the empty list of
    // children.
    w.WriteListEnd();
    w.WriteListEnd();
    return stream.Data();
}

TEST_F(ImageTest, OlderImagesTakeTheirPictureAndLibraryIllustrationsTheirTransparency) {
    struct Case {
        const char* source;
        TColor transparent;
    } cases[] = {{"isOnePoint", 0xF0F0F0}, {"isFile", clNone}};
    for (const Case& c : cases) {
        const auto image = Read<TLOImageV3>(OlderStream(QStringLiteral("TLOImageV3"), false, [&](TWriter& w) {
            w.WritePropName(QStringLiteral("ImageSource"));
            w.WriteIdent(QString::fromLatin1(c.source));
        }));
        ASSERT_NE(image, nullptr) << c.source;
        EXPECT_EQ(image->ImageData().Picture().Width(), 8) << c.source;
        EXPECT_EQ(image->ImageData().TransparentColor(), c.transparent) << c.source;
        // Written back, the picture goes under ImageData only.
        const auto again = Read<TLOImageV3>(Written(*image));
        EXPECT_EQ(again->ImageData().Picture().Width(), 8);
        // Once rewritten, the stream no longer holds the older Picture property.
        EXPECT_FALSE(again->PicturePropertySeen());
    }
}

TEST_F(ImageTest, ADamagedPictureLeavesTheObjectWithoutIt) {
    const auto image = Read<TLOImageV3>(OlderStream(QStringLiteral("TLOImageV3"), true, [](TWriter& w) {
        w.WritePropName(QStringLiteral("Angle"));
        w.WriteInteger(15);
    }));
    ASSERT_NE(image, nullptr);
    // The bad picture is dropped, but the properties around it are still read. Top was never
    // written, so the frame is Bounds(10, 0, 80, 40).
    EXPECT_TRUE(image->ImageData().IsEmpty());
    EXPECT_EQ(image->Angle(), 15);
    EXPECT_EQ(image->FrameRect(), Bounds(10, 0, 80, 40));
    EXPECT_EQ(Drawn(*image).pixel(50, 20), qRgb(255, 255, 255));
}

TEST_F(ImageTest, LegacyFaceAndLogoPhotosBecomeProfilePhotosWithTheirCrop) {
    struct Case {
        const char* storedName;
        TProfilePhotoType type;
        double scale, offsetX, offsetY;
        TRect crop;
    } cases[] = {
        {"TLOFace", TProfilePhotoType::ptFace, 2.0, 0.0, 0.0, {2, 1, 6, 3}},
        {"TLOLogo", TProfilePhotoType::ptMark, 1.0, 0.25, -0.5, {-2, 2, 6, 6}},
        {"TLOFacePhoto", TProfilePhotoType::ptFace, 0.0, 0.0, 0.0, {0, 0, 8, 4}},
    };
    for (const Case& c : cases) {
        const auto legacy =
            Read<TLOPhoto>(OlderStream(QString::fromLatin1(c.storedName), false, [&](TWriter& w) {
                w.WritePropName(QStringLiteral("Angle"));
                w.WriteInteger(30);
                w.WritePropName(QStringLiteral("OffsetX"));
                w.WriteFloat(c.offsetX);
                w.WritePropName(QStringLiteral("OffsetY"));
                w.WriteFloat(c.offsetY);
                w.WritePropName(QStringLiteral("Scale"));
                w.WriteFloat(c.scale);
            }));
        ASSERT_NE(legacy, nullptr) << c.storedName;
        const IDOUpgrade* upgrade = legacy->Capability<IDOUpgrade>();
        ASSERT_NE(upgrade, nullptr) << c.storedName;
        // Upgrade returns a new object and leaves the legacy one unchanged.
        const std::unique_ptr<TLabelObject> next = upgrade->Upgrade();
        auto* photo = dynamic_cast<TLOProfilePhoto*>(next.get());
        ASSERT_NE(photo, nullptr) << c.storedName;
        EXPECT_EQ(photo->PhotoType(), c.type) << c.storedName;
        EXPECT_EQ(photo->FrameRect(), Bounds(10, 0, 80, 40)) << c.storedName;
        EXPECT_EQ(photo->Angle(), 30) << c.storedName;
        EXPECT_EQ(photo->ImageSource(), TImageSource::isFile) << c.storedName;
        EXPECT_EQ(photo->ImageData().Picture().Width(), 8) << c.storedName;
        EXPECT_EQ(photo->ImageData().ClipFilter().ClipRect(), c.crop) << c.storedName;
    }
}

TEST_F(ImageTest, AProfilePhotoShowsTheProfilesPictureOrItsPlaceholder) {
    TPictureEx face, mark, none, placeholder;
    SetBitmap(face, 5, 5, [](int, int) { return Red; });
    SetBitmap(mark, 6, 6, [](int, int) { return Blue; });
    SetBitmap(placeholder, 7, 7, [](int, int) { return clBlack; });
    TLOProfilePhoto photo;
    SetBitmap(photo.FramePicture(), 2, 2, [](int, int) { return kFrameShowColor; });
    IDOProfilePicture* merge = photo.Capability<IDOProfilePicture>();
    ASSERT_NE(merge, nullptr);
    // A face-type photo takes the face picture, 5 wide; as a mark it takes the mark picture, 6
    // wide.
    merge->ApplyProfilePictures(face, mark, nullptr);
    EXPECT_EQ(photo.ImageData().Picture().Width(), 5);
    photo.SetPhotoType(TProfilePhotoType::ptMark);
    merge->ApplyProfilePictures(face, mark, &placeholder);
    EXPECT_EQ(photo.ImageData().Picture().Width(), 6);
    // When the mark is empty, the placeholder (7 wide) is used and the frame stays.
    merge->ApplyProfilePictures(face, none, &placeholder);
    EXPECT_EQ(photo.ImageData().Picture().Width(), 7);
    EXPECT_FALSE(photo.FramePicture().Empty());
    // When the mark is empty and there is no placeholder, both the picture and the frame are
    // cleared.
    merge->ApplyProfilePictures(face, none, nullptr);
    EXPECT_TRUE(photo.ImageData().IsEmpty());
    EXPECT_TRUE(photo.FramePicture().Empty());
}

TEST_F(ImageTest, APastedPictureBecomesTheImageAtItsNaturalSize) {
    QMimeData data;
    data.setImageData(QImage(180, 90, QImage::Format_RGB32));
    TLOImageV3 image;
    image.SetRect(Bounds(0, 0, 10, 10));
    // The test is skipped when no clipboard picture format is registered.
    if (!TPictureEx::ClipboardHasPicture(data)) GTEST_SKIP() << "no clipboard picture format registered";
    ASSERT_TRUE(PastePicture(image, data));
    EXPECT_EQ(image.ImageData().Picture().Width(), 180);
    // 180 x 90 pixels at 180 per inch gives 254 x 127 units, as in FitToPicture.
    EXPECT_EQ(image.FrameRect(), Bounds(0, 0, 254, 127));
    TLOPhoto notAnImage;
    // A plain photo object does not accept a pasted picture.
    EXPECT_FALSE(PastePicture(notAnImage, data));
}

} // namespace
} // namespace vellum
