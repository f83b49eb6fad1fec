/*
 * Turns one card of the current sheet into pixels: it sizes the card, loads its objects onto an
 * editing site, renders it to an image and exports that image to a file. FaceOf is the shared
 * entry point. It checks the paper and the card index and supplies the face geometry each of the
 * other steps needs. Rendering refuses a card whose pictures cannot be read. Export reports every
 * failure as EWriteError, naming the file.
 */
#include "commands/CardImage.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "core/DOList.h"
#include "core/UnreadablePictures.h"
#include "document/LabelData.h"
#include "editing/DrawSite.h"
#include "imaging/DIB.h"
#include "imaging/JPEGCodec.h"
#include "imaging/JPEGImage.h"
#include "imaging/PictureEx.h"
#include "paper/FaceInfo.h"
#include "paper/PaperInfo.h"
#include "platform/AtomicFile.h"
#include "platform/PainterCanvas.h"
#include "platform/ScreenDPI.h"
#include "render/CardRenderer.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vellum {

namespace {

// The face of card i on the current sheet's paper.
TFaceInfo FaceOf(const TLabelData& document, int card) {
    const TPaperInfo* paper = document.Paper();
    // Raises instead of returning an empty face, so no caller sizes or draws against a missing
    // paper.
    if (!paper) throw EPaperError(QStringLiteral("用紙が設定されていません"));
    // The check is 0-based but the message shows card + 1, so card index 10 on a 10-face paper
    // reports card 11.
    if (card < 0 || card >= paper->FaceCount())
        throw EListError(
            Format(QStringLiteral("カード番号 %d は範囲外です (1〜%d)"), card + 1, paper->FaceCount()));
    TFaceInfo face;
    paper->GetFaceInfo(card, face);
    return face;
}

[[noreturn]] void RaiseCannotWrite(const QString& fileName, const QString& reason) {
    throw EWriteError(Format(QStringLiteral("名刺イメージ %s を保存できません: %s"), fileName, reason));
}

} // namespace

QImage UnreadableCardImage(QSize pixels) {
    // expandedTo raises a zero or negative size to at least 1×1, so the image is never null.
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    QPainter painter(&image);
    painter.fillRect(image.rect(), QBrush(QColor(200, 120, 120), Qt::BDiagPattern));
    painter.setPen(QPen(QColor(180, 40, 40), 2));
    painter.drawRect(image.rect().adjusted(1, 1, -2, -2));
    QFont font = painter.font();
    // The text height is the smaller of a quarter... the smaller of height/8 and width/14, never
    // below 8 px: 280×160 gives min(20, 20) = 20, and 56×40 gives 8.
    font.setPixelSize(std::max(8, std::min(image.height() / 8, image.width() / 14)));
    font.setBold(true);
    painter.setFont(font);
    const QString text = QStringLiteral("このカードは読み込めません");
    const QRect box =
        painter.fontMetrics().boundingRect(image.rect(), Qt::AlignCenter, text).adjusted(-6, -4, 6, 4);
    painter.fillRect(box, Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

QSize CardPixelSize(const TLabelData& document, int card, int percent, int dpi) {
    const TPoint size = CardSizeOf(FaceOf(document, card));
    // Logical units are 0.1 mm.
    const auto pixels = [&](int32_t units) {
        // 0.1 mm units × percent × dpi / 25400, clamped to 1–20000. For example, 910 units at 100
        // % and 96 dpi gives 8736000 / 25400 = 343 by integer division.
        return int(std::clamp<int64_t>(int64_t(units) * percent * dpi / (100 * 254), 1, 20000));
    };
    return {pixels(size.X), pixels(size.Y)};
}

QImage DocumentFilePreview(const QString& fileName, int sheet, int card) {
    TPictureEx picture;
    // A missing preview and an empty picture both give a null image, the same as a file that is
    // not a document.
    if (!TLabelData::ReadPreviewFromFile(fileName, sheet, card, picture) || picture.Empty()) return QImage();
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
    // A picture too large to allocate gives a null QImage, which is returned as it is.
    if (image.isNull()) return QImage();
    image.fill(Qt::white);
    TPainterCanvas canvas(image);
    picture.Graphic()->Draw(canvas, {0, 0, picture.Width(), picture.Height()});
    return image;
}

void LoadCardOnSite(TLabelData& document, int card, TDrawSite& site) {
    const TPoint size = CardSizeOf(FaceOf(document, card));
    TOwnedDOList objects;
    // Objects are loaded before the site is touched, so a load that throws leaves the site
    // unchanged.
    document.LoadCard(card, objects);
    site.SetLogWidth(size.X);
    site.SetLogHeight(size.Y);
    GiveObjectsToSite(site, objects);
}

QImage RenderCardImage(TLabelData& document, int card, int scale, int unitsPerInch) {
    const TFaceInfo face = FaceOf(document, card);
    TOwnedDOList objects;
    document.LoadCard(card, objects);
    // An image handed out without one of its pictures would pass for the card.
    if (const QStringList pictures = UnreadablePictures(objects.View()); !pictures.isEmpty())
        throw EReadError(Format(QStringLiteral("シート「%s」のカード %d の画像を読み込めません (%s)"),
                                document.SheetName(), card + 1, pictures.first()));
    // The card as handed out: an empty field shows no placeholder, as on paper.
    TRenderContext context = TRenderContext::Bitmap({});
    context.Output = true;
    QImage bitmap;
    // Rendered on white at the given scale and units per inch, with the face's shape deciding the
    // clip.
    RenderObjectsToBitmap(face, objects, bitmap, scale, unitsPerInch, clWhite, context);
    return bitmap;
}

void ExportCardImage(TLabelData& document, int card, const QString& fileName, TCardImageFormat format,
                     int dpi) {
    if (dpi < 0 || dpi > kMaxExportDpi)
        RaiseCannotWrite(fileName,
                         Format(QStringLiteral("解像度 %d dpi は範囲外です (1〜%d)"), dpi, kMaxExportDpi));
    // dpi / 254 pixels per 0.1 mm, as a zoom over the screen's resolution in whole numbers.
    QImage image = dpi == 0 ? RenderCardImage(document, card)
                            : RenderCardImage(document, card, 100 * dpi, 254 * ScreenDPI());
    if (dpi != 0) {
        // dpi / 0.0254 gives dots per metre: 300 dpi becomes 11811. With dpi 0 the image keeps the
        // metre resolution the renderer gave it.
        const int dotsPerMeter = int(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
    }
    QByteArray bytes;
    if (format == TCardImageFormat::cfPng) {
        QBuffer buffer(&bytes);
        // A failed open or encode leaves bytes empty, which the single check below reports.
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) bytes.clear();
    } else {
        const TDIB bitmap = TDIB::FromImage(image);
        // JPEG uses the default quality of a fresh TJPEGImage, and any format other than cfJpeg or
        // cfPng is written as BMP.
        bytes = format == TCardImageFormat::cfJpeg ? EncodeJPEG(bitmap, TJPEGImage().CompressionQuality())
                                                   : bitmap.ToBMP();
    }
    if (bytes.isEmpty()) RaiseCannotWrite(fileName, QStringLiteral("画像を作成できませんでした"));
    try {
        WriteFileAtomically(fileName, bytes);
    } catch (const EFileWriteError& error) {
        // A file-write error is raised again as EWriteError with its reason, so callers catch one
        // kind of error for every failure here.
        RaiseCannotWrite(fileName, error.Reason());
    }
}

} // namespace vellum
