#pragma once
// The sheet name dialog: OK only for a name that is not empty; a name the
// check refuses is told and the dialog stays open.

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace vellum {

class TfrmSheetName : public QDialog {
public:
    // check: empty for a name that may be taken, else the message that refuses it.
    TfrmSheetName(const QString& name, std::function<QString(const QString&)> check,
                  QWidget* parent = nullptr);

    QString SheetName() const;
    QLineEdit* Edit() const { return FEdit; }
    QPushButton* OkButton() const { return FOk; }

    void accept() override;

private:
    QLineEdit* FEdit;
    QPushButton* FOk;
    std::function<QString(const QString&)> FCheck;
};

} // namespace vellum
