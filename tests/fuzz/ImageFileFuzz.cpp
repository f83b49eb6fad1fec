// Picture files as the image objects load them: the registered kinds by
// extension and every other format through Qt's readers, reduced to a
// 1500-pixel limit. The first byte picks the extension. Bad bytes raise the
// program's error; a claimed size beyond the cap is refused before decoding.
#include "base/Exceptions.h"
#include "imaging/GraphicRegistry.h"
#include "imaging/ImageFile.h"
#include "imaging/PictureEx.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace vellum;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    RegisterPictureFormats();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static QTemporaryDir folder;
    static const char* const kinds[] = {"bmp", "jpg", "png", "gif", "tif",
                                        "xpm", "pbm", "ico", "svg", "webp"};
    const QString file =
        folder.filePath(QStringLiteral("picture.") + QLatin1String(kinds[data[0] % std::size(kinds)]));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        out.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    try {
        TPictureEx picture;
        LoadImageFile(picture, file, 1500);
        if (picture.Width() > 1500 || picture.Height() > 1500) std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
