#pragma once
// The text kinds a card stores: every text the editor makes (a plain text
// with FieldNo 0, or one bound to a profile field behind a fixed prefix),
// and the older bound text that documents of earlier versions hold.

#include "base/Guid.h"
#include "core/ProfilePicture.h"
#include "objects/LOText.h"

namespace vellum {

class TLOTextMeishiV3 : public TLOText, public IDOProfileGuid, public IDOProfileField {
    VELLUM_CLASS(TLOTextMeishiV3)

public:
    explicit TLOTextMeishiV3(TComponent* owner = nullptr);

    const QString& BaseText() const { return FBaseText; }
    // Both setters rebuild the text: AddedText + BaseText as its only line, or no line.
    void SetBaseText(const QString& text);
    const QString& AddedText() const { return FAddedText; }
    void SetAddedText(const QString& text);
    const TGUID& ProfileGuid() const { return FProfileGuid; }
    // IDOProfileGuid
    TGUID GetProfileGuid() const override { return FProfileGuid; }
    void SetProfileGuid(const TGUID& guid) override { FProfileGuid = guid; }
    // IDOProfileField
    int GetProfileField() const override { return FieldNo(); }
    void SetProfileField(int fieldNo) override { SetFieldNo(fieldNo); }

protected:
    void AssignTo(TPersistent* dest) const override;

private:
    friend class TLOTextMeishiV2;
    void ApplyTextRule();

    QString FBaseText;
    QString FAddedText;
    TGUID FProfileGuid;
};

// Read from older documents only: its stream lists the shadow as a preset
// index and the field's group as a number of the older field layout.
class TLOTextMeishiV2 : public TLOText, public IDOUpgrade {
    VELLUM_CLASS(TLOTextMeishiV2)

public:
    explicit TLOTextMeishiV2(TComponent* owner = nullptr);

    // The 1-based field group of the older layout (0 counts as 1).
    int32_t OldFieldType() const { return FOldFieldType; }
    void SetOldFieldType(int32_t group) { FOldFieldType = group; }
    const QString& AddedText() const { return FAddedText; }
    void SetAddedText(const QString& text) { FAddedText = text; }

    void Loaded() override;
    // IDOUpgrade: a new bound text; assigning this one into it converts.
    std::unique_ptr<TLabelObject> Upgrade() const override;

protected:
    // Into a TLOTextMeishiV3: the prefix kept only before a one-line text,
    // the field renumbered into the newer layout.
    void AssignTo(TPersistent* dest) const override;

private:
    int32_t FOldFieldType = 0;
    QString FAddedText;
};

// The newer layout's FieldNo of an old field f (1-based) of old group g
// (1-based, 0 counting as 1, clamped to the six groups); 0 stays 0.
int32_t RenumberedFieldNo(int32_t group, int32_t fieldNo);

} // namespace vellum
