#pragma once
// Windows icons through Qt's icon reader: the largest image of the file, its
// mask as transparency. The file's bytes are kept as read and written back.

#include "imaging/Graphic.h"

#include <QByteArray>

namespace vellum {

class TIcon : public TGraphic {
public:
    QString ClassName() const override { return QStringLiteral("TIcon"); }
    std::unique_ptr<TGraphic> Clone() const override;
    bool Empty() const override { return FData.isEmpty(); }
    int Width() const override { return FBitmap.Width(); }
    int Height() const override { return FBitmap.Height(); }
    void Draw(TCanvas& canvas, const TRect& dest) const override;

    // The file form (.ico), which is also the stored form: it runs to the
    // end of the stream, as the counted "Data" property holds it.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;
    void ReadData(TStream& stream) override { LoadFromStream(stream); }
    void WriteData(TStream& stream) const override { SaveToStream(stream); }
    bool Assign(const TGraphic& source) override;
    // 32 bits with alpha.
    TDIB Raster() const override { return FBitmap; }

private:
    QByteArray FData;
    TDIB FBitmap;
};

// The largest image of an icon file; raises EInvalidGraphic ("アイコンが不正です").
TDIB DecodeIcon(const QByteArray& data);

} // namespace vellum
