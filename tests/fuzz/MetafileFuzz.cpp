// The metafile player and the icon reader over external bytes: every record
// size and count is checked before use; bad bytes fail or draw partially,
// never crash or allocate what they merely claim, and a loaded file goes out
// again unchanged.
#include "base/Exceptions.h"
#include "imaging/IconImage.h"
#include "imaging/Metafile.h"
#include "platform/PainterCanvas.h"

#include <QImage>

#include <cstdint>
#include <cstdlib>

using namespace vellum;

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
