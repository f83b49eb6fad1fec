#pragma once
// The profile field's dialog ("差込項目の設定"): the field a bound text shows,
// chosen by group and label, and the fixed text before it, with a sample
// from the document's profile.

#include "core/DODesigner.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace vellum {

class TLOTextMeishiV3;
class TProfileInfo2;

class TfrmProfileField : public QDialog {
public:
    // profile: the values samples and new texts show; may be null.
    TfrmProfileField(const TLOTextMeishiV3& text, const TProfileInfo2* profile, QWidget* parent = nullptr);

    QComboBox* GroupBox() const { return FGroup; }
    QListWidget* FieldList() const { return FFields; }
    QLineEdit* AddedTextEdit() const { return FAdded; }
    QLabel* Sample() const { return FSample; }
    // The chosen field's profile index; -1 when none.
    int FieldIndexChosen() const;
    // FieldNo, prefix and the profile's value.
    void ApplyTo(TLOTextMeishiV3& text) const;

private:
    void FillFields();
    void ShowSample();
    QString ValueOf(int index) const;

    const TProfileInfo2* FProfile;
    QComboBox* FGroup = nullptr;
    QListWidget* FFields = nullptr;
    QLineEdit* FAdded = nullptr;
    QLabel* FSample = nullptr;
};

// Edits bound texts (FieldNo above 0) through the dialog; the profile comes
// from source, which the main window sets to its document's.
class TDOProfileFieldEditor : public TDODesigner {
public:
    explicit TDOProfileFieldEditor(std::function<const TProfileInfo2*()> source = {})
        : FSource(std::move(source)) {}
    void SetSource(std::function<const TProfileInfo2*()> source) { FSource = std::move(source); }
    bool EditObject(TDrawObject* object, bool& cancelled) override;

private:
    std::function<const TProfileInfo2*()> FSource;
};

} // namespace vellum
