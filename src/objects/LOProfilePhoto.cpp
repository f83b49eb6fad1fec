/*
 * Registers the profile photo's stored properties and places its picture. FrameNo and PhotoType
 * are always written, and the profile identifier is stored as raw bytes through a defined
 * property. ApplyProfilePictures chooses between the face and mark pictures that the merge
 * supplies. Compose sizes a canvas around the picture's frame area with the shape of the object's
 * frame rectangle. PlainRect centres the picture in that rectangle with its aspect kept.
 */
#include "objects/LOProfilePhoto.h"

#include <algorithm>

namespace vellum {

namespace {

// The rectangle of aspect aw : ah fitted inside r and centred on it.
TRect FittedCentred(int64_t aw, int64_t ah, const TRect& r) {
    const QSize size = TLOImage::FitInside(aw, ah, r.Width(), r.Height());
    if (size.isEmpty()) return {};
    // Odd leftover units go to the right and bottom; for example, a width of 101 fitted to 50
    // starts at Left+25.
    return Bounds(r.Left + (r.Width() - size.width()) / 2, r.Top + (r.Height() - size.height()) / 2,
                  size.width(), size.height());
}

} // namespace

const TClassInfo& TLOProfilePhoto::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TLOProfilePhoto, TLOImage>("TLOProfilePhoto", [](auto& b) {
            // Written whatever its value: a stored default would turn 10 into 0 on reading.
            b.Integer(QStringLiteral("FrameNo"), &TLOProfilePhoto::FrameNo, &TLOProfilePhoto::SetFrameNo)
                .Stored(true);
            b.Enumeration(QStringLiteral("PhotoType"), {QStringLiteral("ptFace"), QStringLiteral("ptMark")},
                          &TLOProfilePhoto::PhotoType, &TLOProfilePhoto::SetPhotoType)
                .Stored(true);
            TDefinedProperty guid;
            guid.Name = QStringLiteral("ProfileGuid");
            // Always reports data, so the identifier is written with every object.
            guid.HasData = [](const TPersistent&) { return true; };
            // Takes all the bytes left in this property's stream as the candidate identifier.
            guid.ReadBinary = [](TPersistent& o, TStream& s) {
                // Anything but 16 bytes keeps the object's own identifier.
                if (const auto g = TGUID::FromBytes(s.ReadBytes(s.Remaining())))
                    static_cast<TLOProfilePhoto&>(o).SetProfileGuid(*g);
            };
            guid.WriteBinary = [](const TPersistent& o, TStream& s) {
                s.WriteBytes(static_cast<const TLOProfilePhoto&>(o).ProfileGuid().ToBytes());
            };
            b.Defined(std::move(guid));
        });
    return info;
}

TLOProfilePhoto::TLOProfilePhoto(TComponent* owner) : TLOImage(owner), FProfileGuid(CreateGUID()) {}

void TLOProfilePhoto::ApplyProfilePictures(const TPictureEx& face, const TPictureEx& mark,
                                           const TPictureEx* placeholder) {
    // Any photo type other than ptFace shows the mark.
    const TPictureEx& shown = FPhotoType == TProfilePhotoType::ptFace ? face : mark;
    BeginUpdate();
    if (!shown.Empty()) {
        SetPicture(shown);
    } else if (placeholder) {
        SetPicture(*placeholder);
    } else {
        SetPicture(shown);
        FramePicture().SetGraphic(nullptr);
    }
    EndUpdate();
}

TLOImage::TComposition TLOProfilePhoto::Compose(const TPictureEx& processed) const {
    const int pw = processed.Width(), ph = processed.Height();
    const TRect whole{0, 0, pw, ph};
    // Without a frame picture the area is the whole processed picture. With one, it is the largest
    // rectangle of the frame picture's aspect, centred in the processed picture.
    const TRect area = FramePicture().Empty()
                           ? whole
                           : FittedCentred(FramePicture().Width(), FramePicture().Height(), whole);
    const int64_t aw = area.Width(), ah = area.Height(), W = Width(), H = Height();
    // Any empty dimension gives a default composition.
    if (aw <= 0 || ah <= 0 || W <= 0 || H <= 0) return {};
    // The frame rectangle's shape around the area; a very thin frame rectangle
    // adds at most eight times the area's larger side.
    const int64_t limit = 8 * std::max(aw, ah);
    int64_t cw = aw, ch = ah;
    // Compares aspects without dividing: a relatively wider area grows its height, rounded up, and
    // otherwise its width grows. For example, area 300x200 in a 100x100 frame gives ch = max(200,
    // 300) = 300 and FrameArea (0,50,300,200).
    if (aw * H >= ah * W)
        ch = std::min(limit, std::max(ah, (aw * H + W - 1) / W));
    else
        cw = std::min(limit, std::max(aw, (ah * W + H - 1) / H));
    TComposition c;
    c.Width = int(cw);
    c.Height = int(ch);
    c.FrameArea = Bounds(int32_t((cw - aw) / 2), int32_t((ch - ah) / 2), int32_t(aw), int32_t(ah));
    // Shifts the processed picture so the area's top-left corner lands on FrameArea's corner.
    c.PictureAt = {int32_t(c.FrameArea.Left - area.Left), int32_t(c.FrameArea.Top - area.Top)};
    return c;
}

TRect TLOProfilePhoto::PlainRect(const TPictureEx& processed) const {
    return FittedCentred(processed.Width(), processed.Height(), FrameRect());
}

void TLOProfilePhoto::AssignTo(TPersistent* dest) const {
    // Base image state is copied first, then the profile fields; the identifier is included, so
    // the copy shares the source's profile identifier.
    TLOImage::AssignTo(dest);
    if (auto* d = dynamic_cast<TLOProfilePhoto*>(dest)) {
        d->SetPhotoType(FPhotoType);
        d->SetFrameNo(FFrameNo);
        d->SetProfileGuid(FProfileGuid);
    }
}

} // namespace vellum
