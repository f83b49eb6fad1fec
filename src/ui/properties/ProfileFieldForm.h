#pragma once
// The profile field's dialog ("差込項目の設定"): the field a bound text shows,
// chosen by group and label, and the fixed text before it, with a sample
// from the document's profile ("項目指定"); or, while a new text is being
// created, several fields of a group at once in the places a layout
// document gives them ("一括指定"). The choices are remembered for the next
// opening.

#include "commands/FieldBatch.h"
#include "core/DODesigner.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStackedWidget;

namespace vellum {

class TFieldLayout;
class TLabelData;
class TLOTextMeishiV3;
class TProfileInfo2;

class TfrmProfileField : public QDialog {
public:
    // profile: the values samples and new texts show; may be null. batch:
    // the layout that offers the batch mode, for a text not yet on a card;
    // null, or a layout giving a group fewer than two fields, offers none.
    TfrmProfileField(const TLOTextMeishiV3& text, const TProfileInfo2* profile, QWidget* parent = nullptr,
                     const TFieldLayout* batch = nullptr);

    QComboBox* GroupBox() const { return FGroup; }
    QListWidget* FieldList() const { return FFields; }
    QLineEdit* AddedTextEdit() const { return FAdded; }
    QLabel* Sample() const { return FSample; }
    QRadioButton* SingleButton() const { return FSingle; }
    QRadioButton* BatchButton() const { return FBatch; }
    QComboBox* BatchGroupBox() const { return FBatchGroup; }
    QListWidget* BatchFieldList() const { return FBatchFields; }
    QCheckBox* AutoFontSizeBox() const { return FAutoFontSize; }
    QCheckBox* VerticalBox() const { return FVertical; }
    QCheckBox* ConvertBox() const { return FConvert; }
    QCheckBox* AutoFontNameBox() const { return FAutoFontName; }

    // The chosen field's profile index; -1 when none.
    int FieldIndexChosen() const;
    // FieldNo, prefix and the profile's value.
    void ApplyTo(TLOTextMeishiV3& text) const;

    bool BatchChosen() const;
    int BatchGroup() const;
    // The checked fields' profile indexes, in list order.
    QList<int> BatchFields() const;
    TFieldBatchOptions BatchOptions() const;
    // Keeps the mode, the batch choices and, for a new text, the group and
    // field for the next opening.
    void Remember() const;

private:
    QWidget* SinglePage(const TLOTextMeishiV3& text);
    QWidget* BatchPage();
    void FillFields();
    void FillBatchFields();
    void ShowSample();
    QString ValueOf(int index) const;

    const TProfileInfo2* FProfile;
    const TFieldLayout* FLayout = nullptr; // set only while the batch mode is offered
    bool FNewText = false;
    bool FNoSample = false;
    QRadioButton* FSingle = nullptr;
    QRadioButton* FBatch = nullptr;
    QStackedWidget* FPages = nullptr;
    QComboBox* FGroup = nullptr;
    QListWidget* FFields = nullptr;
    QLineEdit* FAdded = nullptr;
    QLabel* FSample = nullptr;
    QComboBox* FBatchGroup = nullptr;
    QListWidget* FBatchFields = nullptr;
    QCheckBox* FAutoFontSize = nullptr;
    QCheckBox* FVertical = nullptr;
    QCheckBox* FConvert = nullptr;
    QCheckBox* FAutoFontName = nullptr;
};

// Edits bound texts (FieldNo above 0) through the dialog; the profile comes
// from source, which the main window sets to its document's, and the face
// margin a batch adds from the document.
class TDOProfileFieldEditor : public TDODesigner {
public:
    explicit TDOProfileFieldEditor(std::function<const TProfileInfo2*()> source = {})
        : FSource(std::move(source)) {}
    void SetSource(std::function<const TProfileInfo2*()> source) { FSource = std::move(source); }
    void SetDocumentSource(std::function<TLabelData*()> source) { FDocument = std::move(source); }
    // A new text offers the batch mode; the layout is "LAYOUT.DAT" of the data
    // root, or, when set, this file (tests).
    void SetLayoutFile(const QString& fileName) { FLayoutFile = fileName; }
    bool EditObject(TDrawObject* object, bool& cancelled) override;

private:
    std::function<const TProfileInfo2*()> FSource;
    std::function<TLabelData*()> FDocument;
    QString FLayoutFile;
};

} // namespace vellum
