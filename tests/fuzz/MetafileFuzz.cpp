// The metafile player and the icon reader over external bytes: every record
// size and count is checked before use; bad bytes fail or draw partially,
// never crash or allocate what they merely claim, and a loaded file goes out
// again unchanged.
#include "base/Exceptions.h"
#include "imaging/IconImage.h"
#include "imaging/Metafile.h"
#include "platform/FontEngine.h"
#include "platform/PainterCanvas.h"

#include <QImage>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define VELLUM_LSAN 1
#endif
#endif

#include <cstdint>
#include <cstdlib>

using namespace vellum;

// The font configuration the first text sets up is the system's, kept for
// the process: it is set up here, outside the leak checks.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifdef VELLUM_LSAN
    __lsan_disable();
#endif
    IFontEngine& engine = FontEngine();
    const TFontRequest font{engine.Resolve(QStringLiteral("Arial")), 20, false, false};
    (void)engine.Metrics(font);
    (void)engine.Outline(font, U'A');
    QImage image(8, 8, QImage::Format_RGB32);
    {
        TPainterCanvas canvas(image);
        canvas.SetAntialias(true);
        canvas.Ellipse({0, 0, 8, 8});
    }
#ifdef VELLUM_LSAN
    __lsan_enable();
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        TMetafile metafile;
        TMemoryStream in(bytes);
        metafile.LoadFromStream(in);
        TMemoryStream out;
        metafile.SaveToStream(out);
        if (out.Data() != bytes) std::abort();
        // Small targets keep each run quick: one plain, one smoothed and turned by its mapping.
        QImage image(48, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            TPainterCanvas plain(image);
            metafile.Draw(plain, {0, 0, 48, 40});
        }
        {
            TPainterCanvas smooth(image);
            smooth.SetAntialias(true);
            smooth.SetMapMode(TMapMode::mmAnisotropic);
            smooth.SetWindowExt({100, 100});
            smooth.SetViewportExt({48, -40});
            smooth.SetViewportOrg({0, 40});
            metafile.Draw(smooth, {10, 10, 90, 90});
        }
    } catch (const Exception&) {
    }
    try {
        (void)DecodeIcon(bytes);
    } catch (const Exception&) {
    }
    return 0;
}
