/*
 * Implements TMetafile, which keeps a metafile in its stored form together with the TMetafileInfo
 * parsed from it. The stored form is a little-endian 32-bit count covering the bytes plus the
 * count itself, followed by the file. Drawing, saving and the clipboard get the bytes without the
 * count through Bytes. Every loading path validates with ReadMetafileInfo and ends in SetBytes,
 * which clears the cached raster under FRasterLock and calls Changed. Raster plays the picture
 * once onto a white bitmap and keeps it until the next SetBytes.
 */
#include "imaging/Metafile.h"

#include "base/Exceptions.h"
#include "platform/PainterCanvas.h"

#include <QMimeData>
#include <QtEndian>

namespace vellum {

namespace {

const QString kEmfMime = QStringLiteral("image/x-emf");

// The stored form of a metafile's bytes.
QByteArray Counted(QByteArrayView body) {
    // For example, a 100-byte body is stored as the count 104 followed by the 100 bytes.
    QByteArray stored(4, '\0');
    qToLittleEndian<uint32_t>(uint32_t(body.size() + 4), stored.data());
    stored.append(body);
    return stored;
}

} // namespace

QString InvalidMetafileMessage() { return QStringLiteral("メタファイルが不正です"); }

std::unique_ptr<TGraphic> TMetafile::Clone() const {
    auto copy = std::make_unique<TMetafile>();
    copy->FData = FData;
    copy->FInfo = FInfo;
    return copy;
}

QByteArrayView TMetafile::Bytes() const {
    // A stored form of only its four count bytes gives an empty view.
    return FData.size() > 4 ? QByteArrayView(FData).sliced(4) : QByteArrayView();
}

void TMetafile::SetBytes(QByteArray stored, const TMetafileInfo& info) {
    FData = std::move(stored);
    FInfo = info;
    {
        const std::lock_guard lock(FRasterLock);
        // Cleared under the lock because Raster may be filling the cache at the same time.
        FRaster = {};
    }
    Changed();
}

void TMetafile::Draw(TCanvas& canvas, const TRect& dest) const {
    if (!Bytes().isEmpty()) PlayMetafile(canvas, dest, Bytes());
}

void TMetafile::LoadFromStream(TStream& stream) {
    const QByteArray body = stream.ReadAll();
    const TMetafileInfo info = ReadMetafileInfo(body);
    // The size limit keeps the count, body plus four, within what a signed 32-bit read accepts
    // again.
    if (info.Kind == TMetafileKind::mkNone || body.size() > INT32_MAX - 4)
        throw EInvalidGraphic(InvalidMetafileMessage());
    SetBytes(Counted(body), info);
}

void TMetafile::SaveToStream(TStream& stream) const { stream.WriteBytes(Bytes().toByteArray()); }

void TMetafile::ReadData(TStream& stream) {
    const int64_t length = stream.Remaining();
    if (length < 4) throw EInvalidGraphic(InvalidMetafileMessage());
    // The count is peeked and the position rewound, so that the stored bytes read below include
    // their own count.
    const int64_t at = stream.Position();
    const int64_t counted = ReadI32(stream);
    stream.SetPosition(at);
    if (counted > length) throw EInvalidGraphic(InvalidMetafileMessage());
    // A count below 4, zero or negative, still takes four bytes, leaving an empty metafile with
    // default info.
    QByteArray stored = stream.ReadBytes(std::max<int64_t>(counted, 4));
    TMetafileInfo info;
    if (stored.size() > 4) {
        info = ReadMetafileInfo(QByteArrayView(stored).sliced(4));
        if (info.Kind == TMetafileKind::mkNone) {
            // Rewound to where the stored form began before the stream is rejected.
            stream.SetPosition(at);
            throw EInvalidGraphic(InvalidMetafileMessage());
        }
    }
    SetBytes(std::move(stored), info);
}

// An empty metafile still writes a stored form: just the count 4.
void TMetafile::WriteData(TStream& stream) const { stream.WriteBytes(FData.isEmpty() ? Counted({}) : FData); }

bool TMetafile::Assign(const TGraphic& source) {
    const auto* other = dynamic_cast<const TMetafile*>(&source);
    if (!other) return false;
    // The source's data and info are copied; the raster cache is rebuilt on demand.
    SetBytes(other->FData, other->FInfo);
    return true;
}

TDIB TMetafile::Raster() const {
    if (Bytes().isEmpty()) return {};
    const std::lock_guard lock(FRasterLock);
    // Returns the cached bitmap drawn earlier, under the same lock.
    if (!FRaster.Empty()) return FRaster;
    TDIB dib(Width(), Height(), 24);
    {
        QImage view = dib.PaintableView();
        view.fill(Qt::white);
        TPainterCanvas canvas(view);
        Draw(canvas, {0, 0, Width(), Height()});
    }
    FRaster = dib;
    return dib;
}

void TMetafile::LoadFromClipboardFormat(TClipboardFormat format, const QMimeData& data) {
    // Only the enhanced-metafile format is accepted, and only when the data carries the
    // image/x-emf type.
    if (format != TClipboardFormat::cfEnhMetafile || !data.hasFormat(kEmfMime))
        throw EInvalidGraphic(UnsupportedClipboardMessage());
    const QByteArray body = data.data(kEmfMime);
    const TMetafileInfo info = ReadMetafileInfo(body);
    if (info.Kind != TMetafileKind::mkEnhanced) throw EInvalidGraphic(InvalidMetafileMessage());
    SetBytes(Counted(body), info);
}

void TMetafile::SaveToClipboard(QMimeData& data) const {
    // Only enhanced metafiles are offered to the clipboard; other kinds put nothing there.
    if (FInfo.Kind == TMetafileKind::mkEnhanced) data.setData(kEmfMime, Bytes().toByteArray());
}

} // namespace vellum
