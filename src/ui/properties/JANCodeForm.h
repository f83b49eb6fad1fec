#pragma once
// The property dialog of a JAN bar code ("JANコードの設定"): the digits,
// whether the digits and a frame are drawn, the digits' font and the
// object's place and angle. Any digits of the two lengths are accepted; a
// wrong check digit is only warned about.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vellum {

class TLOJANCode;

class TfrmJANCode : public QDialog {
public:
    explicit TfrmJANCode(QWidget* parent = nullptr);

    void Load(const TLOJANCode& object);
    // The dialog's values into the object, announced as one change.
    void Store(TLOJANCode& object) const;
    // What the dialog says under the digits; empty when all is well.
    QString Warning() const;

private:
    void UpdateWarning();

    QLineEdit* FCode = nullptr;
    QLabel* FWarning = nullptr;
    QCheckBox* FShowNumber = nullptr;
    QCheckBox* FShowFrame = nullptr;
    QComboBox* FFontName = nullptr;
    QSpinBox* FFontSize = nullptr;
    QDoubleSpinBox* FLeft = nullptr;
    QDoubleSpinBox* FTop = nullptr;
    QSpinBox* FAngle = nullptr;
    QPushButton* FOK = nullptr;
};

} // namespace vellum
