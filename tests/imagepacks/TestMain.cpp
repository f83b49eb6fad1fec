// Pictures draw through QPainter: the GUI application object, and the picture
// kinds registered as at start-up. Started with --fill-cache FILE DIR it is
// the child the kill test kills: it fills that cache with the pictures of DIR
// until it is killed (or for ROUNDS rounds, given as a fourth argument).
#include "imagepacks/ImageCacheStorage.h"
#include "imaging/GraphicRegistry.h"

#include <QDir>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

int FillCache(const QString& cacheFile, const QString& folder, int rounds) {
    vellum::OpenUserImageCache(cacheFile, vellum::TImageCacheStorage::kUnlimited);
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (int round = 0; round != rounds; ++round) {
        for (const QString& name : names) {
            const QString file = QDir(folder).filePath(name);
            vellum::TImageCacheItem item{1, round, std::make_shared<vellum::TPictureEx>()};
            vellum::LoadGalleryThumbnail(file, *item.Picture);
            // A new entry each round: the file keeps growing while it is killed.
            QStringList path = vellum::CacheEntryPath(file);
            path.last() = QStringLiteral("r%1-%2").arg(round).arg(name);
            vellum::UserImageCache()->WriteEntry(path, item);
        }
    }
    vellum::CloseUserImageCache();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    vellum::RegisterPictureFormats();
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--fill-cache") == 0)
        return FillCache(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         argc == 5 ? std::atoi(argv[4]) : -1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
