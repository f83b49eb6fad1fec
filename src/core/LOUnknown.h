#pragma once
// A card object of a class this program does not know (a later kind, a
// third party's). Its stored record is kept byte for byte and written back
// in its place among the card's objects. In the card editor it shows as a
// grey frame with the class name; print, images and previews leave it out.
// It offers no capability, so nothing moves, resizes or edits it: it can
// only be restacked or deleted. The object creator never makes one.

#include "core/LabelObject.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vellum {

class TLOUnknown : public TLabelObject {
    VELLUM_CLASS(TLOUnknown)

public:
    // The size of a frame whose stored geometry cannot be read.
    static constexpr int32_t kDefaultSize = 100;

    explicit TLOUnknown(TComponent* owner = nullptr);

    // The record as read, prefix to end: class name, name, properties and
    // children. The frame comes from its Left, Top, Width and Height where
    // they can be read.
    void SetRecord(const QString& className, const QByteArray& record);
    const QString& StoredClassName() const { return FStoredClassName; }
    const QByteArray& Record() const { return FRecord; }
    // The record; a name given since (a clipboard's size name) replaces the stored one.
    QByteArray StoredRecord() const override;

    bool HitTest(TPoint p) const override;
    TRect GetBounds() const override { return FBounds; }

protected:
    void AssignTo(TPersistent* dest) const override;
    void Paint(TCanvas& canvas, const TRenderContext& context) const override;

private:
    QString FStoredClassName;
    QByteArray FRecord;
    QString FStoredName;
    // Where the stored name lies in the record; both 0 when it could not be found.
    qsizetype FNameAt = 0;
    qsizetype FNameEnd = 0;
    TRect FBounds;
};

// The readers' factory for drawing objects of unregistered classes (cards,
// groups, the object clipboard).
std::unique_ptr<TComponent> MakeUnknownObject(const QString& className, const QByteArray& record);

// The class an object was stored as: a kept object's own, else its class's.
QString StoredClassName(const TDrawObject& object);

} // namespace vellum
