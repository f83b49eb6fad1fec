#pragma once
// The date field's dialog ("日付・時間の設定"): the pattern, with a sample of
// the date it gives, and when the date is refreshed. Without it a new date
// field would never be kept: a kind edited first is discarded unless edited.

#include "core/DODesigner.h"
#include "objects/LODate.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;

namespace vellum {

class TfrmDateProperty : public QDialog {
public:
    explicit TfrmDateProperty(const TLODate& date, QWidget* parent = nullptr);

    QComboBox* FormatBox() const { return FFormat; }
    QLabel* Sample() const { return FSample; }
    QPushButton* OkButton() const { return FOk; }
    void SetUpdateFlag(TDateUpdateFlag flag);
    // Pattern and refresh; the pattern was checked as it was typed.
    void ApplyTo(TLODate& date) const;

private:
    void ShowSample();

    double FDate;
    QComboBox* FFormat = nullptr;
    QLabel* FSample = nullptr;
    QButtonGroup* FFlags = nullptr;
    QPushButton* FOk = nullptr;
};

class TDODateEditor : public TDODesigner {
public:
    bool EditObject(TDrawObject* object, bool& cancelled) override;
};

} // namespace vellum
