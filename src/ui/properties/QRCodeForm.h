#pragma once
// The property dialog of a QR code ("QRコードの設定"): what it holds (typed
// text, the profile as a vCard or MeCard, one URL field, or a text with the
// profile's field macros), error correction, quiet zone, colour, size and place.

#include <QDialog>

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace vellum {

class TLOQRCode;
class TProfileInfo2;

class TfrmQRCode : public QDialog {
public:
    explicit TfrmQRCode(QWidget* parent = nullptr);
    ~TfrmQRCode() override;

    // profile: the document's, which bound sources show; none shows an empty one.
    void Load(const TLOQRCode& object, const TProfileInfo2* profile);
    // The dialog's values into the object, announced as one change.
    void Store(TLOQRCode& object) const;
    // What the dialog says under the content; empty when it encodes.
    QString Warning() const;

private:
    void UpdateState();

    std::unique_ptr<TLOQRCode> FPreview;
    QComboBox* FSource = nullptr;
    QPlainTextEdit* FText = nullptr;
    QComboBox* FURLField = nullptr;
    QComboBox* FLevel = nullptr;
    QSpinBox* FQuietZone = nullptr;
    QPushButton* FColorButton = nullptr;
    uint32_t FColor = 0;
    QDoubleSpinBox* FSize = nullptr;
    QDoubleSpinBox* FLeft = nullptr;
    QDoubleSpinBox* FTop = nullptr;
    QLabel* FContent = nullptr;
    QLabel* FWarning = nullptr;
};

} // namespace vellum
