/*
 * Tests of the user image cache, which records each gallery thumbnail under a path built from the
 * picture's file path and reuses it only while the file's stamp still matches. Other tests cover
 * dropping a damaged entry, trimming the cache to a size limit, and opening a damaged or
 * half-written file. The fixture opens the cache in a fresh temporary folder before each test and
 * closes it after, so each test starts with no entries. Tests that reopen the cache close it first
 * so its writes reach the file. Pictures are flat-colour BMPs, told apart by their centre pixel;
 * colours are compared with a tolerance because thumbnails are stored as JPEG.
 */
#include "imagepacks/ImageCacheStorage.h"

#include "imagepacks/ImagePack.h"
#include "imagepacks/Thumbnail.h"
#include "imaging/JPEGImage.h"
#include "imaging/SafetyBitmap.h"
#include "platform/CompoundFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace vellum {
namespace {

// A BMP of a flat colour; the colour tells thumbnails apart.
void WriteBitmapFile(const QString& fileName, int width, int height, uint32_t colour) {
    // A 24-bit DIB; the colour is stored raw in every pixel, so the file decodes to one flat
    // colour.
    TDIB dib(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) dib.SetRawPixel(x, y, colour);
    // ASSERT_TRUE in a void helper returns from this helper only, not from the calling test.
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dib.ToBMP());
}

// Graphic() must not be null here. For a 400 x 100 thumbnail this reads pixel (200, 50).
uint32_t CentreColour(const TPictureEx& picture) {
    const TDIB raster = picture.Graphic()->Raster();
    return raster.RawPixel(raster.Width() / 2, raster.Height() / 2);
}

// Compares the three low bytes one channel at a time, allowing a difference of up to 4 for JPEG
// loss. For example, 0x3060C0 and 0x3161C3 differ by 1, 1 and 3, so they count as near. The top
// byte is ignored.
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 4) return false;
    return true;
}

// The cache file lives in FDir, which is removed with the fixture, so no entry carries over
// between tests.
class ImageCache : public ::testing::Test {
protected:
    void SetUp() override { OpenUserImageCache(CacheFile(), TImageCacheStorage::kUnlimited); }
    void TearDown() override { CloseUserImageCache(); }
    QString CacheFile() const { return FDir.filePath(QStringLiteral("ImageCache.ic")); }
    QString Picture(const QString& name) const { return FDir.filePath(name); }
    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir FDir;
};

// Entry names must pass the compound file's name check, come out the same on each call, and give
// distinct keys after NameKey. This must hold for components that differ only in case, contain
// reserved characters, or are long and differ only in their extension. The leading root of the
// path is dropped.
TEST(ImageCacheNames, PathsBecomeValidDistinctNames) {
    const QStringList path = CacheEntryPath(QStringLiteral("/home/user/pics/a.jpg"));
    EXPECT_EQ(path, QStringList({QStringLiteral("home"), QStringLiteral("user"), QStringLiteral("pics"),
                                 QStringLiteral("a.jpg")}));
    const QString components[] = {QStringLiteral("a.jpg"),
                                  QStringLiteral("A.jpg"),
                                  QStringLiteral("A.JPG"),
                                  QStringLiteral("x:y!z"),
                                  QStringLiteral("x?y*z"),
                                  QStringLiteral("a_name_much_longer_than_thirty_one_units.jpg"),
                                  QStringLiteral("a_name_much_longer_than_thirty_one_units.png")};
    QSet<QString> keys;
    for (const QString& component : components) {
        const QString name = CacheEntryName(component);
        EXPECT_TRUE(TCompoundNode::NameProblem(name).isEmpty()) << name.toStdString();
        EXPECT_EQ(name, CacheEntryName(component)) << "not deterministic";
        keys.insert(TCompoundNode::NameKey(name));
    }
    // Seven components must give seven keys, so no two names may collide.
    EXPECT_EQ(keys.size(), std::size(components));
}

// A 400 x 100 picture gives a 200 x 50 JPEG thumbnail: the size is halved and the aspect ratio
// kept.
TEST_F(ImageCache, RecordsAndReusesTheThumbnail) {
    WriteBitmapFile(Picture(QStringLiteral("a.bmp")), 400, 100, 0x3060C0);
    TPictureEx thumbnail;
    LoadGalleryThumbnail(Picture(QStringLiteral("a.bmp")), thumbnail);
    ASSERT_NE(dynamic_cast<TSafetyJPEGImage*>(thumbnail.Graphic()), nullptr);
    EXPECT_EQ(QSize(thumbnail.Width(), thumbnail.Height()), QSize(200, 50));
    EXPECT_TRUE(UserImageCache()->Contains(CacheEntryPath(Picture(QStringLiteral("a.bmp")))));

    // Committed and opened again: still there, and current.
    CloseUserImageCache();
    // Closing and reopening the cache proves the entry was committed to the file, not only held in
    // memory.
    OpenUserImageCache(CacheFile(), TImageCacheStorage::kUnlimited);
    TPictureEx again;
    EXPECT_TRUE(UserImageCache()->ReadCurrent(Picture(QStringLiteral("a.bmp")), again));
    EXPECT_TRUE(Near(CentreColour(again), 0x3060C0));
}

// An entry is current only while the file keeps its stamp and its path. Moving the modification
// time 5 s ahead, or renaming the file, must both miss.
TEST_F(ImageCache, TouchingOrRenamingMissesTheCache) {
    const QString file = Picture(QStringLiteral("a.bmp"));
    WriteBitmapFile(file, 40, 40, 0x102030);
    TPictureEx thumbnail;
    LoadGalleryThumbnail(file, thumbnail);
    ASSERT_TRUE(UserImageCache()->ReadCurrent(file, thumbnail));

    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    touched.close();
    EXPECT_FALSE(UserImageCache()->ReadCurrent(file, thumbnail));

    // Loading again rewrites the entry with the new stamp, so the next check must hit.
    LoadGalleryThumbnail(file, thumbnail);
    ASSERT_TRUE(UserImageCache()->ReadCurrent(file, thumbnail));
    const QString renamed = Picture(QStringLiteral("b.bmp"));
    ASSERT_TRUE(QFile::rename(file, renamed));
    EXPECT_FALSE(UserImageCache()->ReadCurrent(renamed, thumbnail));
}

TEST_F(ImageCache, DamagedEntryIsDeletedAndTheFileDecodedAgain) {
    const QString file = Picture(QStringLiteral("a.bmp"));
    WriteBitmapFile(file, 40, 40, 0x0000FF);
    TPictureEx thumbnail;
    LoadGalleryThumbnail(file, thumbnail);
    // A valid stamp in front of picture bytes that are not one.
    TImageCacheItem item;
    // The stamp is made from the file's real size and time, so only the picture part of the entry
    // is bad.
    ASSERT_TRUE(CacheFileStamp(file, item.Size, item.Time));
    const QStringList path = CacheEntryPath(file);
    QByteArray damaged = EncodeCacheEntry(item) + QByteArray("\x0ETSafetyBitmap\xFF\xFF\xFF\x7F", 19);
    {
        TImageCacheItem broken;
        EXPECT_ANY_THROW(DecodeCacheEntry(damaged, broken));
    }
    std::shared_ptr<TImageCacheStorage> cache = UserImageCache();
    // Written through the tree the way a torn write would leave it.
    TImageCacheItem placeholder = item;
    placeholder.Picture = std::make_shared<TPictureEx>();
    placeholder.Picture->Assign(thumbnail);
    // A good entry is written and committed first, so the tree already holds a node at this path
    // whose bytes can be replaced.
    ASSERT_TRUE(cache->WriteEntry(path, placeholder));
    cache->Commit();
    {
        // Put the damaged bytes in place of the entry in the file itself.
        std::shared_ptr<TCompoundNode> tree = LoadCompoundFile(CacheFile());
        std::shared_ptr<TCompoundNode> node = tree;
        for (const QString& name : path) node = node->Child(name);
        node->Data() = damaged;
        CloseUserImageCache();
        SaveCompoundFile(*tree, CacheFile());
        OpenUserImageCache(CacheFile(), TImageCacheStorage::kUnlimited);
    }
    TImageCacheItem read;
    // Reading the damaged entry throws and also removes it. A later load decodes the file again
    // and records a fresh entry.
    EXPECT_ANY_THROW(UserImageCache()->ReadEntry(path, read));
    EXPECT_FALSE(UserImageCache()->Contains(path));
    TPictureEx again;
    LoadGalleryThumbnail(file, again);
    EXPECT_TRUE(Near(CentreColour(again), 0x0000FF));
    EXPECT_TRUE(UserImageCache()->ReadCurrent(file, again));
}

// A Preview.ic in the picture's own folder, keyed by the bare file name, is used even though its
// made-up stamp cannot match the file. Its red bitmap is stored without JPEG, so the exact colour
// comes back. The user cache is then left unwritten.
TEST_F(ImageCache, FolderPreviewIsUsedEvenWhenTheFileChanged) {
    const QString file = Picture(QStringLiteral("p.bmp"));
    WriteBitmapFile(file, 40, 40, 0x00FF00);
    {
        std::shared_ptr<TImageCacheStorage> preview =
            TImageCacheStorage::Open(Picture(QStringLiteral("Preview.ic")));
        TImageCacheItem item{1, 2, std::make_shared<TPictureEx>()};
        TPictureEx red;
        auto bitmap = std::make_unique<TSafetyBitmap>();
        TDIB dib(10, 10, 24);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) dib.SetRawPixel(x, y, 0xFF0000);
        bitmap->SetDIB(dib);
        item.Picture->SetGraphic(std::move(bitmap));
        ASSERT_TRUE(preview->WriteEntry({CacheEntryName(QStringLiteral("p.bmp"))}, item));
    }
    TPictureEx thumbnail;
    LoadGalleryThumbnail(file, thumbnail);
    EXPECT_EQ(CentreColour(thumbnail), 0xFF0000u);
    EXPECT_FALSE(UserImageCache()->Contains(CacheEntryPath(file)));
}

// Each picture is 200 × 170 × 3 = 102,000 bytes of random noise, so compression cannot shrink it.
// Thirty of them put the file above 2 MiB.
TEST_F(ImageCache, LimitDeletesEntriesAndCompactsTheFile) {
    std::shared_ptr<TImageCacheStorage> cache = UserImageCache();
    // Incompressible pictures of about 100 KB each.
    for (int i = 0; i < 30; ++i) {
        TDIB noise(200, 170, 24);
        for (int y = 0; y < 170; ++y)
            for (int x = 0; x < 200; ++x)
                noise.SetRawPixel(x, y, QRandomGenerator::global()->generate() & 0xFFFFFF);
        TImageCacheItem item{uint32_t(i), i, std::make_shared<TPictureEx>()};
        auto bitmap = std::make_unique<TSafetyBitmap>();
        bitmap->SetDIB(noise);
        item.Picture->SetGraphic(std::move(bitmap));
        ASSERT_TRUE(cache->WriteEntry({QStringLiteral("d"), QStringLiteral("f%1").arg(i)}, item));
    }
    cache->Commit();
    ASSERT_GT(QFileInfo(CacheFile()).size(), 2 << 20);
    // A limit of 1 must bring the file to at most 1 MiB (1 << 20 bytes), deleting some entries but
    // not all.
    cache->SetLimit(1);
    EXPECT_LE(QFileInfo(CacheFile()).size(), 1 << 20);
    EXPECT_GT(cache->EntryCount(), 0);
    EXPECT_LT(cache->EntryCount(), 30);
    // At the limit nothing more is written; a limit of 0 writes nothing at all.
    cache->SetLimit(0);
    EXPECT_EQ(cache->EntryCount(), 0);
    TImageCacheItem item{1, 1, std::make_shared<TPictureEx>()};
    item.Picture->Assign(ErrorPicture());
    EXPECT_FALSE(cache->WriteEntry({QStringLiteral("x")}, item));
    // Clearing leaves an empty file that opens.
    cache->SetLimit(TImageCacheStorage::kUnlimited);
    ASSERT_TRUE(cache->WriteEntry({QStringLiteral("x")}, item));
    // Clearing empties the cache object the test still holds and also the file, as a fresh open of
    // the file shows.
    ResetUserImageCache();
    EXPECT_EQ(cache->EntryCount(), 0);
    EXPECT_EQ(TImageCacheStorage::Open(CacheFile(), true)->EntryCount(), 0);
}

// A file of filler bytes that is not a compound file opens as an empty cache instead of throwing.
TEST_F(ImageCache, DamagedCacheFileStartsEmpty) {
    CloseUserImageCache();
    QFile file(CacheFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1536, '\x55'));
    file.close();
    OpenUserImageCache(CacheFile(), TImageCacheStorage::kUnlimited);
    EXPECT_EQ(UserImageCache()->EntryCount(), 0);
}

// A child fills the cache and is killed at a random moment, twenty times: the
// cache opens every time.
TEST_F(ImageCache, OpensAfterTheWriterIsKilled) {
    CloseUserImageCache();
    const QString pictures = FDir.filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    // Twelve 300 x 200 pictures in grey levels that step by 20 per channel, for example 0x3C3C3C
    // for i = 3.
    for (int i = 0; i < 12; ++i)
        WriteBitmapFile(QDir(pictures).filePath(QStringLiteral("p%1.bmp").arg(i)), 300, 200,
                        0x010101u * uint32_t(i * 20));
    int entries = 0;
    for (int round = 0; round < 20; ++round) {
        QProcess child;
        // The child is this same test executable, given the cache file and the pictures folder to
        // fill from.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--fill-cache"), CacheFile(), pictures});
        ASSERT_TRUE(child.waitForStarted());
        // The child is killed after 150 to 399 ms, so each round stops it at a different point of
        // writing.
        QThread::msleep(150 + QRandomGenerator::global()->bounded(250));
        child.kill();
        child.waitForFinished();
        std::shared_ptr<TImageCacheStorage> cache;
        // Each round must open the file without throwing, whatever point the write had reached.
        ASSERT_NO_THROW(cache = TImageCacheStorage::Open(CacheFile(), true)) << "round " << round;
        // At least one round must have committed some entries, or the kills would test nothing.
        entries = std::max(entries, cache->EntryCount());
    }
    EXPECT_GT(entries, 0);
}

} // namespace
} // namespace vellum
