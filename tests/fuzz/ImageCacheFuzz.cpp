// Any bytes as a thumbnail cache file and as an image list file: the cache
// opens or is refused, every entry reads or is refused (and deleted), the
// rest commits; the list parses. No fault either way.
#include "imagepacks/FileImagePack.h"
#include "imagepacks/ImageCacheStorage.h"
#include "imaging/GraphicRegistry.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace vellum;

namespace {

QString FileName() {
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("ImageCache.ic"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterPictureFormats();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = FileName();
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(bytes);
    }
    try {
        std::shared_ptr<TImageCacheStorage> cache = TImageCacheStorage::Open(name);
        for (const QStringList& path : cache->EntryPaths()) {
            TImageCacheItem item;
            try {
                cache->ReadEntry(path, item);
            } catch (const std::exception&) {
                if (cache->Contains(path)) std::abort(); // a damaged entry must be gone
            }
        }
        cache->Commit();
        // What the commit left opens again.
        TImageCacheStorage::Open(name, true);
    } catch (const std::exception&) {
        // Refused as a whole.
    }
    TImageCacheItem item;
    try {
        DecodeCacheEntry(bytes, item);
    } catch (const std::exception&) {
    }
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (const QString& entry : ParseImageList(lines, QStringLiteral("/list")))
        (void)MatchesExtensions(entry, QStringLiteral(".bmp;.jpg;."));
    return 0;
}
