// Nothing of a document is lost when it is opened and saved again: objects
// of kinds this version does not know, pictures without a decoder and where
// pictures came from all come back byte for byte.
#include "DocumentFixture.h"

#include "base/ClassRegistry.h"
#include "base/Stream.h"
#include "core/LOUnknown.h"
#include "core/ObjectHelpers.h"
#include "imaging/SafetyBitmap.h"
#include "objects/LOImageV3.h"
#include "objects/LORect.h"
#include "platform/PainterCanvas.h"

#include <QFile>
#include <QImage>

using namespace vellum;
using namespace vellum::test;

namespace {

// A kind of a later version: registered while the document is written only.
class TStarShape : public TLORect {
    VELLUM_CLASS(TStarShape)
public:
    using TLORect::TLORect;
    int64_t Points = 5;
};

constexpr TColor Yellow = 0x00FFFF;
const QString kPhoto = QStringLiteral("/home/user/写真/Café.bmp");

// A stored metafile picture: kind name, count, an enhanced metafile header, a red
// rectangle over its frame and its end.
QByteArray StoredMetafile() {
    TMemoryStream emf;
    for (uint32_t v : {1u, 88u, 0u, 0u, 10u, 10u, 0u, 0u, 2540u, 1270u, 0x464D4520u}) WriteU32(emf, v);
    while (emf.Size() < 88) WriteU8(emf, 0);
    for (uint32_t v : {39u, 24u, 1u, 0u, 0x0000FFu, 0u, 37u, 12u, 1u, 43u, 24u, 0u, 0u, 96u, 48u})
        WriteU32(emf, v);
    for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) WriteU32(emf, v);
    TMemoryStream stored;
    WriteU8(stored, 9);
    stored.WriteBytes("TMetafile");
    WriteI32(stored, int32_t(emf.Size() + 4));
    stored.WriteBytes(emf.Data());
    return stored.Data();
}

// A yellow rectangle, a star of a later version, a photo loaded from a file
// and a metafile logo.
void AddObjects(TOwnedDOList& card) {
    TColorSpec yellow;
    yellow.SetColor(Yellow);
    auto rect = std::make_unique<TLORect>();
    rect->SetRect(Bounds(50, 50, 200, 150));
    rect->SetFillColor(yellow);
    rect->SetFillInside(true);
    card.Give(std::move(rect));

    auto star = std::make_unique<TStarShape>();
    star->SetRect(Bounds(300, 50, 200, 150));
    star->SetFillColor(yellow);
    star->SetFillInside(true);
    star->Points = 7;
    card.Give(std::move(star));

    auto photo = std::make_unique<TLOImageV3>();
    TDIB teal(20, 15, 24);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) teal.SetRawPixel(x, y, 0x008080);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetDIB(std::move(teal));
    photo->ImageData().Picture().SetGraphic(std::move(bitmap));
    photo->ImageData().Picture().SetImageID(kPhoto);
    photo->ImageData().Picture().SetStorageID(QStringLiteral("PhotoStore"));
    photo->SetRect(Bounds(550, 50, 200, 150));
    card.Give(std::move(photo));

    auto logo = std::make_unique<TLOImageV3>();
    TMemoryStream metafile(StoredMetafile());
    ReadPictureFromStream(logo->ImageData().Picture(), metafile);
    logo->ImageData().Picture().SetImageID(QStringLiteral("logo.emf"));
    logo->SetRect(Bounds(50, 300, 200, 150));
    card.Give(std::move(logo));
}

QImage Drawn(const TDOList& objects, const TRenderContext& context) {
    QImage image(910, 550, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPainterCanvas canvas(image);
    for (TDrawObject* object : objects) object->DrawTo(canvas, context);
    return image;
}

class KeptDataTest : public DocumentTest {
protected:
    void SetUp() override {
        for (const TClassInfo* c : {&TLORect::StaticClass(), &TLOImageV3::StaticClass()})
            if (!GetClass(c->Name())) RegisterClass(*c);
        RegisterClass(TStarShape::StaticClass());
    }
    void TearDown() override {
        if (GetClass(QStringLiteral("TStarShape"))) UnRegisterClass(TStarShape::StaticClass());
    }
};

} // namespace

const TClassInfo& TStarShape::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TStarShape, TLORect>("TStarShape", [](auto& b) {
        b.Integer(
             "Points", [](const TStarShape& o) { return o.Points; },
             [](TStarShape& o, const TPropValue& v) { o.Points = std::get<int64_t>(v); })
            .Default(int64_t(5));
    });
    return info;
}

TEST_F(KeptDataTest, UnknownKindsAndUndecodedPicturesComeBackByteForByte) {
    TOwnedDOList original;
    AddObjects(original);
    TLabelData doc;
    SetCardPaper(doc);
    doc.SaveCard(0, original);
    doc.Save(PathOf("first.xv4"));
    // The next version's star is unknown from here on.
    UnRegisterClass(TStarShape::StaticClass());
    // VELLUM_KEEP_DOCUMENT=file keeps the document for a look with the programs.
    if (const QString keep = qEnvironmentVariable("VELLUM_KEEP_DOCUMENT"); !keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(PathOf("first.xv4"), keep);
    }

    TLabelData reopened;
    reopened.Load(PathOf("first.xv4"));
    TOwnedDOList loaded;
    reopened.LoadCard(0, loaded);
    ReverseList(loaded);
    ASSERT_EQ(loaded.Count(), 4);
    auto* star = dynamic_cast<TLOUnknown*>(loaded.Items(1));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->StoredClassName(), QStringLiteral("TStarShape"));
    EXPECT_EQ(star->GetBounds(), Bounds(300, 50, 200, 150));
    auto* photo = dynamic_cast<TLOImageV3*>(loaded.Items(2));
    auto* logo = dynamic_cast<TLOImageV3*>(loaded.Items(3));
    ASSERT_TRUE(photo && logo);
    EXPECT_EQ(photo->ImageData().Picture().ImageID(), kPhoto);
    EXPECT_EQ(photo->ImageData().Picture().StorageID(), QStringLiteral("PhotoStore"));
    EXPECT_EQ(logo->ImageData().Picture().ImageID(), QStringLiteral("logo.emf"));
    EXPECT_EQ(logo->ImageData().Picture().Graphic()->ClassName(), QStringLiteral("TMetafile"));

    // Output shows the known objects and the logo, never the star;
    // the editor shows the star's frame.
    const QImage output = Drawn(loaded, TRenderContext::Bitmap({254, 100}));
    EXPECT_EQ(output.pixel(150, 125), qRgb(255, 255, 0));
    EXPECT_EQ(output.pixel(400, 125), qRgb(255, 255, 255));
    EXPECT_EQ(output.pixel(300, 125), qRgb(255, 255, 255));
    EXPECT_EQ(output.pixel(650, 125), qRgb(0, 0x80, 0x80));
    EXPECT_EQ(output.pixel(100, 320), qRgb(255, 0, 0));
    const QImage screen = Drawn(loaded, TRenderContext::Screen({254, 100}));
    EXPECT_NE(screen.pixel(300, 125), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(400, 125), qRgb(255, 255, 255));

    // Opened and saved untouched: every stream as it was.
    TLabelData untouched;
    untouched.Load(PathOf("first.xv4"));
    untouched.Save(PathOf("untouched.xv4"));
    ExpectSameStreams(PathOf("first.xv4"), PathOf("untouched.xv4"));
    // The card saved again in the order read: the same card bytes; only its preview is new,
    // drawn by this version, which leaves the star out.
    reopened.SaveCard(0, loaded);
    reopened.Save(PathOf("second.xv4"));
    QMap<QString, QByteArray> first = StreamsOf(PathOf("first.xv4")),
                              second = StreamsOf(PathOf("second.xv4"));
    const QString preview = QStringLiteral("Sheets\\NameList0\\Preview0");
    EXPECT_FALSE(second.value(preview).isEmpty());
    first.remove(preview);
    second.remove(preview);
    EXPECT_EQ(first.keys(), second.keys());
    for (auto it = first.begin(); it != first.end(); ++it)
        EXPECT_EQ(second.value(it.key()), it.value()) << it.key().toStdString();
}
