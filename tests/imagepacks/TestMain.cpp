// Pictures draw through QPainter: the GUI application object, and the picture
// kinds registered as at start-up. Started with --fill-cache FILE DIR it is
// the child the kill test kills: it fills that cache with the pictures of DIR
// until it is killed.
#include "imagepacks/ImageCacheStorage.h"
#include "imaging/GraphicRegistry.h"

#include <QDir>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstring>

namespace {

int FillCache(const QString& cacheFile, const QString& folder) {
    vellum::OpenUserImageCache(cacheFile, vellum::TImageCacheStorage::kUnlimited);
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (int round = 0;; ++round) {
        for (const QString& name : names) {
            // A new stamp each round: every load writes its entry again.
            vellum::TPictureEx thumbnail;
            vellum::LoadGalleryThumbnail(QDir(folder).filePath(name), thumbnail);
            vellum::UserImageCache()->WriteCurrent(QDir(folder).filePath(name) + QString::number(round),
                                                   thumbnail);
        }
        vellum::UserImageCache()->Commit();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    vellum::RegisterPictureFormats();
    if (argc == 4 && std::strcmp(argv[1], "--fill-cache") == 0)
        return FillCache(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
