// A gallery of 2,000 pictures in a folder: how long until the first screen of
// thumbnails shows with the thumbnail cache cold and then warm, and the
// longest the window's event loop was held up meanwhile. Wall and CPU time.
//   bench_gallery [folder]   (pictures are made there once; default under /tmp)
//   VELLUM_SHOT=file.png     a picture of the warm first screen
#include "galleries/ImageBrowser.h"
#include "imagepacks/FileImagePack.h"
#include "imagepacks/ImageCacheStorage.h"
#include "imaging/GraphicRegistry.h"
#include "imaging/JPEGCodec.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

using namespace vellum;

namespace {

constexpr int kPictures = 2000;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// 800 x 600 photo-like JPEGs, made once.
void MakePictures(const QString& folder) {
    QDir().mkpath(folder);
    if (QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size() >= kPictures) return;
    std::printf("making %d pictures in %s\n", kPictures, qPrintable(folder));
    for (int i = 0; i < kPictures; ++i) {
        TDIB dib(800, 600, 24);
        uint32_t noise = uint32_t(i) * 7919u + 1;
        for (int y = 0; y < 600; ++y) {
            uint8_t* row = dib.ScanLine(y);
            for (int x = 0; x < 3 * 800; ++x) {
                noise = noise * 1103515245 + 12345;
                row[x] = uint8_t((x / 3 + y + i * 13) / 6 + (noise >> 28));
            }
        }
        QFile file(QDir(folder).filePath(QStringLiteral("p%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
        if (file.open(QIODevice::WriteOnly)) file.write(EncodeJPEG(dib, 85));
    }
}

struct TRun {
    double FirstScreenWall = 0;
    double FirstScreenCpu = 0;
    int LongestStallMs = 0;
    int Cells = 0;
};

bool FirstScreenDone(TfrmImageBrowser& browser) {
    QListWidget& view = browser.IconView();
    const QRect visible = view.viewport()->rect();
    int seen = 0;
    for (int i = 0; i < view.count(); ++i) {
        const QRect rect = view.visualItemRect(view.item(i));
        if (!rect.intersects(visible)) continue;
        ++seen;
        if (!browser.HasCell(i)) return false;
    }
    return seen > 0;
}

TRun Open(const QString& folder) {
    TRun run;
    TFolderImagePack pack;
    pack.SetOnFileLoad(LoadGalleryThumbnail);
    QElapsedTimer wall;
    const double cpu = CpuSeconds();
    wall.start();
    TfrmImageBrowser browser;
    browser.resize(900, 700);
    pack.SetFileMask(QDir(folder).filePath(QStringLiteral("*.jpg")));
    browser.SetPack(&pack);
    browser.show();
    // A heartbeat on the window's thread: the gaps between beats are what a user feels.
    QElapsedTimer beat;
    beat.start();
    QTimer heart;
    QObject::connect(&heart, &QTimer::timeout,
                     [&] { run.LongestStallMs = std::max<int>(run.LongestStallMs, int(beat.restart())); });
    heart.start(5);
    while (!FirstScreenDone(browser) && wall.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    run.FirstScreenWall = double(wall.nsecsElapsed()) / 1e9;
    run.FirstScreenCpu = CpuSeconds() - cpu;
    run.Cells = browser.ReadyCells();
    heart.stop();
    // VELLUM_SHOT=file.png keeps a picture of the first screen for a look.
    if (const QString shot = qEnvironmentVariable("VELLUM_SHOT"); !shot.isEmpty()) browser.grab().save(shot);
    return run;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterPictureFormats();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir::temp().filePath(QStringLiteral("vellum-bench-gallery"));
    MakePictures(folder);
    QTemporaryDir home;
    OpenUserImageCache(home.filePath(QStringLiteral("ImageCache.ic")), TImageCacheStorage::kUnlimited);
    const TRun cold = Open(folder);
    // What a session leaves behind, as closing the program does.
    UserImageCache()->Commit();
    CloseUserImageCache();
    OpenUserImageCache(home.filePath(QStringLiteral("ImageCache.ic")), TImageCacheStorage::kUnlimited);
    const TRun warm = Open(folder);
    std::printf("%-6s %12s %12s %14s %6s\n", "cache", "wall s", "cpu s", "longest stall", "cells");
    for (const auto& [name, run] : {std::pair{"cold", cold}, std::pair{"warm", warm}})
        std::printf("%-6s %12.3f %12.3f %11d ms %6d\n", name, run.FirstScreenWall, run.FirstScreenCpu,
                    run.LongestStallMs, run.Cells);
    CloseUserImageCache();
    return warm.FirstScreenWall <= 0.5 ? 0 : 1;
}
