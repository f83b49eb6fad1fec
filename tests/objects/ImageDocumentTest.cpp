// A card with a photo and a framed illustration: saved, loaded, saved again
// byte for byte, and drawn the same.
#include "objects/LOImageV3.h"
#include "objects/ObjectClasses.h"

#include "../support/StoredStreams.h"

#include "base/ClassRegistry.h"
#include "base/Stream.h"
#include "core/DOList.h"
#include "core/ObjectHelpers.h"
#include "document/DocumentClasses.h"
#include "document/LabelData.h"
#include "imaging/GraphicRegistry.h"
#include "imaging/JPEGImage.h"
#include "imaging/SafetyBitmap.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PaperClasses.h"
#include "platform/PainterCanvas.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace vellum {
namespace {

// The reference colour of the photo's monotone filter; the sky check below expects red to exceed
// blue after it.
constexpr TColor Sepia = 0x2A5A8C;

// Wraps a DIB in a safety bitmap and hands it out as a plain graphic.
std::unique_ptr<TGraphic> Bitmap(TDIB dib) {
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(std::move(dib));
    return bitmap;
}

// A 320 x 240 photo-like JPEG: sky, a sun and a hill.
std::unique_ptr<TGraphic> Photo() {
    TDIB dib(320, 240, 24);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            TColor c = 0xE0A060 + TColor(y / 4);
            if (std::hypot(x - 230, y - 60) < 30) c = 0x20D0FF;
            if (y > 160 + 30 * std::sin(x / 50.0)) c = 0x208040;
            // TColor keeps red in its low byte, while the raw pixel wants it in the high byte, so
            // the red and blue bytes swap places.
            dib.SetRawPixel(x, y, ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
        }
    const std::unique_ptr<TGraphic> bitmap = Bitmap(std::move(dib));
    // The photo is stored as a JPEG, so the round trip also covers compressed picture data.
    auto jpeg = std::make_unique<TSafetyJPEGImage>();
    jpeg->Assign(*bitmap);
    return jpeg;
}

// A red diamond on the library's transparent grey, and a frame of a dark
// band with cut corners around a window that shows the picture.
void AddObjects(TOwnedDOList& card) {
    auto photo = std::make_unique<TLOImageV3>();
    photo->ImageData().Picture().SetGraphic(Photo());
    photo->ImageData().ClipFilter().SetClipRect({40, 20, 280, 200});
    photo->ImageData().MonotoneFilter().SetRefColor(Sepia);
    // Bounds takes left, top, width and height, so this frame spans x 60 to 460 and y 80 to 380,
    // turned by 15 degrees.
    photo->SetRect(Bounds(60, 80, 400, 300));
    photo->SetAngle(15);
    card.Give(std::move(photo));

    auto art = std::make_unique<TLOImageV3>();
    TDIB diamond(64, 64, 24);
    // Pixels whose distance |x - 32| + |y - 32| is under 28 are red and form the diamond; the grey
    // around them is made transparent just below.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            diamond.SetRawPixel(x, y, std::abs(x - 32) + std::abs(y - 32) < 28 ? 0xFF0000 : 0xF0F0F0);
    art->ImageData().Picture().SetGraphic(Bitmap(std::move(diamond)));
    art->ImageData().SetTransparentColor(0xF0F0F0);
    art->SetImageSource(TImageSource::isOnePoint);
    art->SetSelectNo(1005);
    TDIB frame(40, 40, 24);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // The frame is 40 x 40. Pixels within 6 of two edges get the corner colour, the outer
            // 4-pixel band gets the dark colour, and the grey inside is the window.
            const bool corner = (x < 6 || x >= 34) && (y < 6 || y >= 34);
            const bool band = x < 4 || y < 4 || x >= 36 || y >= 36;
            frame.SetRawPixel(x, y, corner ? 0x907060 : band ? 0x403020 : 0xF0F0F0);
        }
    art->FramePicture().SetGraphic(Bitmap(std::move(frame)));
    // The frame is stretched to 260 units, so each frame pixel covers 6.5 units; (563, 153) is
    // offset (3, 3) and falls on the cut corner, while (690, 153) falls on the band.
    art->SetRect(Bounds(560, 150, 260, 260));
    card.Give(std::move(art));
}

// A bitmap whose stored data claims more bytes than it holds.
class TDamagedBitmap : public TSafetyBitmap {
public:
    // The damaged bitmap is stored under the ordinary bitmap class name, so it is read back as a
    // regular bitmap whose data is bad.
    QString ClassName() const override { return QStringLiteral("TBitmap"); }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TDamagedBitmap>(); }
    // It reports itself non-empty so that its data is written at all.
    bool Empty() const override { return false; }
    void WriteData(TStream& stream) const override {
        WriteCountedBytes(stream, QByteArray("BM\x36\x00\x00\x00", 6));
        // Seeking back 10 bytes goes past the six bytes just written to the start of their count.
        // Overwriting that count with 100000 makes it claim far more data than follows. The final
        // seek puts the stream back at its end for the next writer.
        stream.Seek(-10, TSeekOrigin::soCurrent);
        WriteI32(stream, 100000);
        stream.Seek(0, TSeekOrigin::soEnd);
    }
};

// A white card the size of the logical page, so the checks below read pixels at the objects'
// logical coordinates.
QImage Drawn(const TDOList& objects) {
    QImage image(910, 550, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPainterCanvas canvas(image);
    for (TDrawObject* object : objects) object->DrawTo(canvas, TRenderContext::Bitmap({254, 100}));
    return image;
}

class ImageDocumentTest : public ::testing::Test {
protected:
    // Reading needs the paper, document, object and picture classes registered; the registry is
    // global, so it is emptied again in TearDown.
    void SetUp() override {
        ClearClassRegistry();
        RegisterPaperClasses();
        RegisterDocumentClasses();
        RegisterObjectClasses();
        RegisterPictureFormats();
    }
    void TearDown() override { ClearClassRegistry(); }
    QString PathOf(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir Dir;
};

TEST_F(ImageDocumentTest, APhotoAndAFramedIllustrationSurviveSaveLoadSave) {
    TOwnedDOList original;
    AddObjects(original);
    const TOwnedDOList loaded = test::SaveLoadSave(original, Dir.path());
    ASSERT_EQ(loaded.Count(), 2);
    const QImage before = Drawn(original), after = Drawn(loaded);
    // The loaded objects must draw pixel for pixel the same as the originals.
    EXPECT_TRUE(after == before);
    // Sepia: the sky is brownish, not blue.
    const QRgb sky = after.pixel(180, 200);
    EXPECT_GT(qRed(sky), qBlue(sky));
    // The illustration: red diamond, grey background transparent, frame band, cut corner.
    EXPECT_EQ(after.pixel(690, 280), qRgb(255, 0, 0));
    // Offset (40, 40) in the illustration is inside the window but outside the diamond, so the
    // transparent grey lets the white card show.
    EXPECT_EQ(after.pixel(600, 190), qRgb(255, 255, 255));
    EXPECT_EQ(after.pixel(690, 153), qRgb(0x40, 0x30, 0x20));
    EXPECT_EQ(after.pixel(563, 153), qRgb(255, 255, 255));
}

TEST_F(ImageDocumentTest, ACardWhoseImagePictureIsDamagedStillLoads) {
    TOwnedDOList card;
    AddObjects(card);
    auto* photo = dynamic_cast<TLOImageV3*>(card.Items(0));
    ASSERT_NE(photo, nullptr);
    photo->ImageData().Picture().SetGraphic(std::make_unique<TDamagedBitmap>());
    TLabelData doc;
    test::SetCardPaper(doc);
    doc.SaveCard(0, card);
    doc.Save(PathOf("damaged.xv4"));
    // VELLUM_KEEP_DAMAGED_DOCUMENT=file keeps it, for the document fuzz corpus.
    if (const QString keep = qEnvironmentVariable("VELLUM_KEEP_DAMAGED_DOCUMENT"); !keep.isEmpty()) {
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(keep);
        QFile::copy(PathOf("damaged.xv4"), keep);
    }

    TLabelData reopened;
    reopened.Load(PathOf("damaged.xv4"));
    TOwnedDOList loaded;
    reopened.LoadCard(0, loaded);
    // Both objects still load even though one picture's data is unreadable.
    ASSERT_EQ(loaded.Count(), 2);
    const QImage drawn = Drawn(loaded);
    EXPECT_EQ(drawn.pixel(690, 280), qRgb(255, 0, 0)); // the rest of the card shows
    // Inside the photo's frame the card stays white, because the damaged picture is gone.
    EXPECT_EQ(drawn.pixel(260, 230), qRgb(255, 255, 255));
}

} // namespace
} // namespace vellum
