#pragma once
// Windows metafile pictures (enhanced and older ones), drawn by our own
// player. The bytes are kept exactly as read, so a stored picture, a file or
// a clipboard metafile goes out again unchanged.

#include "imaging/Graphic.h"
#include "imaging/MetafilePlayer.h"

#include <QByteArray>

#include <mutex>

namespace vellum {

class TMetafile : public TGraphic {
public:
    QString ClassName() const override { return QStringLiteral("TMetafile"); }
    std::unique_ptr<TGraphic> Clone() const override;
    // A stored metafile of no records is kept, and written back, as it came.
    bool Empty() const override { return FData.isEmpty(); }
    int Width() const override { return FInfo.Width; }
    int Height() const override { return FInfo.Height; }
    void Draw(TCanvas& canvas, const TRect& dest) const override;

    // The file form: an .emf or .wmf file, placeable or not.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;
    // The stored form: a 32-bit count of the bytes that follow plus its own
    // four, then the metafile.
    void ReadData(TStream& stream) override;
    void WriteData(TStream& stream) const override;
    bool Assign(const TGraphic& source) override;
    // The picture drawn on white at its nominal size, drawn once and kept
    // (the bitmap is copied on write).
    TDIB Raster() const override;

    void LoadFromClipboardFormat(TClipboardFormat format, const QMimeData& data) override;
    void SaveToClipboard(QMimeData& data) const override;

    // The metafile itself, without the stored form's count.
    QByteArrayView Bytes() const;
    TMetafileKind Kind() const { return FInfo.Kind; }

private:
    void SetBytes(QByteArray stored, const TMetafileInfo& info);

    QByteArray FData; // the stored form, count included
    TMetafileInfo FInfo;
    mutable std::mutex FRasterLock;
    mutable TDIB FRaster;
};

// "メタファイルが不正です"
QString InvalidMetafileMessage();

} // namespace vellum
