// A 12-megapixel photo placed on a card: loading it at the size the card
// needs, and repainting the card view at 400 % with it plain and turned
// under a frame.
#include "editing/DrawSite.h"
#include "imaging/GraphicRegistry.h"
#include "imaging/ImageFile.h"
#include "imaging/JPEGImage.h"
#include "imaging/SafetyBitmap.h"
#include "objects/LOImageV3.h"
#include "objects/ObjectClasses.h"
#include "platform/PainterCanvas.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace vellum;

namespace {

// A 4000 x 3000 JPEG with the detail of a photo, written once.
const QString& PhotoFile() {
    static const QString file = [] {
        RegisterPictureFormats();
        TDIB dib(4000, 3000, 24);
        uint32_t noise = 12345;
        for (int y = 0; y < 3000; ++y) {
            uint8_t* row = dib.ScanLine(y);
            for (int x = 0; x < 3 * 4000; ++x) {
                noise = noise * 1103515245 + 12345;
                row[x] = uint8_t((x / 3 + y) / 28 + (noise >> 27));
            }
        }
        TSafetyBitmap bitmap;
        bitmap.SetDIB(std::move(dib));
        TSafetyJPEGImage jpeg;
        jpeg.Assign(bitmap);
        const QString name = QDir::temp().filePath(QStringLiteral("vellum-bench-photo.jpg"));
        jpeg.SaveToFile(name);
        return name;
    }();
    return file;
}

void BM_LoadPhotoForCard(benchmark::State& state) {
    const QString& file = PhotoFile();
    for (auto _ : state) {
        TPictureEx picture;
        LoadImageFile(picture, file, 1500);
        benchmark::DoNotOptimize(picture.Width());
    }
}
BENCHMARK(BM_LoadPhotoForCard)->Unit(benchmark::kMillisecond);

// The card view at 400 %: a 91 x 55 mm card with the photo filling 60 x 45 mm.
void BM_RepaintCardAt400(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench_image";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    RegisterObjectClasses();
    TDrawSite site;
    site.SetLogWidth(910);
    site.SetLogHeight(550);
    site.SetBorder(false);
    auto* photo = new TLOImageV3(&site);
    LoadImageFile(photo->ImageData().Picture(), PhotoFile(), 1500);
    photo->SetRect(Bounds(100, 50, 600, 450));
    if (state.range(0) != 0) {
        photo->SetAngle(15);
        TDIB frame(60, 45, 24);
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 60; ++x)
                frame.SetRawPixel(x, y, x < 4 || y < 4 || x > 55 || y > 40 ? 0x203040 : 0xF0F0F0);
        auto bitmap = std::make_unique<TSafetyBitmap>();
        bitmap->SetDIB(frame);
        photo->FramePicture().SetGraphic(std::move(bitmap));
    }
    site.PlaceObject(*photo);
    QImage view(MulDiv(910, 96 * 4, 254) + 1, MulDiv(550, 96 * 4, 254) + 1, QImage::Format_RGB32);
    TPainterCanvas canvas(view);
    canvas.SetResolution(96);
    site.DrawTo(canvas, {0, 0}, 400); // the first paint builds what is cached
    for (auto _ : state) site.DrawTo(canvas, {0, 0}, 400);
    state.counters["pixels"] = double(view.width()) * view.height();
}
BENCHMARK(BM_RepaintCardAt400)->ArgName("turned_framed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
