#pragma once
// The catalogue's update stamp window: the update number and the time of
// the last update, both editable; OK writes them back to the catalogue.

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace vellum {

class TPapersV2;

class TfrmPaperUpdateInfo : public QDialog {
public:
    TfrmPaperUpdateInfo(TPapersV2& catalogue, QWidget* parent = nullptr);

    QSpinBox* NumberEdit() const { return FNumber; }
    QLineEdit* TimeEdit() const { return FTime; }

    // A time that cannot be read is told and the window stays open.
    void accept() override;

private:
    TPapersV2& FCatalogue;
    QSpinBox* FNumber;
    QLineEdit* FTime;
};

// "更新情報(&U)...": true when OK wrote a new stamp.
bool ShowPaperUpdateInfo(QWidget* parent, TPapersV2& catalogue);

} // namespace vellum
