/*
 * Holds one graphic behind a unique pointer and announces its changes to listeners: SetGraphic
 * unhooks the old graphic's change callback, hooks the new one to Changed, and announces the
 * change. Changed does nothing while an announcement is running or while FSuppressed is above
 * zero, and AsBitmap and AsJPEG rely on that when they swap in a fresh graphic. Persistence goes
 * through ReadData and WriteData, which store a length-prefixed Latin-1 class name followed by the
 * graphic's own data. ReadStoredData wraps ReadData and keeps bytes it cannot decode in a
 * TUndecodedGraphic. Files and the clipboard pick the graphic class through TGraphicRegistry.
 */
#include "imaging/PictureEx.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "imaging/GraphicRegistry.h"
#include "imaging/JPEGImage.h"
#include "imaging/SafetyBitmap.h"
#include "imaging/UndecodedGraphic.h"

#include <QFileInfo>
#include <QMimeData>
#include <QScopeGuard>

namespace vellum {

namespace {

// Maps each clipboard format to the MIME test for it; a format outside the three cases is never
// offered.
bool Offers(const QMimeData& data, TClipboardFormat format) {
    switch (format) {
    case TClipboardFormat::cfBitmap:
        return data.hasImage();
    case TClipboardFormat::cfDIB:
        return data.hasFormat(QStringLiteral("image/bmp"));
    case TClipboardFormat::cfEnhMetafile:
        return data.hasFormat(QStringLiteral("image/x-emf"));
    }
    return false;
}

// The order in which clipboard formats are tried: the first offered one with a registered class
// wins, so a bitmap beats a DIB and a DIB beats a metafile.
constexpr TClipboardFormat kClipboardOrder[] = {TClipboardFormat::cfBitmap, TClipboardFormat::cfDIB,
                                                TClipboardFormat::cfEnhMetafile};

} // namespace

TPictureEx::TPictureEx() = default;
TPictureEx::~TPictureEx() = default;

// The lambda captures this, so SetGraphic clears the callback before the graphic is replaced.
void TPictureEx::Hook() {
    if (FGraphic) FGraphic->SetOnChange([this] { Changed(); });
}

// Unhooking first keeps the old graphic, destroyed by the move, from calling back into this
// picture; nullptr empties the picture and still announces.
void TPictureEx::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    if (FGraphic) FGraphic->SetOnChange({});
    FGraphic = std::move(graphic);
    Hook();
    Changed();
}

void TPictureEx::Draw(TCanvas& canvas, const TRect& dest) const {
    if (FGraphic) FGraphic->Draw(canvas, dest);
}

// Ids start at 1 and only grow, so no id is handed out twice; the returned id is what
// RemoveListener takes.
int TPictureEx::AddListener(TListener listener) {
    FListeners.emplace_back(FNextListener, std::move(listener));
    return FNextListener++;
}

// An unknown id removes nothing.
void TPictureEx::RemoveListener(int id) {
    std::erase_if(FListeners, [id](const auto& entry) { return entry.first == id; });
}

// A change raised by a listener while this loop runs is dropped rather than announced again,
// because FSignalling is still set.
void TPictureEx::Changed() {
    if (FSignalling || FSuppressed > 0) return;
    FSignalling = true;
    // A copy: listeners may remove themselves.
    const auto listeners = FListeners;
    // The guard resets FSignalling even when a listener throws, so later changes are announced
    // again.
    const auto done = qScopeGuard([this] { FSignalling = false; });
    for (const auto& entry : listeners) entry.second(*this);
}

void TPictureEx::Assign(const TPictureEx& source) {
    if (&source == this) return;
    FImageID = source.FImageID;
    FStorageID = source.FStorageID;
    FSourceID = source.FSourceID;
    // The identifiers are already copied, so an empty source still passes its identifiers on
    // before emptying this picture.
    if (!source.FGraphic) {
        SetGraphic(nullptr);
        return;
    }
    // In-place assignment needs the same class name and a graphic that accepts it; a JPEG target,
    // or a false return from Assign, falls through to a clone.
    const bool sameClass = FGraphic && FGraphic->ClassName() == source.FGraphic->ClassName();
    if (sameClass && !dynamic_cast<const TSafetyJPEGImage*>(FGraphic.get()) &&
        FGraphic->Assign(*source.FGraphic))
        return; // the graphic announced the change
    SetGraphic(source.FGraphic->Clone());
}

// The suppression count makes SetGraphic's Changed return early, so swapping in the new empty
// bitmap announces nothing; an existing bitmap is returned untouched.
TSafetyBitmap& TPictureEx::AsBitmap() {
    if (auto* bitmap = dynamic_cast<TSafetyBitmap*>(FGraphic.get())) return *bitmap;
    ++FSuppressed;
    auto created = std::make_unique<TBitmap>();
    TSafetyBitmap& result = *created;
    SetGraphic(std::move(created));
    --FSuppressed;
    return result;
}

TSafetyJPEGImage& TPictureEx::AsJPEG() {
    if (auto* jpeg = dynamic_cast<TSafetyJPEGImage*>(FGraphic.get())) return *jpeg;
    ++FSuppressed;
    auto created = std::make_unique<TSafetyJPEGImage>();
    TSafetyJPEGImage& result = *created;
    SetGraphic(std::move(created));
    --FSuppressed;
    return result;
}

void TPictureEx::LoadFromFile(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix();
    std::unique_ptr<TGraphic> graphic = TGraphicRegistry::Instance().CreateByExtension(ext);
    // Nothing is kept when the extension is unknown or the load throws, since SetGraphic runs
    // last.
    if (!graphic) throw EInvalidGraphic(Format(QStringLiteral("不明な画像ファイルの拡張子です (.%s)"), ext));
    graphic->LoadFromFile(fileName);
    SetGraphic(std::move(graphic));
}

void TPictureEx::SaveToFile(const QString& fileName) const {
    if (FGraphic) FGraphic->SaveToFile(fileName);
}

// Example: a graphic named TBitmap is stored as the byte 7, the seven Latin-1 name bytes, then the
// bitmap's data. Each throw comes before SetGraphic, so a failed read keeps the current graphic.
void TPictureEx::ReadData(TStream& stream) {
    if (stream.Remaining() < 1) throw EInvalidGraphic(InvalidBitmapMessage());
    const uint8_t length = ReadU8(stream);
    if (length > stream.Remaining()) throw EInvalidGraphic(InvalidBitmapMessage());
    const QString className = QString::fromLatin1(stream.ReadBytes(length));
    if (className.isEmpty()) {
        SetGraphic(nullptr);
        return;
    }
    std::unique_ptr<TGraphic> graphic = TGraphicRegistry::Instance().CreateByClassName(className);
    if (!graphic)
        throw EInvalidGraphic(Format(QStringLiteral("画像の形式 %s は登録されていません"), className));
    graphic->ReadData(stream);
    SetGraphic(std::move(graphic));
}

void TPictureEx::ReadStoredData(TStream& stream) {
    // Remembering the start lets the fallback reread the kind name after a failed decode.
    const int64_t start = stream.Position();
    QString reason;
    try {
        ReadData(stream);
        // JPEG bodies decode on first use: a damaged one is found now, not in drawing.
        if (FGraphic && !dynamic_cast<const TUndecodedGraphic*>(FGraphic.get())) (void)FGraphic->Raster();
        return;
    } catch (const Exception& e) {
        reason = e.Message();
    }
    stream.SetPosition(start);
    // The fallback reads the name directly; a zero or overlong length empties the picture.
    const uint8_t length = stream.Remaining() >= 1 ? ReadU8(stream) : 0;
    if (length == 0 || length > stream.Remaining()) {
        // Not even a kind name: nothing to keep.
        SetGraphic(nullptr);
        return;
    }
    const QString className = QString::fromLatin1(stream.ReadBytes(length));
    // A kind no one registered lacks a decoder; a registered one that failed has damaged data.
    const bool damaged = bool(TGraphicRegistry::Instance().CreateByClassName(className));
    // Everything after the name is kept as read, so WriteData writes it back unchanged; only
    // damaged data carries the caught message as its reason.
    auto kept = std::make_unique<TUndecodedGraphic>(className, stream.ReadAll(), damaged);
    if (damaged) kept->SetReason(reason);
    SetGraphic(std::move(kept));
}

// A missing graphic or one reporting Empty writes only a zero length byte, which ReadData reads
// back as no graphic.
void TPictureEx::WriteData(TStream& stream) const {
    if (Empty()) {
        WriteU8(stream, 0);
        return;
    }
    const QByteArray name = FGraphic->ClassName().toLatin1();
    WriteU8(stream, uint8_t(name.size()));
    stream.WriteBytes(name);
    FGraphic->WriteData(stream);
}

// Only checks that a class is registered for an offered format; nothing is created here.
bool TPictureEx::ClipboardHasPicture(const QMimeData& data) {
    const TGraphicRegistry& registry = TGraphicRegistry::Instance();
    for (TClipboardFormat format : kClipboardOrder)
        if (Offers(data, format) && !registry.ClassForClipboardFormat(format).isEmpty()) return true;
    return false;
}

// A format whose registered class cannot be created is skipped for the next one; a false return
// leaves the graphic unchanged.
bool TPictureEx::LoadFromClipboard(const QMimeData& data) {
    const TGraphicRegistry& registry = TGraphicRegistry::Instance();
    for (TClipboardFormat format : kClipboardOrder) {
        if (!Offers(data, format)) continue;
        std::unique_ptr<TGraphic> graphic =
            registry.CreateByClassName(registry.ClassForClipboardFormat(format));
        if (!graphic) continue;
        graphic->LoadFromClipboardFormat(format, data);
        SetGraphic(std::move(graphic));
        return true;
    }
    return false;
}

void TPictureEx::SaveToClipboard(QMimeData& data) const {
    if (Empty()) return;
    FGraphic->SaveToClipboard(data);
}

// The same bytes as the Data property, so a picture stream and the property can be read by the
// same code.
void WritePictureToStream(const TPictureEx& picture, TStream& stream) { picture.WriteData(stream); }

void ReadPictureFromStream(TPictureEx& picture, TStream& stream) { picture.ReadData(stream); }

} // namespace vellum
