#pragma once
// A stored picture this program cannot decode: a kind whose decoder is still
// to come (metafiles, icons, Photo CD), a kind no one registered, or data
// that is damaged. Its stored graphic data is kept as read and written back
// unchanged, so opening and saving a document loses none of it. A kind
// without a decoder draws a placeholder; damaged data draws nothing, as an
// empty picture would.

#include "imaging/Graphic.h"

#include <QByteArray>
#include <QString>

namespace vellum {

class TUndecodedGraphic : public TGraphic {
public:
    // The size given when the data tells none.
    static constexpr int kNominalSize = 64;

    // data: the graphic data of the stored form, after the kind name.
    explicit TUndecodedGraphic(QString className, QByteArray data = {}, bool damaged = false);

    QString ClassName() const override { return FClassName; }
    std::unique_ptr<TGraphic> Clone() const override;
    bool Empty() const override { return FData.isEmpty(); }
    // From the metafile's frame or the icon's first image, at screen
    // resolution; the nominal size otherwise.
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    void Draw(TCanvas& canvas, const TRect& dest) const override;

    // Files of these kinds are refused: "画像の形式 %s にはまだ対応していません".
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;
    // A metafile's data counts itself in its first four bytes; any other
    // kind's data runs to the end of the stream, as a counted "Data"
    // property holds it.
    void ReadData(TStream& stream) override;
    void WriteData(TStream& stream) const override;
    bool Assign(const TGraphic& source) override;
    // The placeholder's pixels; none for damaged data.
    TDIB Raster() const override;

    bool Damaged() const { return FDamaged; }
    // Why damaged data could not be decoded, in the user's words.
    const QString& Reason() const { return FReason; }
    void SetReason(QString reason) { FReason = std::move(reason); }
    const QByteArray& Data() const { return FData; }

private:
    void MeasureData();

    QString FClassName;
    QByteArray FData;
    bool FDamaged = false;
    QString FReason;
    int FWidth = kNominalSize;
    int FHeight = kNominalSize;
};

} // namespace vellum
