/*
 * Implements image packs. The base class's Fetch turns any GetImage failure into the shared error
 * picture. The matrix and free packs cut parts out of one stored picture, the cached pack keeps
 * recently loaded pictures in a list with the most recent last, and the custom pack gets its count
 * and images from callbacks. Changes to a stored picture or its layout go out through Changed,
 * which broadcasts and fires OnChange; Refresh empties the cache and broadcasts that the images
 * must be fetched again.
 */
#include "imagepacks/ImagePack.h"

#include "base/Exceptions.h"
#include "base/Numerics.h"
#include "imaging/SafetyBitmap.h"
#include "platform/PainterCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace vellum {
namespace {

// The image is as wide as the widest line plus 4 and as tall as the summed line heights plus 4.
// Each line is drawn centred in red on white, at a 12 px font, into a 24-bit bitmap.
std::unique_ptr<TPictureEx> MakeErrorPicture() {
    const QString text = QStringLiteral("イメージ処理\r\nエラー");
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    int width = 1;
    // The width starts at 1 so that the image still has a size even if every line measures zero.
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    const int lineHeight = metrics.height();
    QImage image(width + 4, lineHeight * int(lines.size()) + 4, QImage::Format_RGB888);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(0xFF, 0, 0));
        for (int i = 0; i < int(lines.size()); ++i)
            painter.drawText(QRect(0, 2 + i * lineHeight, image.width(), lineHeight), Qt::AlignCenter,
                             lines[i]);
    }
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(TDIB::FromImage(image));
    auto picture = std::make_unique<TPictureEx>();
    picture->SetGraphic(std::move(bitmap));
    return picture;
}

// The part rect of a picture as a picture of its own.
void CutOut(const TPictureEx& source, const TRect& rect, TPictureEx& picture) {
    const TGraphic* graphic = source.Graphic();
    // This exception reaches Fetch or cached GetImage, which swap in the error picture.
    if (!graphic || graphic->Empty() || rect.IsEmpty()) throw EImagePack(QStringLiteral("Image is empty"));
    const TDIB raster = graphic->Raster();
    QImage part;
    if (!raster.Empty()) {
        part = raster.ToImage().copy(rect.Left, rect.Top, rect.Width(), rect.Height());
    } else {
        part = QImage(rect.Width(), rect.Height(), QImage::Format_RGB888);
        part.fill(Qt::white);
        TPainterCanvas canvas(part);
        graphic->Draw(canvas, TRect{-rect.Left, -rect.Top, graphic->Width() - rect.Left,
                                    graphic->Height() - rect.Top});
    }
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(TDIB::FromImage(part));
    picture.SetGraphic(std::move(bitmap));
}

} // namespace

const TPictureEx& ErrorPicture() {
    // A function-local static, so the picture is built once, on the first call from any thread.
    static const std::unique_ptr<TPictureEx> picture = MakeErrorPicture();
    return *picture;
}

TImagePack::TImagePack(TComponent* owner) : TComponent(owner), FNotifier(this) {}

TImagePack::~TImagePack() = default;

void TImagePack::Changed() {
    FNotifier.Notify(this, NID_ImagePackChanged);
    if (OnChange) OnChange(*this);
}

void TImagePack::ImagesChanged() { FNotifier.Notify(this, NID_ImagePackImagesChanged); }

// Only TFreeImagePack overrides this; every other pack rejects it.
void TImagePack::SetCount(int) { throw EImagePack(QStringLiteral("Cannot set count of ImagePack")); }

void TImagePack::SetImageRect(int, const TRect&) {
    throw EImagePack(QStringLiteral("Cannot set ImageRect of ImagePack"));
}

void TImagePack::DrawAt(TCanvas& canvas, int x, int y, int index) {
    const TRect rect = GetImageRect(index);
    // Draws the image at its own size from its rect.
    DrawRect(canvas, TRect{x, y, x + rect.Width(), y + rect.Height()}, index);
}

void TImagePack::DrawRect(TCanvas& canvas, const TRect& rect, int index) {
    TPictureEx picture;
    Fetch(picture, index);
    picture.Draw(canvas, rect);
}

bool TImagePack::Fetch(TPictureEx& picture, int index) {
    try {
        GetImage(picture, index);
        return true;
    } catch (const std::exception&) {
        picture.Assign(ErrorPicture());
        return false;
    }
}

// --- matrix

TMatrixImagePack::TMatrixImagePack(TComponent* owner) : TImagePack(owner) {
    // Any edit to the stored picture is broadcast as a change to the pack.
    FImage.AddListener([this](TPictureEx&) { Changed(); });
}

void TMatrixImagePack::SetCountCol(int count) {
    // The floor of 1 keeps the divisions in GetImageRect away from zero; an unchanged value sends
    // no notification.
    count = std::max(count, 1);
    if (count == FCountCol) return;
    FCountCol = count;
    Changed();
}

void TMatrixImagePack::SetCountRow(int count) {
    count = std::max(count, 1);
    if (count == FCountRow) return;
    FCountRow = count;
    Changed();
}

TRect TMatrixImagePack::GetImageRect(int index) const {
    const int w = FImage.Width();
    const int h = FImage.Height();
    // Cells are numbered row by row. With 3 columns and a width of 100, index 4 is column 1 of row
    // 1, spanning x 33 to 66; the third column ends at exactly 100. The product uses 64 bits so
    // that large pictures do not overflow.
    const int col = index % FCountCol;
    const int row = index / FCountCol;
    // Truncated: cells meet without gaps or overlaps and the last ends at the edge.
    const auto part = [](int n, int size, int count) { return int(int64_t(n) * size / count); };
    return {part(col, w, FCountCol), part(row, h, FCountRow), part(col + 1, w, FCountCol),
            part(row + 1, h, FCountRow)};
}

void TMatrixImagePack::GetImage(TPictureEx& picture, int index) {
    if (IsInvalidIndex(index)) throw EImagePack(QStringLiteral("Image index out of range"));
    // A one-cell pack hands over the whole picture, keeping its graphic type, instead of cutting
    // it into a bitmap.
    if (GetCount() == 1) {
        picture.Assign(FImage);
        return;
    }
    CutOut(FImage, GetImageRect(index), picture);
}

// --- free

TFreeImagePack::TFreeImagePack(TComponent* owner) : TImagePack(owner) {
    FImage.AddListener([this](TPictureEx&) { Changed(); });
}

void TFreeImagePack::SetRectList(const QStringList& lines) {
    FRectList = lines;
    Changed();
}

void TFreeImagePack::SetCount(int count) {
    // Added lines are empty, so their rect parses as empty and GetImage on them throws from
    // CutOut.
    count = std::max(count, 0);
    while (int(FRectList.size()) < count) FRectList.append(QString());
    while (int(FRectList.size()) > count) FRectList.removeLast();
    Changed();
}

TRect TFreeImagePack::GetImageRect(int index) const {
    // An index outside the list, fewer than four fields, or a field that is not a number all give
    // an empty rect. The line "10, 20,30,40" gives (10,20,40,60); fields after the fourth are
    // ignored.
    if (index < 0 || index >= int(FRectList.size())) return {};
    const QStringList fields = FRectList[index].split(QLatin1Char(','));
    if (fields.size() < 4) return {};
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = fields[i].trimmed().toInt(&ok);
        if (!ok) return {};
    }
    return {values[0], values[1], values[0] + values[2], values[1] + values[3]};
}

void TFreeImagePack::SetImageRect(int index, const TRect& rect) {
    if (IsInvalidIndex(index)) throw EImagePack(QStringLiteral("Image index out of range"));
    // Written as width and height, the same form GetImageRect parses.
    FRectList[index] =
        QStringLiteral("%1,%2,%3,%4").arg(rect.Left).arg(rect.Top).arg(rect.Width()).arg(rect.Height());
    Changed();
}

void TFreeImagePack::GetImage(TPictureEx& picture, int index) {
    if (IsInvalidIndex(index)) throw EImagePack(QStringLiteral("Image index out of range"));
    CutOut(FImage, GetImageRect(index), picture);
}

// --- cached

TCachedImagePack::TCachedImagePack(TComponent* owner) : TImagePack(owner) {}

TCachedImagePack::~TCachedImagePack() = default;

void TCachedImagePack::SetCacheLimit(int limit) {
    // Trim drops the least recently used pictures from the front.
    FCacheLimit = std::max(limit, 0);
    Trim();
}

void TCachedImagePack::Trim() {
    while (int(FCache.size()) > FCacheLimit) FCache.pop_front();
}

void TCachedImagePack::ClearCache() { FCache.clear(); }

TPictureEx& TCachedImagePack::CacheFor(int index) {
    // Searched from the back, where the recent entries are. The splice moves the node to the end
    // without touching the picture, so references to it stay valid.
    for (auto it = FCache.rbegin(); it != FCache.rend(); ++it) {
        if (it->first != index) continue;
        auto found = std::prev(it.base());
        FCache.splice(FCache.end(), FCache, found);
        return *FCache.back().second;
    }
    FCache.emplace_back(index, std::make_unique<TPictureEx>());
    // The new one stays even with a limit of 0 until the next call.
    while (int(FCache.size()) > std::max(FCacheLimit, 1)) FCache.pop_front();
    return *FCache.back().second;
}

const TPictureEx* TCachedImagePack::Cached(int index) const {
    for (auto it = FCache.rbegin(); it != FCache.rend(); ++it)
        if (it->first == index) return it->second.get();
    return nullptr;
}

TRect TCachedImagePack::GetImageRect(int index) const {
    // An uncached index is loaded through Fetch and GetImage, which stores it in the cache; this
    // is why const is cast away.
    if (const TPictureEx* cached = Cached(index)) return {0, 0, cached->Width(), cached->Height()};
    TPictureEx picture;
    const_cast<TCachedImagePack*>(this)->Fetch(picture, index);
    return {0, 0, picture.Width(), picture.Height()};
}

void TCachedImagePack::GetImage(TPictureEx& picture, int index) {
    TPictureEx& cached = CacheFor(index);
    // An empty cached picture means the index has not been loaded yet. A failure stores the error
    // picture in the cache, so that index is not tried again until it leaves the cache or the
    // cache is cleared.
    if (cached.Empty()) {
        try {
            LoadImage(cached, index);
            if (cached.Empty()) throw EImagePack(QStringLiteral("Image is empty"));
        } catch (const std::exception&) {
            cached.Assign(ErrorPicture());
        }
    }
    picture.Assign(cached);
}

// --- custom

TCustomImagePack::TCustomImagePack(TComponent* owner) : TCachedImagePack(owner) {}

int TCustomImagePack::GetCount() const {
    int count = 0;
    // Without an OnGetCount callback the pack has no images.
    if (OnGetCount) OnGetCount(const_cast<TCustomImagePack&>(*this), count);
    return count;
}

void TCustomImagePack::LoadImage(TPictureEx& picture, int index) {
    if (OnGetImage) OnGetImage(*this, picture, index);
}

void TCustomImagePack::Refresh() {
    // Cleared before the broadcast, so listeners that fetch again get fresh loads.
    ClearCache();
    ImagesChanged();
}

} // namespace vellum
