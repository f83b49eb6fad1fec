#include "imaging/ImageFile.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "imaging/GraphicRegistry.h"
#include "imaging/ImageFilter.h"
#include "imaging/JPEGImage.h"
#include "imaging/Metafile.h"
#include "imaging/PictureLimit.h"
#include "imaging/Resample.h"
#include "imaging/SafetyBitmap.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <atomic>

namespace vellum {

namespace {

std::atomic<int> GLimit{kNoImageLimit};

// Formats the registry does not know, through Qt's readers.
std::unique_ptr<TGraphic> ReadWithQt(const QString& fileName) {
    LimitQtImageAllocation();
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    const QSize claimed = reader.size();
    if (claimed.isValid()) CheckPictureSize(claimed.width(), claimed.height());
    const QImage image = reader.read();
    // Qt's reasons are English: the file's kind is what the user can act on.
    if (image.isNull())
        throw EInvalidGraphic(QStringLiteral("画像として読み込めない形式か、壊れたファイルです"));
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(TDIB::FromImage(image));
    return bitmap;
}

std::unique_ptr<TGraphic> ReadFile(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix();
    if (!QFileInfo(fileName).isFile()) throw EInvalidGraphic(QStringLiteral("ファイルが見つかりません"));
    std::unique_ptr<TGraphic> graphic = TGraphicRegistry::Instance().CreateByExtension(ext);
    if (!graphic) return ReadWithQt(fileName);
    graphic->LoadFromFile(fileName);
    return graphic;
}

} // namespace

int ImageLimitSize() { return GLimit.load(); }

void SetImageLimitSize(int pixels) { GLimit = pixels < 1 ? kNoImageLimit : pixels; }

QString ImageLoadFailedMessage() { return QStringLiteral("イメージの読み込みに失敗しました"); }

void ReducePictureToLimit(TPictureEx& picture, int limit) {
    const int w = picture.Width(), h = picture.Height();
    if (picture.Empty() || limit < 1 || (w <= limit && h <= limit)) return;
    // A metafile has no pixels to reduce: it stays vector.
    if (dynamic_cast<const TMetafile*>(picture.Graphic())) return;
    // The largest size of the picture's shape inside a square of the limit.
    int tw = limit, th = std::max(1, MulDiv(h, limit, w));
    if (h > w) {
        th = limit;
        tw = std::max(1, MulDiv(w, limit, h));
    }
    if (auto* jpeg = dynamic_cast<TSafetyJPEGImage*>(picture.Graphic()))
        jpeg->SetScale(
            TSafetyJPEGImage::ScaleForLimit(jpeg->OriginalWidth(), jpeg->OriginalHeight(), std::max(tw, th)));
    const TDIB pixels = ToTrueColor24(*picture.Graphic());
    TDIB reduced = ResampleBitmap(pixels, {0, 0, pixels.Width(), pixels.Height()}, tw, th,
                                  TEdgeMode::emRepeat, TResampleFilter::rfLinear);
    if (reduced.Empty()) throw EInvalidGraphic(InvalidBitmapMessage());
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(std::move(reduced));
    const QString id = picture.ImageID();
    picture.SetGraphic(std::move(bitmap));
    picture.SetImageID(id);
}

void LoadImageFile(TPictureEx& picture, const QString& fileName, int limit) {
    TPictureEx loaded;
    try {
        loaded.SetGraphic(ReadFile(fileName));
        loaded.SetImageID(fileName);
        ReducePictureToLimit(loaded, limit);
        // JPEG bodies decode on first use, here at the scale chosen: a damaged one is refused
        // now, not when it is drawn.
        (void)loaded.Graphic()->Raster();
    } catch (const Exception& e) {
        throw EInvalidGraphic(Format(QStringLiteral("%s\r\n%s\r\n%s"), ImageLoadFailedMessage(),
                                     QFileInfo(fileName).fileName(), e.Message()));
    }
    picture.Assign(loaded);
}

} // namespace vellum
