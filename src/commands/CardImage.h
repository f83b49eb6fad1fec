#pragma once
// One card of a document drawn into a bitmap: at a zoom and a unit of its
// own, clipped to the face's shape with the background outside; saved as a
// bitmap or a JPEG file ("名刺イメージの出力").

#include <QImage>
#include <QSize>
#include <QString>

namespace vellum {

class TDrawSite;
class TLabelData;

// Sets the site up for card i of the current sheet: logical size of the
// face, and the card's objects placed on it (the site owns them).
void LoadCardOnSite(TLabelData& document, int card, TDrawSite& site);

// 24-bit image of card i of the current sheet at scale percent with
// unitsPerInch logical units per inch (100 and 254 for image export), drawn
// as output: no placeholders of empty fields.
QImage RenderCardImage(TLabelData& document, int card, int scale = 100, int unitsPerInch = 254);

// The picture shown in place of a card that cannot be read: hatched, with
// the words saying so; never blank, so it is not taken for an empty card.
QImage UnreadableCardImage(QSize pixels);

// The size in pixels of card i of the current sheet at percent zoom on a
// device of dpi dots per inch.
QSize CardPixelSize(const TLabelData& document, int card, int percent, int dpi);

// The stored preview of a card of a document file (the first card of its first sheet by default);
// a null image when it has none or the file is not a document.
QImage DocumentFilePreview(const QString& fileName, int sheet = 0, int card = 0);

enum class TCardImageFormat { cfBitmap = 1, cfJpeg = 2, cfPng = 3 };

// The resolutions the export offers; 0 stands for the screen's.
inline constexpr int kExportResolutions[] = {0, 300, 600};
inline constexpr int kMaxExportDpi = 1200;

// Raises on failure; the file is replaced only when the whole image was
// written. dpi 0: the screen's resolution (the card as large as on screen
// at 100 %), else 1 to kMaxExportDpi dots per inch.
void ExportCardImage(TLabelData& document, int card, const QString& fileName, TCardImageFormat format,
                     int dpi = 0);

} // namespace vellum
